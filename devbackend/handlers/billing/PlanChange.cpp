/*
 * Prices a switch between the monthly and annual plans of a stripe membership and holds the quoted
 * credit steady until the switch is confirmed. The preview calls quote and then remember, which
 * writes the credit onto the user's billing row; the confirmation calls quote again and compares
 * the caller's amount with expectedProration. A refused quote leaves data unset, so callers look
 * at refusal first.
 */
#include "billing/PlanChange.h"

#include "billing/Memberships.h"
#include "model/State.h"

#include <QDateTime>

namespace devbackend {

PlanChange::Quote PlanChange::quote(State &state, const QString &userId, const QString &plan)
{
    Quote q;
    if (plan != QLatin1String("monthly") && plan != QLatin1String("annual")) {
        q.refusal = Json{{"success", false}, {"action", "invalid"}, {"message", "알 수 없는 플랜입니다."}};
        return q;
    }
    const Json *billing = Memberships::billingRow(state, userId);
    if (!billing || !Memberships::isActive(state, *billing) || textAt(*billing, "provider") != QLatin1String("stripe")) {
        q.refusal = Json{{"success", false}, {"action", "checkout"}, {"message", "웹에서 결제 중인 맴버쉽이 없습니다."}};
        return q;
    }
    const QString current = textAt(*billing, "plan");
    if (current == plan) {
        q.refusal = Json{{"success", false}, {"action", "same_plan"}, {"message", "이미 같은 플랜을 이용 중입니다."}};
        return q;
    }
    const bool upgrade = current == QLatin1String("monthly") && plan == QLatin1String("annual");
    const qint64 price = plan == QLatin1String("annual") ? Memberships::kAnnualPrice : Memberships::kMonthlyPrice;
    const qint64 proration = upgrade ? Memberships::monthlyCredit(state, *billing) : 0;
    // The credit is added to the price, so it has to come as a negative amount to lower the
    // charge: a price of 100000 with a credit of -4000 charges 96000. A change from annual to
    // monthly charges nothing now.
    const qint64 charge = upgrade ? price + proration : 0;
    // An upgrade quotes its next billing 365 days from now; otherwise the end of the running
    // period stays the date.
    q.data = Json{{"currentPlan", toStd(current)},
                  {"newPlan", toStd(plan)},
                  {"currentPriceKrw", current == QLatin1String("annual") ? Memberships::kAnnualPrice : Memberships::kMonthlyPrice},
                  {"newPriceKrw", price},
                  {"prorationCents", proration},
                  {"immediateChargeCents", charge},
                  {"amountDueCents", charge},
                  {"cardLast4", billing->value("card_last4", Json())},
                  {"cardBrand", billing->value("card_brand", Json())},
                  {"nextBillingAt", upgrade ? Json(toStd(State::isoFromMs(state.nowMs() + 365LL * 86'400'000)))
                                            : billing->value("current_period_ends_at", Json())}};
    return q;
}

void PlanChange::remember(State &state, const QString &userId, const Quote &quote)
{
    if (!quote.refusal.is_null())
        return;
    // The billing row has one set of quoted columns, so a new quote replaces the one before it.
    state.update(QLatin1String(Memberships::kBilling), [&](const Json &row) { return textAt(row, "user_id") == userId; },
                 Json{{"quoted_plan", quote.data.value("newPlan", Json())},
                      {"quoted_proration_cents", quote.data.value("prorationCents", Json(0))},
                      {"quoted_until", toStd(State::isoFromMs(state.nowMs() + kQuoteHoldMs))}});
}

qint64 PlanChange::expectedProration(State &state, const QString &userId, const Quote &fresh)
{
    const qint64 now = state.nowMs();
    if (const Json *billing = Memberships::billingRow(state, userId)) {
        const QDateTime until = QDateTime::fromString(textAt(*billing, "quoted_until"), Qt::ISODateWithMs);
        const Json quoted = billing->value("quoted_proration_cents", Json());
        // A held amount counts only before its time is up and for the same plan. Quoted at
        // 12:00:00 as -4000, it is still the answer at 12:05:00 when a fresh quote says -3999;
        // from 12:10:00 on the fresh one applies.
        if (until.isValid() && until.toMSecsSinceEpoch() > now && quoted.is_number_integer()
            && billing->value("quoted_plan", Json()) == fresh.data.value("newPlan", Json()))
            return quoted.get<qint64>();
    }
    return fresh.data.value("prorationCents", Json(0)).get<qint64>();
}

} // namespace devbackend
