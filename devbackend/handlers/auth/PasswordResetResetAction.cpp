// password-reset-code "reset": checks the verified code once more and sets the new password; the code is spent.

#include "auth/PasswordResetCodes.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

// Each refusal returns before setPassword, so this handler changes the account and the code row
// only once all its checks have passed.
const FunctionRegistry::ActionRegistration kReset{PasswordResetCodes::kFunction, "reset", [](HandlerContext &ctx) {
    State &state = ctx.state;
    const QString email = ctx.arg("email").trimmed().toLower();
    if (email.isEmpty())
        return PasswordResetCodes::answer(false, "이메일을 입력해주세요.");
    if (auto refused = PasswordResetCodes::check(state, email, ctx.arg("code").trimmed()))
        return *refused;
    // The fallback of false means a code row that "verify" never marked counts as unverified.
    if (!PasswordResetCodes::pending(state, email)->value("verified", false))
        return PasswordResetCodes::answer(false, "인증번호 확인을 먼저 진행해주세요.");
    // A missing or non-string password becomes an empty string and goes on to the password check.
    // Unlike the email and the code it is not trimmed, so spaces at either end are part of the
    // password.
    const QString password = ctx.params.value("password", Json()).is_string()
                                 ? toQt(ctx.params["password"].get<std::string>()) : QString();
    if (!PasswordResetCodes::acceptablePassword(password))
        return PasswordResetCodes::answer(false, "비밀번호는 8자 이상, 숫자, 특수문자를 포함해야 합니다.");
    Json *user = state.findUserByEmail(email);
    if (!user)
        return PasswordResetCodes::answer(false, "가입되지 않은 이메일입니다.");
    state.setPassword(*user, password);
    // The code row goes before the one save below, so the new password and the spent code are
    // stored together.
    state.remove(QLatin1String(PasswordResetCodes::kTable),
                 [&](const Json &row) { return textAt(row, "email") == email; });
    state.save();
    return PasswordResetCodes::answer(true, "비밀번호가 변경되었습니다.");
}};

} // namespace

} // namespace devbackend
