// stripe-checkout without an action: a web checkout session for a new membership, whose page lives on the
// development checkout host (server/CheckoutSite.h). Someone who already pays is sent to the plan change
// ("preview") instead. The "preview" and "confirm" actions have their own files.

#include "billing/CheckoutSessions.h"
#include "billing/Memberships.h"
#include "model/State.h"
#include "server/CheckoutSite.h"
#include "services/FunctionRegistry.h"
#include "services/Outbox.h"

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
    const QString id = CheckoutSessions::open(ctx.state, user, plan);
    if (!CheckoutSite::served()) {
        const Json *account = ctx.state.findUser(user);
        ctx.outbox.note(QStringLiteral("CHECKOUT_COMPLETION_LINK %1 %2")
                            .arg(account ? textAt(*account, "email") : user, CheckoutSite::completionAddress(id)));
    }
    return HandlerResult::ok(Json{{"success", true}, {"action", "checkout"}, {"url", toStd(CheckoutSite::pageAddress(id))},
                                  {"message", ""}});
}};

} // namespace

} // namespace devbackend
