// stripe-checkout without an action: a web checkout session for a new membership, whose page lives on the
// development checkout host. Someone who already pays is sent to the plan change ("preview") instead. The
// "preview" and "confirm" actions have their own files.

#include "billing/Memberships.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::Registration kCheckout{"stripe-checkout", [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::withStatus(401, Json{{"success", false}, {"message", "로그인이 필요합니다."}});
    const QString plan = ctx.arg("plan");
    if (plan != QLatin1String("monthly") && plan != QLatin1String("annual"))
        return HandlerResult::withStatus(400, Json{{"success", false}, {"message", "알 수 없는 플랜입니다."}});
    const QString user = ctx.userId();
    if (const Json *billing = Memberships::billingRow(ctx.state, user); billing && Memberships::isActive(ctx.state, *billing))
        return HandlerResult::ok(Json{{"success", true}, {"action", "preview"}, {"message", "플랜 변경으로 진행해 주세요."}});
    const QString id = QStringLiteral("cs_dev_") + State::randomToken(12);
    const QString url = QLatin1String(Memberships::kCheckoutBase) + id;
    ctx.state.upsert(QLatin1String(Memberships::kCheckouts),
                     Json{{"id", toStd(id)}, {"user_id", toStd(user)}, {"plan", toStd(plan)}, {"status", "open"},
                          {"url", toStd(url)}, {"created_at", toStd(ctx.state.nowIso())}});
    return HandlerResult::ok(Json{{"success", true}, {"action", "checkout"}, {"url", toStd(url)}, {"message", ""}});
}};

} // namespace

} // namespace devbackend
