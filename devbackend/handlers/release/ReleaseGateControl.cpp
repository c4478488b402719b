// POST /__dev/release-gate {"platform", "latestVersion", "minSupportedVersion", ...}: the forced-update, notice
// and update cases of the release gate.

#include "release/ReleaseGates.h"
#include "services/ControlRegistry.h"

namespace devbackend {

namespace {

const ControlRegistry::Registration kReleaseGate{"release-gate", [](HandlerContext &ctx) {
    const QString platform = ctx.arg("platform").isEmpty() ? QStringLiteral("windows") : ctx.arg("platform");
    ReleaseGates::setRules(ctx.state, platform, ctx.params);
    return HandlerResult::ok(ReleaseGates::rulesFor(ctx.state, platform));
}};

} // namespace

} // namespace devbackend
