/*
 * Turns a membership's period dates into a credit in won and an amount due, and turns amounts and
 * dates into display text. The functions keep no state, and the caller supplies the clock. The
 * credit from monthlyCredit is what annualUpgradeDue takes off the annual price: with 10 of 30
 * days left, 5,900 / 3 rounds to 1,967 and 58,213 remains due.
 */
#include "features/workspace/presentation/widgets/billing/BillingFigures.h"

#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"

#include <algorithm>
#include <cmath>

bool BillingFigures::offersMembershipAction(const DesktopMembershipBillingStatus &billing)
{
    return billing.actionLabel() != billing_texts::payMembership();
}

qint64 BillingFigures::monthlyCredit(const DesktopMembershipBillingStatus &billing, qint64 nowMs)
{
    const auto &start = billing.currentPeriodStartedAt();
    const auto &end = billing.currentPeriodEndsAt();
    if (!start || !end)
        return 0;
    // Whole seconds, truncated, as the backend counts them.
    const qint64 length = (end->toMSecsSinceEpoch() - start->toMSecsSinceEpoch()) / 1000;
    if (length <= 0)
        return 0;
    const qint64 remaining = (end->toMSecsSinceEpoch() - nowMs) / 1000;
    if (remaining <= 0)
        return 0;
    const double credit = std::round(double(remaining) / double(length) * double(kMonthlyPrice));
    // A clock earlier than the period's start makes the share larger than 1; the clamp then holds
    // the credit at 5,900.
    return std::clamp<qint64>(qint64(credit), 0, kMonthlyPrice);
}

qint64 BillingFigures::annualUpgradeDue(qint64 credit)
{
    return std::max<qint64>(kAnnualPrice - credit, 0);
}

// Takes a magnitude without a sign: "-590" would come out as "-,590", so both formatters split the
// sign off first. Commas go in from the right, which leaves the positions still to come unmoved:
// 1234567 becomes 1234,567 and then 1,234,567.
QString BillingFigures::groupDigits(qint64 magnitude)
{
    QString digits = QString::number(magnitude);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

QString BillingFigures::formatWon(qint64 amount)
{
    // Amounts shown here are never negative; a negative one keeps its sign before the digits all the same.
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    return QStringLiteral("₩") + sign + groupDigits(amount < 0 ? -amount : amount);
}

QString BillingFigures::formatKrw(qint64 amount)
{
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    return sign + groupDigits(amount < 0 ? -amount : amount) + QStringLiteral("원");
}

std::optional<QString> BillingFigures::formatUntilDate(const std::optional<QDateTime> &moment)
{
    if (!moment)
        return std::nullopt;
    // The conversion to local time comes first, since it decides the calendar day: an end at 15:00
    // UTC on 31 March is midnight on 1 April at UTC+9, and shows as 2025.03.31.
    const QDate day = moment->toLocalTime().addSecs(-86'400).date();
    return QStringLiteral("%1.%2.%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}
