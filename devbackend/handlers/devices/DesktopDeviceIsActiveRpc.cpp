// desktop_device_is_active: whether a desktop's sign-in session is still the account's active one (a later
// registration of another session replaces it).

#include "devices/DesktopDevices.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kIsActive{
    "desktop_device_is_active", {"p_session_id"}, [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("desktop_device_is_active"), false);
        return HandlerResult::ok(DesktopDevices::isActive(ctx.state, ctx.userId(), ctx.arg("p_session_id").trimmed()));
    }};

} // namespace

} // namespace devbackend
