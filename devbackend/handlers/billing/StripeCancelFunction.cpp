// stripe-cancel: a web-checkout membership with no use since its payment, within 7 days, is refunded and ends at
// once; any other is cancelled at the end of its period. Store and coupon memberships are managed elsewhere.

#include "billing/Memberships.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

HandlerResult answer(bool success, const char *action, const char *message)
{
    return HandlerResult::ok(Json{{"success", success}, {"action", action}, {"message", message}});
}

const FunctionRegistry::Registration kCancel{"stripe-cancel", [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::withStatus(401, Json{{"success", false}, {"message", "로그인이 필요합니다."}});
    const QString user = ctx.userId();
    const Json *billing = Memberships::billingRow(ctx.state, user);
    if (!billing || !Memberships::isActive(ctx.state, *billing))
        return answer(false, "none", "해지할 맴버쉽이 없습니다.");
    const QString provider = textAt(*billing, "provider");
    const QString plan = textAt(*billing, "plan");
    if (provider == QLatin1String("google_play"))
        return answer(false, "store", "Google Play 구독 관리에서 해지해 주세요.");
    if (provider == QLatin1String("apple"))
        return answer(false, "store", "iPhone 설정의 구독 관리에서 해지해 주세요.");
    if (plan == QLatin1String("coupon") || plan == QLatin1String("wadiz_annual"))
        return answer(false, "not_cancellable", "쿠폰·리워드 멤버십은 취소·환불이 불가하며, 만료일까지 이용됩니다.");
    const Json status = Memberships::billingStatus(ctx.state, user);
    if (status.value("canRefund", false)) {
        Memberships::endPlan(ctx.state, user, QStringLiteral("refunded"));
        return answer(true, "refunded", "환불이 완료되어 맴버쉽이 해제되었습니다.");
    }
    ctx.state.update(QLatin1String(Memberships::kBilling), [&](const Json &row) { return textAt(row, "user_id") == user; },
                     Json{{"cancel_at_period_end", true}});
    Memberships::updateUsage(ctx.state, user, Json::object());
    return answer(true, "cancelled", "현재 결제 기간이 끝나면 맴버쉽이 해제됩니다.");
}};

} // namespace

} // namespace devbackend
