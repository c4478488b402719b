#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// Memberships and their billing: the user's `ai_usage_accounts` row (free allowance and membership, which the
// workspace listens to over realtime) and `membership_billing_accounts` row (plan, provider, period, refund,
// card) and the named demo scenarios. Prices are the app's: 5,900 won a month and
// 60,180 won a year, the won having no smaller unit.
class Memberships
{
public:
    static constexpr char kUsage[] = "ai_usage_accounts";
    static constexpr char kBilling[] = "membership_billing_accounts";
    static constexpr char kScenarios[] = "billing_scenarios";
    static constexpr qint64 kMonthlyPrice = 5'900;
    static constexpr qint64 kAnnualPrice = 60'180;

    /// The `get_my_ai_usage_status` data (camelCase).
    [[nodiscard]] static Json usageStatus(State &state, const QString &userId);
    /// The `get_my_membership_billing_status` data (camelCase).
    [[nodiscard]] static Json billingStatus(State &state, const QString &userId);
    [[nodiscard]] static qint64 quotaBytes(State &state, const QString &userId);
    /// Counts one AI note against the free ones; false when none is left and there is no membership.
    [[nodiscard]] static bool takeFreeNote(State &state, const QString &userId);

    /// Starts (or switches to) a paid plan from now: the billing row and the usage row, whose change the
    /// workspace hears over realtime.
    static void startPlan(State &state, const QString &userId, const QString &plan, const QString &provider);
    /// Changes the user's usage row (made when missing) and stamps `updated_at`, so realtime subscribers always
    /// get an UPDATE; an empty set only stamps it. Every membership change ends here, cancellations included,
    /// because the usage row is what an open workspace listens to.
    static void updateUsage(State &state, const QString &userId, Json set);
    /// Ends the membership now (a refund or a period that ran out).
    static void endPlan(State &state, const QString &userId, const QString &refundStatus);
    /// The credit, in won, for the unused part of an active monthly period, as a negative proration.
    [[nodiscard]] static qint64 monthlyCredit(State &state, const Json &billing);
    /// Applies a named scenario of the `billing_scenarios` table; false when there is none of that name.
    static bool applyScenario(State &state, const QString &userId, const QString &name);

    [[nodiscard]] static Json *billingRow(State &state, const QString &userId);
    [[nodiscard]] static bool isActive(State &state, const Json &billing);
};

} // namespace devbackend
