// get_my_ai_usage_status: the free AI minutes and notes and the membership that lifts the limits.

#include "billing/Memberships.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kUsage{"get_my_ai_usage_status", {}, [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::permissionDenied(QStringLiteral("get_my_ai_usage_status"), false);
    return HandlerResult::ok(Json{{"success", true}, {"data", Memberships::usageStatus(ctx.state, ctx.userId())}});
}};

} // namespace

} // namespace devbackend
