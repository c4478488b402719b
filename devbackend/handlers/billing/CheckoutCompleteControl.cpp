// POST /__dev/checkout-complete {"session_id"}: what paying on the checkout page does: the session is paid and
// its plan starts, which the workspace hears through the usage row's realtime UPDATE and the next sync.

#include "billing/Memberships.h"
#include "model/State.h"
#include "services/ControlRegistry.h"

namespace devbackend {

namespace {

const ControlRegistry::Registration kComplete{"checkout-complete", [](HandlerContext &ctx) {
    const QString id = ctx.arg("session_id");
    const Json *session = ctx.state.findRow(QLatin1String(Memberships::kCheckouts), [&](const Json &row) {
        return textAt(row, "id") == id && textAt(row, "status") == QLatin1String("open");
    });
    if (!session)
        return HandlerResult::withStatus(404, Json{{"error", "no open checkout session"}});
    const QString user = textAt(*session, "user_id");
    const QString plan = textAt(*session, "plan");
    ctx.state.update(QLatin1String(Memberships::kCheckouts), [&](const Json &row) { return textAt(row, "id") == id; },
                     Json{{"status", "paid"}});
    Memberships::startPlan(ctx.state, user, plan, QStringLiteral("stripe"));
    ctx.state.save();
    return HandlerResult::ok(Json{{"ok", true}, {"return_url", "rovedizoz://payment-return"}});
}};

} // namespace

} // namespace devbackend
