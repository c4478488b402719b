#pragma once

#include <QString>

#include <optional>

class DesktopAiUsageStatus;
class DesktopMembershipBillingStatus;

// The workspace's shared wordings of sizes and memberships: the sidebar, the recording cards and the calendar
// show them alike.
class WorkspaceFormat
{
public:
    WorkspaceFormat() = delete;

    /// "0MB" below 1 byte; GB from 2^30, MB from 2^20 (trimDecimal), else whole KB rounded up.
    [[nodiscard]] static QString formatBytes(qint64 bytes);
    /// One decimal below 10, none from 10 up, halves rounded up, a trailing ".0" dropped (9.96 gives "10").
    [[nodiscard]] static QString trimDecimal(double value);

    /// The integer part of ratio x 100, taken from the exact value: 0.29 reads 29, not the 28 that
    /// 0.29 * 100 = 28.999... would give.
    [[nodiscard]] static qint64 wholePercent(double ratio);

    /// An active membership, an unlimited account, or a billing status that says "active".
    [[nodiscard]] static bool isPaid(const DesktopAiUsageStatus &usage,
                                     const std::optional<DesktopMembershipBillingStatus> &billing);
    /// "연간" or "월간" by the billing plan, else the usage's plan label with "유료" shown as "맴버쉽".
    [[nodiscard]] static QString membershipPlanLabel(const DesktopAiUsageStatus &usage,
                                                     const std::optional<DesktopMembershipBillingStatus> &billing);
    /// The last day of the period, "3월 14일까지" for a period ending on 15 March (local time); "기간 정보 없음"
    /// without an end date.
    [[nodiscard]] static QString membershipUntilText(const DesktopAiUsageStatus &usage,
                                                     const std::optional<DesktopMembershipBillingStatus> &billing);
};
