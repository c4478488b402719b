// sync-membership: brings the membership up to date after a payment (an ended period ends the membership) and
// answers its state.

#include "billing/Memberships.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::Registration kSync{"sync-membership", [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::withStatus(401, Json{{"success", false}, {"message", "로그인이 필요합니다."}});
    const QString user = ctx.userId();
    if (const Json *billing = Memberships::billingRow(ctx.state, user))
        if (textAt(*billing, "status") == QLatin1String("active") && !Memberships::isActive(ctx.state, *billing))
            Memberships::endPlan(ctx.state, user, QStringLiteral("none"));
    const Json status = Memberships::billingStatus(ctx.state, user);
    return HandlerResult::ok(Json{{"success", true}, {"status", status.value("status", Json("inactive"))},
                                  {"message", "맴버쉽 정보를 동기화했습니다."}});
}};

} // namespace

} // namespace devbackend
