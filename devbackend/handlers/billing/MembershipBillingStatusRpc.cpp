// get_my_membership_billing_status: plan, provider, period, refund and cancellation of the membership.

#include "billing/Memberships.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kBillingStatus{"get_my_membership_billing_status", {}, [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::permissionDenied(QStringLiteral("get_my_membership_billing_status"), false);
    return HandlerResult::ok(Json{{"success", true}, {"data", Memberships::billingStatus(ctx.state, ctx.userId())}});
}};

} // namespace

} // namespace devbackend
