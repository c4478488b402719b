#include "services/auth/EmailAuth.h"

#include "core/Settings.h"
#include "core/Utf8.h"
#include "services/UserMessage.h"
#include "services/auth/SessionStore.h"
#include "services/auth/SharedBackendClient.h"
#include "services/backend/BackendClient.h"

#include <memory>

namespace {

constexpr char kSignupFailed[] = "가입 처리 중 오류가 발생했습니다.";
constexpr char kResendFailed[] = "인증 메일을 다시 보내지 못했습니다.";
constexpr char kResetNetworkFailed[] = "네트워크 오류로 요청을 처리하지 못했습니다.";

} // namespace

QCoro::Task<AuthResponse> EmailAuth::signIn(QString email, QString password)
{
    const AuthResponse answer = co_await SharedBackendClient::get().signInWithPassword(email, password);
    if (answer.session)
        co_await SessionStore::instance().save(*answer.session);
    if (answer.user)
        co_await cancelAccountDeletionIfPending();
    co_return answer;
}

QCoro::Task<> EmailAuth::cancelAccountDeletionIfPending()
{
    if (!SharedBackendClient::get().currentSession())
        co_return;
    try {
        (void)co_await SharedBackendClient::get().rpc(u("cancel_account_deletion"));
    } catch (...) {
        // A pending deletion that could not be withdrawn now is withdrawn at the next password sign-in.
    }
}

QString EmailAuth::confirmationLinkTarget()
{
    return Settings::current().functionsUrl + QStringLiteral("/functions/v1/confirm-email");
}

QString EmailAuth::signupErrorMessage(const QString &backendMessage)
{
    const QString lower = backendMessage.toLower();
    if (lower.contains(QLatin1String("already")) || lower.contains(QLatin1String("registered")))
        return QStringLiteral("이미 가입된 이메일입니다.");
    if (lower.contains(QLatin1String("password")))
        return QStringLiteral("비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다.");
    return QStringLiteral("가입에 실패했습니다. 잠시 후 다시 시도해주세요.");
}

QCoro::Task<PasswordResetResult> EmailAuth::signUp(QString email, bool marketingOptIn,
                                                                    QString password)
{
    json::Json data = json::Json::object();
    data["marketing_opt_in"] = marketingOptIn;
    // The sign-up runs on a client of its own. A backend that confirms addresses at once answers with a session
    // for the new account, and the client receiving it makes it current: on the shared client that would replace,
    // and save over, the session the app holds. This client is signed out and dropped instead; its sign-out
    // failing leaves the account made all the same.
    auto own = std::make_unique<BackendClient>(SharedBackendClient::get().baseUrl(), SharedBackendClient::get().anonKey());
    std::optional<QString> failure;
    try {
        const AuthResponse answer = co_await own->signUp(email.trimmed(), password, data, confirmationLinkTarget());
        // The auth service answers an address that already has an account like a new one, but sends no e-mail;
        // taken as a success, the user would wait for a confirmation that never comes.
        if (answer.isExistingAccountSignUp())
            co_return PasswordResetResult{false, u("이미 가입된 이메일입니다.")};
        if (answer.session) {
            try {
                co_await own->signOut();
            } catch (...) {
                // The account is made; a sign-out of the throwaway client that fails changes nothing for it.
            }
        }
        co_return PasswordResetResult{true, std::nullopt};
    } catch (...) {
        // An outcome, never a throw: the auth service's refusal is worded for the sign-up, any other failure is
        // the general sign-up failure.
        failure = UserMessage::sentence(std::current_exception(),
                                        ErrorWording{.otherwise = u(kSignupFailed), .reword = &signupErrorMessage});
    }
    co_return PasswordResetResult{false, failure.value_or(u(kSignupFailed))};
}

QCoro::Task<PasswordResetResult> EmailAuth::resendSignupConfirmation(QString email)
{
    try {
        co_await SharedBackendClient::get().resend(u("signup"), email.trimmed(), confirmationLinkTarget());
        co_return PasswordResetResult{true, std::nullopt};
    } catch (...) {
        // An outcome, never a throw: any failure reads as the one sentence below.
    }
    co_return PasswordResetResult{false, u(kResendFailed)};
}

QCoro::Task<bool> EmailAuth::isEmailRegistered(QString email)
{
    try {
        json::Json params = json::Json::object();
        params["p_email"] = email.trimmed().toStdString();
        const json::Json answer = co_await SharedBackendClient::get().rpc(u("check_email_registered"), params);
        co_return answer.is_object() && json::flagAt(answer, "exists");
    } catch (...) {
        // Unknown counts as not registered: the sign-up itself then says whether the address is taken.
    }
    co_return false;
}

QCoro::Task<PasswordResetResult> EmailAuth::requestPasswordResetCode(QString email)
{
    json::Json body = json::Json::object();
    body["action"] = "request";
    body["email"] = email.trimmed().toStdString();
    co_return co_await invokePasswordReset(body);
}

QCoro::Task<PasswordResetResult> EmailAuth::verifyPasswordResetCode(QString email, QString code)
{
    json::Json body = json::Json::object();
    body["action"] = "verify";
    body["email"] = email.trimmed().toStdString();
    body["code"] = code.trimmed().toStdString();
    co_return co_await invokePasswordReset(body);
}

QCoro::Task<PasswordResetResult> EmailAuth::confirmPasswordReset(QString email, QString code,
                                                                         QString newPassword)
{
    json::Json body = json::Json::object();
    body["action"] = "reset";
    body["email"] = email.trimmed().toStdString();
    body["code"] = code.trimmed().toStdString();
    body["password"] = newPassword.toStdString();
    co_return co_await invokePasswordReset(body);
}

QCoro::Task<PasswordResetResult> EmailAuth::invokePasswordReset(json::Json body)
{
    std::optional<QString> failure;
    try {
        const json::Json answer = co_await SharedBackendClient::get().invokeFunction(u("password-reset-code"), body);
        const json::Json object = json::object(answer);
        co_return PasswordResetResult{json::flagAt(object, "success"), json::optionalTextAt(object, "message")};
    } catch (...) {
        // An outcome, never a throw: a call that did not come back reads as the network sentence; one that came
        // back, only not in JSON, is a plain failure without a sentence (the dialog words it).
        ErrorWording wording = ErrorWording::always(u(kResetNetworkFailed));
        wording.malformedIsSilent = true;
        failure = UserMessage::sentence(std::current_exception(), wording);
    }
    co_return PasswordResetResult{false, failure};
}
