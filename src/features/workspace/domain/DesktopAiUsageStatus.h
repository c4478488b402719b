#pragma once

#include "core/JsonReaders.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The account's AI allowance: the one-time free minutes and notes, and the membership that lifts the limits.
// Dates stay as read (UTC when the text names a zone); callers convert.
class DesktopAiUsageStatus
{
public:
    struct Fields
    {
        qint64 freeTotalSeconds = 18'000;
        qint64 freeUsedSeconds = 18'000;
        qint64 freeRemainingSeconds = 0;
        qint64 freeNoteTotalCount = 3;
        qint64 freeNoteUsedCount = 3;
        qint64 freeNoteRemainingCount = 0;
        QString membershipPlan = QStringLiteral("none");
        QString membershipStatus = QStringLiteral("inactive");
        std::optional<QDateTime> membershipStartedAt;
        std::optional<QDateTime> membershipEndsAt;
        bool hasActiveMembership = false;
        bool unlimited = false;
        bool everSubscribed = true;
        bool freeBenefitActive = false;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit DesktopAiUsageStatus(Fields fields) : m_f(std::move(fields)) {}

    /// What is shown without a usable answer: the free allowance used up, no membership.
    [[nodiscard]] static DesktopAiUsageStatus fallback()
    {
        DesktopAiUsageStatus status{Fields{}};
        status.m_fallback = true;
        return status;
    }
    /// Used and remaining amounts are kept within 0..total. Nothing when a total is negative: no range is left
    /// to keep them in, so such an answer is not one to show.
    [[nodiscard]] static std::optional<DesktopAiUsageStatus> fromJson(const json::Json &map);

    [[nodiscard]] qint64 freeTotalSeconds() const { return m_f.freeTotalSeconds; }
    [[nodiscard]] qint64 freeUsedSeconds() const { return m_f.freeUsedSeconds; }
    [[nodiscard]] qint64 freeRemainingSeconds() const { return m_f.freeRemainingSeconds; }
    [[nodiscard]] qint64 freeNoteTotalCount() const { return m_f.freeNoteTotalCount; }
    [[nodiscard]] qint64 freeNoteUsedCount() const { return m_f.freeNoteUsedCount; }
    [[nodiscard]] qint64 freeNoteRemainingCount() const { return m_f.freeNoteRemainingCount; }
    [[nodiscard]] const QString &membershipPlan() const { return m_f.membershipPlan; }
    [[nodiscard]] const QString &membershipStatus() const { return m_f.membershipStatus; }
    [[nodiscard]] const std::optional<QDateTime> &membershipStartedAt() const { return m_f.membershipStartedAt; }
    [[nodiscard]] const std::optional<QDateTime> &membershipEndsAt() const { return m_f.membershipEndsAt; }
    [[nodiscard]] bool hasActiveMembership() const { return m_f.hasActiveMembership; }
    [[nodiscard]] bool unlimited() const { return m_f.unlimited; }
    [[nodiscard]] bool everSubscribed() const { return m_f.everSubscribed; }
    [[nodiscard]] bool freeBenefitActive() const { return m_f.freeBenefitActive; }

    /// Made by fallback(): it stands for an answer that could not be used, so it tells nothing about the account
    /// (a member's unusable read must not close what a member may do).
    [[nodiscard]] bool isFallback() const { return m_fallback; }
    /// An active membership or an unlimited account.
    [[nodiscard]] bool isMember() const { return m_f.hasActiveMembership || m_f.unlimited; }
    /// "체험" for a non-member, else "연간", "월간", "와디즈", "쿠폰" or "유료" by plan.
    [[nodiscard]] QString planLabel() const;
    /// Whole minutes, rounded up (1 second left is 1 minute).
    [[nodiscard]] qint64 freeTotalMinutes() const;
    [[nodiscard]] qint64 freeRemainingMinutes() const;
    /// In 0..1; 1 for a member.
    [[nodiscard]] double remainingRatio() const;
    [[nodiscard]] double noteRemainingRatio() const;

    friend bool operator==(const DesktopAiUsageStatus &, const DesktopAiUsageStatus &) = default;

private:
    Fields m_f;
    bool m_fallback = false;
};
