// stripe-checkout "confirm": switches the plan once the caller confirms the quoted proration; a quote that no
// longer holds is refused with 409, a declined card with 402, and the membership stays as it was.

#include "billing/CheckoutSessions.h"
#include "billing/Memberships.h"
#include "billing/PlanChange.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kConfirm{"stripe-checkout", "confirm", [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::withStatus(401, Json{{"success", false}, {"message", "로그인이 필요합니다."}});
    const QString plan = ctx.arg("plan");
    const auto quote = PlanChange::quote(ctx.state, ctx.userId(), plan);
    if (!quote.refusal.is_null())
        return HandlerResult::withStatus(400, quote.refusal);
    const Json confirmed = ctx.params.value("confirmed", Json());
    if (!confirmed.is_boolean() || !confirmed.get<bool>())
        return HandlerResult::withStatus(400, Json{{"success", false}, {"message", "변경 동의가 필요합니다."}});
    const Json expected = ctx.params.value("expectedProrationCents", Json());
    if (!expected.is_number_integer() || expected.get<qint64>() != PlanChange::expectedProration(ctx.state, ctx.userId(), quote))
        return HandlerResult::withStatus(409, Json{{"success", false}, {"message", "결제 금액이 바뀌었습니다. 다시 확인해 주세요."}});
    if (quote.data.value("cardLast4", Json()) == Json(CheckoutSessions::kDeclinedCard))
        return HandlerResult::withStatus(402, Json{{"success", false},
                                                   {"message", "카드 결제가 거절되었습니다. 월간 맴버쉽은 그대로 유지됩니다."}});
    Memberships::startPlan(ctx.state, ctx.userId(), plan, QStringLiteral("stripe"));
    return HandlerResult::ok(Json{{"success", true}, {"action", "switched"},
                                  {"message", plan == QLatin1String("annual") ? "연간 맴버쉽으로 변경되었습니다." : "월간 맴버쉽으로 변경되었습니다."}});
}};

} // namespace

} // namespace devbackend
