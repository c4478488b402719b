// The hosted function password-reset-code: "request" makes a six-digit code (printed by the devbackend instead
// of mailed), "verify" checks it, "reset" checks it again and sets the new password.

#include "FunctionRegistry.h"
#include "Outbox.h"
#include "State.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace devbackend {

namespace {

// Ten minutes, 600 in all, added to state.now() when a code is made and compared with the same
// clock when it is checked.
constexpr qint64 kCodeLifetimeSeconds = 10 * 60;
// Counts wrong codes only. The fifth wrong one raises the count to 5, and from then on even the
// right code is refused until a new one is requested.
constexpr int kMaxAttempts = 5;

// Refusals also go out through ok(), so a client must read "success" and not rely on the status;
// only malformed requests get a 400.
HandlerResult answer(bool success, const char *message = nullptr)
{
    Json body = {{"success", success}};
    if (message)
        body["message"] = message;
    return HandlerResult::ok(body);
}

// Expects the address trimmed and in lower case, the form in which the handler stores it. The
// pointer leads into the array and does not outlast an append or a replacement of it.
Json *pendingCode(State &state, const QString &email)
{
    for (Json &entry : state.doc()["reset_codes"])
        if (textAt(entry, "email") == email)
            return &entry;
    return nullptr;
}

// The same rule the password-reset dialog shows: 8 or more characters with a digit and a special character.
bool acceptablePassword(const QString &password)
{
    // The patterns are static, so they are built once. "abcdef1!" passes with exactly 8
    // characters; "abc-1234" fails, because the hyphen is not in the special set.
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression special(QStringLiteral("[!@#$%^&*(),.?\":{}|<>]"));
    return password.size() >= 8 && digit.match(password).hasMatch() && special.match(password).hasMatch();
}

// Checks the code of the e-mail; on failure gives the answer to send.
std::optional<HandlerResult> checkCode(State &state, const QString &email, const QString &code)
{
    // The order decides the message: no code, expired, too many attempts, then wrong code. Only
    // the last case changes the entry.
    Json *entry = pendingCode(state, email);
    if (!entry)
        return answer(false, "인증번호를 먼저 요청해주세요.");
    // A code still counts at the exact second of its expiry. An entry without expires_at reads as
    // 0 and so is expired.
    if (state.now() > entry->value("expires_at", qint64(0)))
        return answer(false, "인증번호가 만료되었습니다. 인증번호를 다시 받아주세요.");
    if (entry->value("attempts", 0) >= kMaxAttempts)
        return answer(false, "인증 시도 횟수를 초과했습니다. 인증번호를 다시 받아주세요.");
    if (textAt(*entry, "code") != code) {
        (*entry)["attempts"] = entry->value("attempts", 0) + 1;
        // Saved before the refusal is sent, so the attempt count is kept with the stored state.
        state.save();
        return answer(false, "인증번호가 올바르지 않습니다.");
    }
    return std::nullopt;
}

// The three actions form a sequence over one stored entry: request creates it, verify marks it,
// and reset needs the mark, checks the code again and removes the entry. A code that expires
// between verify and reset is therefore refused.
const FunctionRegistry::Registration kPasswordReset{"password-reset-code", [](HandlerContext &ctx) {
    if (!ctx.params.is_object())
        return HandlerResult::withStatus(400, Json{{"success", false}, {"message", "잘못된 요청입니다."}});
    const QString action = ctx.arg("action");
    const QString email = ctx.arg("email").trimmed().toLower();
    const QString code = ctx.arg("code").trimmed();
    if (email.isEmpty())
        return answer(false, "이메일을 입력해주세요.");
    State &state = ctx.state;

    if (action == QLatin1String("request")) {
        if (!state.findUserByEmail(email))
            return answer(false, "가입되지 않은 이메일입니다.");
        // bounded() gives 0 to 999999, and the padding keeps six digits: 42 becomes "000042". The
        // code stays text, since a number would lose the leading zeros.
        const QString newCode = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
        Json entry = {{"email", toStd(email)}, {"code", toStd(newCode)},
                      {"expires_at", state.now() + kCodeLifetimeSeconds}, {"attempts", 0}, {"verified", false}};
        // Overwriting keeps one entry per address and resets attempts and the verified mark, so
        // the former code no longer counts.
        if (Json *existing = pendingCode(state, email))
            *existing = entry;
        else
            state.doc()["reset_codes"].push_back(entry);
        state.save();
        ctx.outbox.resetCode(email, newCode);
        return answer(true);
    }
    if (action == QLatin1String("verify")) {
        // A pass means the entry exists, which is why the next statement can dereference
        // pendingCode() without a null check.
        if (auto refused = checkCode(state, email, code))
            return *refused;
        (*pendingCode(state, email))["verified"] = true;
        state.save();
        return answer(true);
    }
    if (action == QLatin1String("reset")) {
        if (auto refused = checkCode(state, email, code))
            return *refused;
        if (!pendingCode(state, email)->value("verified", false))
            return answer(false, "인증번호 확인을 먼저 진행해주세요.");
        // The type is tested first because get<std::string>() throws on other types; a missing or
        // non-string password becomes empty and fails the length rule.
        const QString password = ctx.params.value("password", Json()).is_string()
                                     ? toQt(ctx.params["password"].get<std::string>()) : QString();
        if (!acceptablePassword(password))
            return answer(false, "비밀번호는 8자 이상, 숫자, 특수문자를 포함해야 합니다.");
        Json *user = state.findUserByEmail(email);
        if (!user)
            return answer(false, "가입되지 않은 이메일입니다.");
        state.setPassword(*user, password);
        // Rebuilds the list without this address, so a used code cannot set a password a second
        // time.
        Json kept = Json::array();
        for (Json &entry : state.doc()["reset_codes"])
            if (textAt(entry, "email") != email)
                kept.push_back(entry);
        state.doc()["reset_codes"] = kept;
        state.save();
        return answer(true, "비밀번호가 변경되었습니다.");
    }
    return HandlerResult::withStatus(400, Json{{"success", false}, {"message", "잘못된 요청입니다."}});
}};

} // namespace

} // namespace devbackend
