// POST /__dev/checkout-complete {"session_id", "outcome": "paid" | "cancelled", "card": "4242"}: what the checkout
// page does, for tests and demos: paying starts the plan (the workspace hears the usage row's realtime UPDATE and
// the next sync), cancelling changes nothing else; the card ending in 0002 is declined (402) and the session stays
// open. The answer names the address the page sends the browser back to.

#include "billing/CheckoutSessions.h"
#include "services/ControlRegistry.h"

namespace devbackend {

namespace {

const ControlRegistry::Registration kComplete{"checkout-complete", [](HandlerContext &ctx) {
    const QString outcome = ctx.arg("outcome");
    if (!outcome.isEmpty() && outcome != QLatin1String("paid") && outcome != QLatin1String("cancelled"))
        return HandlerResult::withStatus(400, Json{{"error", "outcome is paid or cancelled"}});
    const QString card = ctx.arg("card");
    const auto settled = CheckoutSessions::settle(
        ctx.state, ctx.arg("session_id"),
        outcome == QLatin1String("cancelled") ? CheckoutSessions::Outcome::Cancelled : CheckoutSessions::Outcome::Paid,
        card.isEmpty() ? QStringLiteral("4242") : card);
    using Result = CheckoutSessions::Settled::Result;
    if (settled.result == Result::NotOpen)
        return HandlerResult::withStatus(404, Json{{"error", "no open checkout session"}, {"status", toStd(settled.status)}});
    if (settled.result == Result::Declined)
        return HandlerResult::withStatus(402, Json{{"error", "card declined"}, {"status", "open"}});
    return HandlerResult::ok(Json{{"ok", true}, {"status", toStd(settled.status)},
                                  {"return_url", toStd(settled.returnAddress)}});
}};

} // namespace

} // namespace devbackend
