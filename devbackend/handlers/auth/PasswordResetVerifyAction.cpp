// password-reset-code "verify": checks the code and marks it verified, which "reset" requires.

#include "auth/PasswordResetCodes.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kVerify{PasswordResetCodes::kFunction, "verify", [](HandlerContext &ctx) {
    const QString email = ctx.arg("email").trimmed().toLower();
    if (email.isEmpty())
        return PasswordResetCodes::answer(false, "이메일을 입력해주세요.");
    if (auto refused = PasswordResetCodes::check(ctx.state, email, ctx.arg("code").trimmed()))
        return *refused;
    ctx.state.upsert(QLatin1String(PasswordResetCodes::kTable), Json{{"email", toStd(email)}, {"verified", true}});
    return PasswordResetCodes::answer(true);
}};

} // namespace

} // namespace devbackend
