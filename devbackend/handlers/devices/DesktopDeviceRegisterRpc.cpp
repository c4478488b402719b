// desktop_device_register: a desktop registers its sign-in session as the account's active one.

#include "devices/DesktopDevices.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kRegister{
    "desktop_device_register", {"p_device_id", "p_device_name", "p_platform", "p_session_id"},
    [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("desktop_device_register"), false);
        const QString sessionId = ctx.arg("p_session_id").trimmed();
        const QString deviceId = ctx.arg("p_device_id").trimmed();
        // Only the caller's own sign-in can be registered: naming another session would take over its device
        // row and sign that desktop out.
        if (sessionId.isEmpty() || deviceId.isEmpty() || sessionId != ctx.sessionId())
            return HandlerResult::raised(QStringLiteral("기기 정보가 올바르지 않습니다."));
        const QString platform = ctx.arg("p_platform").isEmpty() ? QStringLiteral("windows") : ctx.arg("p_platform");
        const Json row = DesktopDevices::registerSession(ctx.state, ctx.userId(), sessionId, deviceId,
                                                         ctx.arg("p_device_name"), platform);
        return HandlerResult::ok(Json{{"success", true},
                                      {"data", {{"deviceId", row["device_id"]}, {"sessionId", row["session_id"]}}}});
    }};

} // namespace

} // namespace devbackend
