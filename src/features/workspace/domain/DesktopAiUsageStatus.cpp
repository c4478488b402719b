/*
 * Turns the server's usage answer into bounded amounts and derives the plan label, minutes and
 * ratios from them. The totals are read first, since the used and remaining amounts are clamped
 * against them and a missing remainder is computed from them. Membership overrides the free
 * allowance in the label and in both ratios, but not in the minutes.
 */
#include "features/workspace/domain/DesktopAiUsageStatus.h"

#include <algorithm>

namespace {
// Callers make sure that total is not negative: std::clamp with hi below lo is undefined.
qint64 within(qint64 value, qint64 total)
{
    return std::clamp<qint64>(value, 0, total);
}

qint64 minutesUp(qint64 seconds)
{
    // 60 s gives 1, 61 s gives 2, and zero or less gives 0. Testing the remainder rather than
    // adding 59 first cannot overflow for large values.
    return seconds > 0 ? seconds / 60 + (seconds % 60 != 0 ? 1 : 0) : 0;
}

double ratio(qint64 part, qint64 total)
{
    // Keeps a zero total from being divided by; such an allowance counts as empty.
    if (total < 1)
        return 0;
    // Still clamped because the public constructor takes Fields unchecked, without the bounds
    // fromJson applies.
    return std::clamp(double(part) / double(total), 0.0, 1.0);
}
} // namespace

std::optional<DesktopAiUsageStatus> DesktopAiUsageStatus::fromJson(const json::Json &map)
{
    Fields f;
    f.freeTotalSeconds = json::parseIntWithFallback(json::at(map, "freeTotalSeconds"), 18'000);
    f.freeNoteTotalCount = json::parseIntWithFallback(json::at(map, "freeNoteTotalCount"), 3);
    // Has to come before the first call of within, whose range would otherwise be reversed.
    if (f.freeTotalSeconds < 0 || f.freeNoteTotalCount < 0)
        return std::nullopt;
    f.freeUsedSeconds = within(json::parseInt(json::at(map, "freeUsedSeconds")), f.freeTotalSeconds);
    // A remainder that was sent wins over the computed one, so used and remaining need not add up
    // to the total. With a total of 18,000, 17,000 used and no remainder sent, 1,000 is left.
    f.freeRemainingSeconds = within(
        json::parseIntWithFallback(json::at(map, "freeRemainingSeconds"), f.freeTotalSeconds - f.freeUsedSeconds),
        f.freeTotalSeconds);
    f.freeNoteUsedCount = within(json::parseInt(json::at(map, "freeNoteUsedCount")), f.freeNoteTotalCount);
    f.freeNoteRemainingCount = within(json::parseIntWithFallback(json::at(map, "freeNoteRemainingCount"),
                                                                 f.freeNoteTotalCount - f.freeNoteUsedCount),
                                      f.freeNoteTotalCount);
    f.membershipPlan = json::textAt(map, "membershipPlan", QStringLiteral("none"));
    f.membershipStatus = json::textAt(map, "membershipStatus", QStringLiteral("inactive"));
    f.membershipStartedAt = json::parseDate(json::at(map, "membershipStartedAt"));
    f.membershipEndsAt = json::parseDate(json::at(map, "membershipEndsAt"));
    f.hasActiveMembership = json::flagAt(map, "hasActiveMembership");
    f.unlimited = json::flagAt(map, "unlimited");
    f.everSubscribed = json::flagAt(map, "everSubscribed");
    f.freeBenefitActive = json::flagAt(map, "freeBenefitActive");
    return DesktopAiUsageStatus(std::move(f));
}

QString DesktopAiUsageStatus::planLabel() const
{
    // Asked before the plan, so a plan name left over from an ended membership still shows as a
    // trial.
    if (!isMember())
        return QStringLiteral("체험");
    const QString &plan = m_f.membershipPlan;
    if (plan == QLatin1String("annual"))
        return QStringLiteral("연간");
    if (plan == QLatin1String("monthly"))
        return QStringLiteral("월간");
    if (plan == QLatin1String("wadiz_annual"))
        return QStringLiteral("와디즈");
    if (plan == QLatin1String("coupon"))
        return QStringLiteral("쿠폰");
    // A member whose plan is not named above, "none" included, gets the general paid label.
    return QStringLiteral("유료");
}

qint64 DesktopAiUsageStatus::freeTotalMinutes() const
{
    return minutesUp(m_f.freeTotalSeconds);
}

qint64 DesktopAiUsageStatus::freeRemainingMinutes() const
{
    return minutesUp(m_f.freeRemainingSeconds);
}

double DesktopAiUsageStatus::remainingRatio() const
{
    return isMember() ? 1.0 : ratio(m_f.freeRemainingSeconds, m_f.freeTotalSeconds);
}

double DesktopAiUsageStatus::noteRemainingRatio() const
{
    return isMember() ? 1.0 : ratio(m_f.freeNoteRemainingCount, m_f.freeNoteTotalCount);
}
