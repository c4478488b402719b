#pragma once

#include "core/JsonReaders.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The membership's billing state: plan, provider, period, refund and cancellation, and a scheduled data
// deletion. Dates stay as read (UTC when the text names a zone).
class DesktopMembershipBillingStatus
{
public:
    struct Fields
    {
        QString plan = QStringLiteral("none");
        QString status = QStringLiteral("inactive");
        QString provider = QStringLiteral("stripe");
        std::optional<QDateTime> currentPeriodStartedAt;
        std::optional<QDateTime> currentPeriodEndsAt;
        bool cancelAtPeriodEnd = false;
        qint64 paymentFailedCount = 0;
        std::optional<QDateTime> refundUntil;
        bool hasUsageAfterPayment = false;
        bool canRefund = false;
        QString actionLabel = QStringLiteral("맴버쉽 해제");
        QString refundStatus = QStringLiteral("none");
        std::optional<QDateTime> dataDeletionAt;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit DesktopMembershipBillingStatus(Fields fields) : m_f(std::move(fields)) {}

    /// Without a usable answer: no membership, provider "none", the label "맴버쉽 결제". It differs from an
    /// answer that only leaves out the provider and the label ("stripe", "맴버쉽 해제").
    [[nodiscard]] static DesktopMembershipBillingStatus fallback();
    /// Never fails.
    [[nodiscard]] static DesktopMembershipBillingStatus fromJson(const json::Json &map);

    [[nodiscard]] const QString &plan() const { return m_f.plan; }
    [[nodiscard]] const QString &status() const { return m_f.status; }
    [[nodiscard]] const QString &provider() const { return m_f.provider; }
    [[nodiscard]] const std::optional<QDateTime> &currentPeriodStartedAt() const { return m_f.currentPeriodStartedAt; }
    [[nodiscard]] const std::optional<QDateTime> &currentPeriodEndsAt() const { return m_f.currentPeriodEndsAt; }
    [[nodiscard]] bool cancelAtPeriodEnd() const { return m_f.cancelAtPeriodEnd; }
    [[nodiscard]] qint64 paymentFailedCount() const { return m_f.paymentFailedCount; }
    [[nodiscard]] const std::optional<QDateTime> &refundUntil() const { return m_f.refundUntil; }
    [[nodiscard]] bool hasUsageAfterPayment() const { return m_f.hasUsageAfterPayment; }
    [[nodiscard]] bool canRefund() const { return m_f.canRefund; }
    [[nodiscard]] const QString &actionLabel() const { return m_f.actionLabel; }
    [[nodiscard]] const QString &refundStatus() const { return m_f.refundStatus; }
    [[nodiscard]] const std::optional<QDateTime> &dataDeletionAt() const { return m_f.dataDeletionAt; }

    [[nodiscard]] bool isActive() const { return m_f.status == QLatin1String("active"); }
    [[nodiscard]] bool isMonthly() const { return m_f.plan == QLatin1String("monthly"); }
    [[nodiscard]] bool isAnnual() const { return m_f.plan == QLatin1String("annual"); }
    [[nodiscard]] bool isApple() const { return m_f.provider == QLatin1String("apple"); }
    [[nodiscard]] bool isGooglePlay() const { return m_f.provider == QLatin1String("google_play"); }
    /// Days until the data is deleted, counted from now (the clock's) in whole hours and rounded up to days;
    /// 0 once the date has passed, nothing without a date.
    [[nodiscard]] std::optional<qint64> dataDeletionDaysLeft() const;

    friend bool operator==(const DesktopMembershipBillingStatus &, const DesktopMembershipBillingStatus &) = default;

private:
    Fields m_f;
};
