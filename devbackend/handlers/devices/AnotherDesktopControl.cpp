// POST /__dev/another-desktop {"email", "device_id"?, "device_name"?}: signs the account in on "another desktop"
// and registers that session, so the desktop under test finds itself replaced.

#include "devices/DesktopDevices.h"
#include "model/Sessions.h"
#include "model/State.h"
#include "services/ControlRegistry.h"
#include "services/Outbox.h"

namespace devbackend {

namespace {

const ControlRegistry::Registration kAnotherDesktop{"another-desktop", [](HandlerContext &ctx) {
    Json *user = ctx.state.findUserByEmail(ctx.arg("email"));
    if (!user)
        return HandlerResult::withStatus(404, Json{{"message", "no account with that e-mail"}});
    Json session = ctx.sessions.start(*user, QStringLiteral("password"));
    const Jwt::Check check = ctx.sessions.verify(textAt(session, "access_token"));
    const QString deviceId = ctx.arg("device_id").isEmpty() ? State::randomToken(16) : ctx.arg("device_id");
    const QString name = ctx.arg("device_name").isEmpty() ? QStringLiteral("다른 데스크톱") : ctx.arg("device_name");
    const Json device = DesktopDevices::registerSession(ctx.state, textAt(*user, "id"), textAt(check.claims, "session_id"),
                                                        deviceId, name, QStringLiteral("windows"));
    ctx.outbox.note(QStringLiteral("ANOTHER_DESKTOP %1").arg(textAt(*user, "email")));
    return HandlerResult::ok(Json{{"session", session}, {"device", device}});
}};

} // namespace

} // namespace devbackend
