// POST /__dev/usage-account {"email", "set": {...}}: changes the account's `ai_usage_accounts` row by e-mail (free
// seconds and notes used, the membership columns, `unlimited`), as the mobile app or the billing back office
// would. An open workspace hears the realtime UPDATE and shows the change without a click.

#include "billing/Memberships.h"
#include "model/State.h"
#include "services/ControlRegistry.h"

namespace devbackend {

namespace {

const ControlRegistry::Registration kUsageAccount{"usage-account", [](HandlerContext &ctx) {
    const Json *user = ctx.state.findUserByEmail(ctx.arg("email").trimmed().toLower());
    if (!user)
        return HandlerResult::withStatus(404, Json{{"error", "no such user"}});
    Json set = ctx.params.value("set", Json::object());
    if (!set.is_object())
        return HandlerResult::withStatus(400, Json{{"error", "set must be an object"}});
    // The row belongs to the account it is found by; neither may be changed through here.
    for (const char *fixed : {"id", "user_id"})
        set.erase(fixed);
    const QString userId = textAt(*user, "id");
    Memberships::updateUsage(ctx.state, userId, std::move(set));
    ctx.state.save();
    return HandlerResult::ok(Json{{"ok", true}, {"usage", Memberships::usageStatus(ctx.state, userId)}});
}};

} // namespace

} // namespace devbackend
