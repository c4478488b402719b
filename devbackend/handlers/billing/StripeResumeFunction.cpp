// stripe-resume: takes back a cancellation that waits for the end of the period.

#include "billing/Memberships.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::Registration kResume{"stripe-resume", [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::withStatus(401, Json{{"success", false}, {"message", "로그인이 필요합니다."}});
    const QString user = ctx.userId();
    const Json *billing = Memberships::billingRow(ctx.state, user);
    // A period that has already ended can't be resumed, and neither can a membership without a
    // waiting cancellation, so a second call in a row answers "none".
    if (!billing || !Memberships::isActive(ctx.state, *billing) || !billing->value("cancel_at_period_end", false))
        return HandlerResult::ok(Json{{"success", false}, {"action", "none"}, {"message", "재갱신할 맴버쉽이 없습니다."}});
    // Only the flag is cleared: the plan and the end of its period stay as they are, and nothing
    // is charged here.
    ctx.state.update(QLatin1String(Memberships::kBilling), [&](const Json &row) { return textAt(row, "user_id") == user; },
                     Json{{"cancel_at_period_end", false}});
    // stripe-cancel makes the same call with no changes of its own after setting the flag; keep
    // the two handlers alike.
    Memberships::updateUsage(ctx.state, user, Json::object());
    return HandlerResult::ok(Json{{"success", true}, {"action", "resumed"}, {"message", "맴버쉽이 다시 갱신됩니다."}});
}};

} // namespace

} // namespace devbackend
