/*
 * Holds what the reset actions share: finding the pending row, judging a given code against it,
 * and the password rule. A failed check returns the finished answer to send; no value means the
 * code passed. Passing neither removes nor marks the row, so that is left to the caller.
 */
#include "auth/PasswordResetCodes.h"

#include "model/State.h"

#include <QRegularExpression>

namespace devbackend {

HandlerResult PasswordResetCodes::answer(bool success, const char *message)
{
    Json body = {{"success", success}};
    if (message)
        body["message"] = message;
    return HandlerResult::ok(body);
}

Json *PasswordResetCodes::pending(State &state, const QString &email)
{
    return state.findRowByKey(QLatin1String(kTable), toStd(email));
}

std::optional<HandlerResult> PasswordResetCodes::check(State &state, const QString &email, const QString &code)
{
    const Json *entry = pending(state, email);
    if (!entry)
        return answer(false, "인증번호를 먼저 요청해주세요.");
    // A code still passes in the very second it expires.
    if (state.now() > entry->value("expires_at", qint64(0)))
        return answer(false, "인증번호가 만료되었습니다. 인증번호를 다시 받아주세요.");
    const int attempts = entry->value("attempts", 0);
    // Tested before the code is compared, so after five wrong tries even the right code is refused
    // until a new one is requested.
    if (attempts >= kMaxAttempts)
        return answer(false, "인증 시도 횟수를 초과했습니다. 인증번호를 다시 받아주세요.");
    if (textAt(*entry, "code") != code) {
        state.upsert(QLatin1String(kTable), Json{{"email", toStd(email)}, {"attempts", attempts + 1}});
        return answer(false, "인증번호가 올바르지 않습니다.");
    }
    return std::nullopt;
}

bool PasswordResetCodes::acceptablePassword(const QString &password)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression special(QStringLiteral("[!@#$%^&*(),.?\":{}|<>]"));
    return password.size() >= 8 && digit.match(password).hasMatch() && special.match(password).hasMatch();
}

} // namespace devbackend
