#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class DesktopMembershipBillingStatus;

// The membership prices and the sums and texts made from them. Prices are compiled in; the credit for the unused
// part of a monthly period is worked out on the monthly price whatever the user paid.
class BillingFigures
{
public:
    static constexpr qint64 kMonthlyPrice = 5'900;
    static constexpr qint64 kAnnualPrice = 60'180;

    BillingFigures() = delete;

    /// The plan names the backend takes.
    [[nodiscard]] static QString monthlyPlan() { return QStringLiteral("monthly"); }
    [[nodiscard]] static QString annualPlan() { return QStringLiteral("annual"); }
    /// A coupon's membership, and the annual reward membership: a period and nothing to pay.
    [[nodiscard]] static QString couponPlan() { return QStringLiteral("coupon"); }
    [[nodiscard]] static QString rewardPlan() { return QStringLiteral("wadiz_annual"); }

    /// The unused share of the current period times the monthly price, to the nearest won (halves away from
    /// zero), in 0..5,900; 0 without both dates, for a period not longer than 0 s, or once it has ended.
    [[nodiscard]] static qint64 monthlyCredit(const DesktopMembershipBillingStatus &billing, qint64 nowMs);
    /// Whether the backend's action label names something to do to the running membership. The label of the
    /// fallback status, "맴버쉽 결제" (the status could not be read), asks for a payment, not a cancellation,
    /// so neither the settings nor the billing dialog offer it as a membership action.
    [[nodiscard]] static bool offersMembershipAction(const DesktopMembershipBillingStatus &billing);
    /// The annual price less the credit, never below 0.
    [[nodiscard]] static qint64 annualUpgradeDue(qint64 credit);

    /// "₩" and the digits in groups of three: ₩60,180.
    [[nodiscard]] static QString formatWon(qint64 amount);
    /// The confirmation's money: "-" for a negative amount, the absolute digits in groups of three, "원".
    [[nodiscard]] static QString formatKrw(qint64 amount);
    /// The last day of use of a period ending at moment: local time less one day, as 2025.03.31. Nothing
    /// without a moment.
    [[nodiscard]] static std::optional<QString> formatUntilDate(const std::optional<QDateTime> &moment);

private:
    [[nodiscard]] static QString groupDigits(qint64 magnitude);
};
