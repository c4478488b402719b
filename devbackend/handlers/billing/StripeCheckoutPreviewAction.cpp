// stripe-checkout "preview": the quote for switching an active web-checkout membership to the other plan. Going
// from monthly to annual charges the annual price less the unused days of the month at once.

#include "billing/Memberships.h"
#include "billing/PlanChange.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kPreview{"stripe-checkout", "preview", [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::withStatus(401, Json{{"success", false}, {"message", "로그인이 필요합니다."}});
    const auto quote = PlanChange::quote(ctx.state, ctx.userId(), ctx.arg("plan"));
    if (!quote.refusal.is_null())
        return HandlerResult::ok(quote.refusal);
    PlanChange::remember(ctx.state, ctx.userId(), quote);
    return HandlerResult::ok(Json{{"success", true}, {"action", "preview"}, {"data", quote.data}, {"message", ""}});
}};

} // namespace

} // namespace devbackend
