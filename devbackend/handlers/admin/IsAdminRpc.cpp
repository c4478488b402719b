// is_admin: whether the caller's profile is marked as an administrator's. The answer is the bare boolean, as the
// hosted procedure returns it; a caller without a session, or without a profile row, is no administrator.

#include "profile/UserProfiles.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kIsAdmin{"is_admin", {}, [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::ok(false);
    const Json *profile = UserProfiles::find(ctx.state, ctx.userId());
    const Json flag = profile ? profile->value("is_admin", Json()) : Json();
    return HandlerResult::ok(flag.is_boolean() && flag.get<bool>());
}};

} // namespace

} // namespace devbackend
