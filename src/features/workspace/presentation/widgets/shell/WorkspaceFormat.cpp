/*
 * Turns sizes, ratios and membership states into the short texts shown to the user. The functions
 * are static and keep no state. The membership ones take the usage and an optional billing status;
 * for the plan and the end date the billing status is asked first and the usage fills in.
 */
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/shell/ShellTexts.h"

#include <cmath>

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr qint64 kGiB = 1024 * kMiB;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

} // namespace

// Whole KB are rounded up, so a single byte reads "1KB" and 1536 bytes read "2KB". The unit is
// chosen before rounding, so one byte short of 1 MiB reads "1024KB".
QString WorkspaceFormat::formatBytes(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0MB");
    if (bytes >= kGiB)
        return trimDecimal(double(bytes) / double(kGiB)) + QStringLiteral("GB");
    if (bytes >= kMiB)
        return trimDecimal(double(bytes) / double(kMiB)) + QStringLiteral("MB");
    return QString::number((bytes + kKiB - 1) / kKiB) + QStringLiteral("KB");
}

QString WorkspaceFormat::trimDecimal(double value)
{
    // Rounded by hand: printf-style formatting rounds halves to even (1.25 would read 1.2).
    if (value < 10) {
        // Works in tenths: 1.25 becomes floor(13.0) and reads "1.3"; 9.96 becomes 100 tenths,
        // "10.0", and loses its ending below.
        const double tenths = std::floor(value * 10 + 0.5);
        QString text = QString::number(tenths / 10, 'f', 1);
        if (text.endsWith(QLatin1String(".0")))
            text.chop(2);
        return text;
    }
    return QString::number(std::floor(value + 0.5), 'f', 0);
}

qint64 WorkspaceFormat::wholePercent(double ratio)
{
    // The tiny addition only makes up for floating-point error; otherwise the result is cut, not
    // rounded, so 0.999 reads 99 and not 100.
    return qint64(std::floor(ratio * 100 + 1e-9));
}

bool WorkspaceFormat::isPaid(const DesktopAiUsageStatus &usage,
                             const std::optional<DesktopMembershipBillingStatus> &billing)
{
    // Either source is enough, so a missing billing status does not hide a membership the usage
    // reports.
    return usage.isMember() || (billing && billing->isActive());
}

QString WorkspaceFormat::membershipPlanLabel(const DesktopAiUsageStatus &usage,
                                             const std::optional<DesktopMembershipBillingStatus> &billing)
{
    if (billing && billing->isAnnual())
        return shell_texts::annual();
    if (billing && billing->isMonthly())
        return shell_texts::monthly();
    const QString label = usage.planLabel();
    // Only an exact match is replaced; other plan labels are shown as they come.
    return label == shell_texts::paidPlan() ? shell_texts::membership() : label;
}

QString WorkspaceFormat::membershipUntilText(const DesktopAiUsageStatus &usage,
                                             const std::optional<DesktopMembershipBillingStatus> &billing)
{
    std::optional<QDateTime> end = billing ? billing->currentPeriodEndsAt() : std::nullopt;
    // Reached without a billing status as well as with one that has no end date.
    if (!end)
        end = usage.membershipEndsAt();
    if (!end)
        return shell_texts::noPeriod();
    // The period's end is the first moment without the membership, so the last day is the one before it.
    const QDate last = end->toLocalTime().addSecs(-kSecondsPerDay).date();
    return shell_texts::until(last.month(), last.day());
}
