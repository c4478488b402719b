// POST /__dev/billing-scenario {"email", "scenario"}: puts an account into one of the seeded membership states
// (the rows of billing_scenarios: free benefit, monthly, annual, annual cancelled, refundable, coupon, reward,
// Google Play, Apple, unlimited, scheduled deletion, ...), dates counted from now.

#include "billing/Memberships.h"
#include "model/State.h"
#include "services/ControlRegistry.h"

namespace devbackend {

namespace {

const ControlRegistry::Registration kScenario{"billing-scenario", [](HandlerContext &ctx) {
    const Json *user = ctx.state.findUserByEmail(ctx.arg("email").trimmed().toLower());
    if (!user)
        return HandlerResult::withStatus(404, Json{{"error", "no such user"}});
    if (!Memberships::applyScenario(ctx.state, textAt(*user, "id"), ctx.arg("scenario")))
        return HandlerResult::withStatus(404, Json{{"error", "no such scenario"}});
    ctx.state.save();
    return HandlerResult::ok(Json{{"ok", true}});
}};

} // namespace

} // namespace devbackend
