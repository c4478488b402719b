// request_account_deletion: schedules the account's deletion after the grace period; a later password sign-in
// withdraws it (cancel_account_deletion).

#include "model/State.h"
#include "profile/UserProfiles.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kRequestDeletion{"request_account_deletion", {}, [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::permissionDenied(QStringLiteral("request_account_deletion"), false);
    // The clock is read once, so the request and deletion times stored below lie exactly the grace
    // period apart.
    const qint64 now = ctx.state.nowMs();
    const qint64 graceDays = UserProfiles::kDeletionGraceDays;
    // graceDays is 64-bit on purpose: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    const QString scheduled = State::isoFromMs(now + graceDays * 24 * 3600 * 1000);
    // There is no check for an earlier request, so asking again starts the grace period anew. The
    // status text must stay the one cancel_account_deletion compares with.
    ctx.state.upsert(QLatin1String(UserProfiles::kTable), Json{{"id", toStd(ctx.userId())},
                                                              {"deletion_status", "scheduled"},
                                                              {"deletion_requested_at", toStd(State::isoFromMs(now))},
                                                              {"deletion_scheduled_at", toStd(scheduled)}});
    // The full grace period is reported as remaining, since it has just begun.
    return HandlerResult::ok(Json{{"success", true},
                                  {"data", {{"deletionScheduledAt", toStd(scheduled)},
                                            {"deletionDaysRemaining", graceDays}}}});
}};

} // namespace

} // namespace devbackend
