/*
 * Produces a billing state either from fixed values or from a JSON object, and works out the days
 * left before a data deletion. Both factories fill a Fields value and move it into the status; the
 * countdown reads the clock at each call, so its result changes with time.
 */
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"

#include "core/Clock.h"

DesktopMembershipBillingStatus DesktopMembershipBillingStatus::fallback()
{
    Fields f;
    // Only the provider and the label are set here; the rest keeps the Fields defaults, such as
    // the plan "none".
    f.provider = QStringLiteral("none");
    f.actionLabel = QStringLiteral("맴버쉽 결제");
    return DesktopMembershipBillingStatus(std::move(f));
}

DesktopMembershipBillingStatus DesktopMembershipBillingStatus::fromJson(const json::Json &map)
{
    Fields f;
    f.plan = json::textAt(map, "plan", QStringLiteral("none"));
    f.status = json::textAt(map, "status", QStringLiteral("inactive"));
    f.provider = json::textAt(map, "provider", QStringLiteral("stripe"));
    f.currentPeriodStartedAt = json::parseDate(json::at(map, "currentPeriodStartedAt"));
    f.currentPeriodEndsAt = json::parseDate(json::at(map, "currentPeriodEndsAt"));
    f.cancelAtPeriodEnd = json::flagAt(map, "cancelAtPeriodEnd");
    f.paymentFailedCount = json::parseInt(json::at(map, "paymentFailedCount"));
    f.refundUntil = json::parseDate(json::at(map, "refundUntil"));
    f.hasUsageAfterPayment = json::flagAt(map, "hasUsageAfterPayment");
    f.canRefund = json::flagAt(map, "canRefund");
    f.actionLabel = json::textAt(map, "actionLabel", QStringLiteral("맴버쉽 해제"));
    f.refundStatus = json::textAt(map, "refundStatus", QStringLiteral("none"));
    f.dataDeletionAt = json::parseDate(json::at(map, "dataDeletionAt"));
    return DesktopMembershipBillingStatus(std::move(f));
}

std::optional<qint64> DesktopMembershipBillingStatus::dataDeletionDaysLeft() const
{
    if (!m_f.dataDeletionAt)
        return std::nullopt;
    const qint64 ms = m_f.dataDeletionAt->toMSecsSinceEpoch() - Clock::instance().nowMs();
    const qint64 hours = ms / 3'600'000;  // whole hours, cut towards zero
    // Less than one whole hour counts as passed: 59 minutes are cut to 0 hours and give 0 days.
    if (hours <= 0)
        return 0;
    // A started day counts in full: 25 hours give 1 + 1 = 2 and 24 hours give 1. With 24 hours 59
    // minutes the result is still 1, because the minutes were cut before.
    return hours / 24 + (hours % 24 != 0 ? 1 : 0);
}
