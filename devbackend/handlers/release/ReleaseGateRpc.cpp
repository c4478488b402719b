// get_app_release_gate: the release rules of one platform, read before sign-in with the anonymous key.

#include "release/ReleaseGates.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kReleaseGate{
    "get_app_release_gate", {"p_platform"}, [](HandlerContext &ctx) {
        const QString platform = ctx.arg("p_platform").trimmed().toLower();
        const Json rules = ReleaseGates::rulesFor(ctx.state, platform);
        if (rules.is_null())
            return HandlerResult::ok(Json{{"success", false},
                                          {"data", nullptr},
                                          {"message", "해당 플랫폼의 배포 정보가 없습니다."}});
        return HandlerResult::ok(Json{{"success", true}, {"data", rules}});
    }};

} // namespace

} // namespace devbackend
