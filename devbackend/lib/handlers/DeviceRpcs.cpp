// The single-device procedures: a desktop registers its sign-in session, and asks whether it is still the
// account's active one (a later registration of another session replaces it).

#include "DesktopDevices.h"
#include "RpcRegistry.h"

namespace devbackend {

namespace {

// Both ids are trimmed and checked before registerSession runs, so a blank one raises an error and
// registers nothing. The device name is passed on as sent.
const RpcRegistry::Registration kRegister{
    "desktop_device_register",
    {QStringLiteral("p_device_id"), QStringLiteral("p_device_name"), QStringLiteral("p_platform"),
     QStringLiteral("p_session_id")},
    [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("desktop_device_register"), false);
        const QString sessionId = ctx.arg("p_session_id").trimmed();
        const QString deviceId = ctx.arg("p_device_id").trimmed();
        if (sessionId.isEmpty() || deviceId.isEmpty())
            return HandlerResult::raised(QStringLiteral("기기 정보가 올바르지 않습니다."));
        // Only an empty platform falls back to "windows"; any other value is passed on unchanged.
        const QString platform = ctx.arg("p_platform").isEmpty() ? QStringLiteral("windows") : ctx.arg("p_platform");
        const Json row = DesktopDevices::registerSession(ctx.state, ctx.userId(), sessionId, deviceId,
                                                         ctx.arg("p_device_name"), platform);
        // The ids come from the row that registerSession returned, not from the arguments, so the
        // caller sees what was registered.
        return HandlerResult::ok(Json{{"success", true},
                                      {"data", {{"deviceId", row["device_id"]}, {"sessionId", row["session_id"]}}}});
    }};

// Trims the session id just as registration does, so the same input gives the same id in both
// calls. The result is the whole body, without the success and data wrapper used above, and a
// signed-out caller gets a permission error instead of a false.
const RpcRegistry::Registration kIsActive{
    "desktop_device_is_active", {QStringLiteral("p_session_id")}, [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("desktop_device_is_active"), false);
        return HandlerResult::ok(DesktopDevices::isActive(ctx.state, ctx.userId(), ctx.arg("p_session_id").trimmed()));
    }};

} // namespace

} // namespace devbackend
