// password-reset-code "request": a new code for a registered address, replacing an earlier one.

#include "auth/PasswordResetCodes.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"
#include "services/Outbox.h"

#include <QRandomGenerator>

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kRequest{PasswordResetCodes::kFunction, "request", [](HandlerContext &ctx) {
    // Trimmed and lower-cased because the address is the key of the code's row; a later check has
    // to look it up in the same form.
    const QString email = ctx.arg("email").trimmed().toLower();
    if (email.isEmpty())
        return PasswordResetCodes::answer(false, "이메일을 입력해주세요.");
    if (!ctx.state.findUserByEmail(email))
        return PasswordResetCodes::answer(false, "가입되지 않은 이메일입니다.");
    // Draws 0 to 999999 and pads with zeros to six digits, so 42 becomes "000042". It stays text
    // to keep those zeros.
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    // Attempts go back to 0 along with the new code, so an address that used up its tries can
    // start again.
    ctx.state.upsert(QLatin1String(PasswordResetCodes::kTable),
                     Json{{"email", toStd(email)}, {"code", toStd(code)},
                          {"expires_at", ctx.state.now() + PasswordResetCodes::kLifetimeSeconds}, {"attempts", 0},
                          {"verified", false}});
    ctx.outbox.resetCode(email, code);
    return PasswordResetCodes::answer(true);
}};

} // namespace

} // namespace devbackend
