// cancel_account_deletion: withdraws a scheduled deletion; the app calls it after every password sign-in.

#include "model/State.h"
#include "profile/UserProfiles.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kCancelDeletion{"cancel_account_deletion", {}, [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::permissionDenied(QStringLiteral("cancel_account_deletion"), false);
    const Json *row = UserProfiles::find(ctx.state, ctx.userId());
    // False when the account has no profile row or its status is anything but "scheduled"; nothing
    // is written then.
    const bool pending = row && textAt(*row, "deletion_status") == QLatin1String("scheduled");
    // Passes just the id and the three deletion fields, which are cleared together so that no date
    // outlives the status.
    if (pending)
        ctx.state.upsert(QLatin1String(UserProfiles::kTable), Json{{"id", toStd(ctx.userId())},
                                                                  {"deletion_status", nullptr},
                                                                  {"deletion_requested_at", nullptr},
                                                                  {"deletion_scheduled_at", nullptr}});
    // Having nothing to withdraw is still a success, which lets the call follow any sign-in;
    // cancelled tells whether a deletion was really pending.
    return HandlerResult::ok(Json{{"success", true}, {"cancelled", pending}});
}};

} // namespace

} // namespace devbackend
