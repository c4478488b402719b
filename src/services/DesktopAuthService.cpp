#include "services/DesktopAuthService.h"

#include "core/AppConstants.h"
#include "core/Clock.h"
#include "core/HostChannelError.h"
#include "core/HostChannels.h"
#include "core/Settings.h"
#include "core/Utf8.h"
#include "services/AuthException.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrlQuery>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr char kNoLoginResult[] = "로그인 결과를 받지 못했습니다.";
constexpr char kUntrustedReturn[] = "허용되지 않은 로그인 복귀 주소입니다.";
constexpr char kEmptyPushedLink[] = "로그인 결과 URL이 비어 있습니다.";
constexpr char kSessionConversionFailed[] = "로그인 정보를 세션으로 변환하지 못했습니다.";
constexpr char kBrowserSignInCancelled[] = "로그인이 취소되었습니다.";
constexpr char kLoginRequired[] = "로그인이 필요합니다.";
constexpr char kSignupFailed[] = "가입 처리 중 오류가 발생했습니다.";
constexpr char kResendFailed[] = "인증 메일을 다시 보내지 못했습니다.";
constexpr char kResetNetworkFailed[] = "네트워크 오류로 요청을 처리하지 못했습니다.";
constexpr char kAvatarUnreadable[] = "프로필 사진을 읽지 못했습니다.";
constexpr char kAvatarTooLarge[] = "프로필 사진은 10MB 이하만 업로드할 수 있습니다.";
constexpr qsizetype kAvatarLimit = 10 * 1024 * 1024;

BackendClient *g_client = nullptr;

// The host part of one of the app's own deep links ("login-callback" of rovedizoz://login-callback).
QString hostOf(const char *deepLink)
{
    return QUrl(QString::fromLatin1(deepLink)).host();
}

// The browser sign-in this process is waiting for: its number, and whether its caller has given up on it.
struct BrowserSignIn
{
    quint64 latest = 0;
    quint64 abandonedUpTo = 0;
    bool outstanding = false;
};
BrowserSignIn g_browser;
bool g_workspaceOpen = false;
// Links already handled by a push, so the drain of the host's queue, which also holds them, skips them once.
QStringList g_pushedLinks;
BackendClient *g_testClient = nullptr;

engine::ValueMap keyArgs(const QString &value = {}, bool withValue = false)
{
    engine::ValueMap args;
    args.insert(u("key"), u(app_constants::kSessionKey));
    if (withValue)
        args.insert(u("value"), value);
    return args;
}

void throwIfHostError(const engine::MethodResult &result)
{
    if (result.isError())
        throw HostChannelError(result.errorCode(), result.errorMessage().value_or(QString()));
    if (result.isNotImplemented())
        throw HostChannelError(u("not_implemented"), u("not implemented"));
}

QCoro::Task<std::optional<QString>> keychainRead()
{
    const auto result = co_await host_channels::channel(app_constants::kKeychainChannel).invoke(u("read"), keyArgs());
    if (result.isSuccess() && result.value().isString())
        co_return result.value().toString();
    co_return std::nullopt;
}

QCoro::Task<bool> keychainWrite(QString value)
{
    const auto result =
        co_await host_channels::channel(app_constants::kKeychainChannel).invoke(u("write"), keyArgs(value, true));
    co_return result.isSuccess() && result.value().toBool();
}

QCoro::Task<> keychainDelete()
{
    (void)co_await host_channels::channel(app_constants::kKeychainChannel).invoke(u("delete"), keyArgs());
}

// The older session file's path in the host's app-data folder; nothing when the host cannot name the folder.
QCoro::Task<std::optional<QString>> legacySessionFile()
{
    const auto result = co_await host_channels::channel(app_constants::kAppStorageChannel)
                            .invoke(u("applicationSupportDirectory"));
    if (!result.isSuccess() || !result.value().isString() || result.value().toString().isEmpty())
        co_return std::nullopt;
    const QString folder = result.value().toString();
    QDir().mkpath(folder);
    co_return QDir(folder).filePath(u(app_constants::kLegacySessionFile));
}

QCoro::Task<> deleteLegacySessionFile()
{
    const auto path = co_await legacySessionFile();
    if (path && QFile::exists(*path))
        QFile::remove(*path);
}

// One credential-store write or delete at a time, in the order asked for, so an older session can never land
// after a newer one.
class PersistLock : public QObject
{
    Q_OBJECT
public:
    bool busy = false;
    QCoro::Task<> acquire()
    {
        QPointer<PersistLock> self = this;
        while (self && busy)
            co_await qCoro(this, &PersistLock::released);
        busy = true;
    }
    void release()
    {
        busy = false;
        Q_EMIT released();
    }
Q_SIGNALS:
    void released();
};

PersistLock &persistLock()
{
    static PersistLock lock;
    return lock;
}

QCoro::Task<> writeSession(QString jsonText)
{
    co_await persistLock().acquire();
    // The older file may be the only other copy: it goes only once the credential store has the session.
    const bool written = co_await keychainWrite(jsonText);
    if (written)
        co_await deleteLegacySessionFile();
    persistLock().release();
}

QCoro::Task<> clearPersistedSession()
{
    co_await persistLock().acquire();
    co_await keychainDelete();
    co_await deleteLegacySessionFile();
    persistLock().release();
}

// The saved session's text: the credential store's, else the older file's, which is then taken over. The file
// goes only once the credential store took its text, so a failed write never loses the session.
QCoro::Task<std::optional<QString>> readPersistedSessionJson()
{
    const std::optional<QString> stored = co_await keychainRead();
    if (stored && !stored->isEmpty())
        co_return stored;
    const std::optional<QString> path = co_await legacySessionFile();
    if (!path || !QFile::exists(*path))
        co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (text.trimmed().isEmpty()) {
        QFile::remove(*path);
        co_return std::nullopt;
    }
    co_await persistLock().acquire();
    const bool written = co_await keychainWrite(text);
    if (written)
        QFile::remove(*path);
    persistLock().release();
    co_return text;
}

// A failure that says nothing about the saved session itself: the network, a time-out, the backend's own
// trouble. The saved copy must survive those.
bool isTransient(const BackendError &error)
{
    switch (error.kind()) {
    case BackendError::Kind::Network:
    case BackendError::Kind::Timeout:
    case BackendError::Kind::Malformed: return true;
    case BackendError::Kind::Http: return error.status() >= 500 || error.status() == 408 || error.status() == 429;
    case BackendError::Kind::Auth: return false;
    }
    return false;
}

enum class Fallback { Restored, Rejected, Transient };

// The last try for a saved text the client could not take: renew from its refresh token alone.
QCoro::Task<std::pair<Fallback, std::optional<Session>>> refreshFromPersistedJson(QString jsonText)
{
    const auto parsed = json::parse(jsonText.toUtf8());
    if (!parsed || !parsed->is_object())
        co_return std::pair{Fallback::Rejected, std::optional<Session>()};
    const QString refreshToken = json::textAt(*parsed, "refresh_token");
    if (refreshToken.isEmpty())
        co_return std::pair{Fallback::Rejected, std::optional<Session>()};
    try {
        const AuthResponse answer = co_await DesktopAuthService::client().refreshSession(refreshToken);
        if (answer.session)
            co_await DesktopAuthService::saveSession(*answer.session);
        co_return std::pair{answer.session ? Fallback::Restored : Fallback::Rejected, answer.session};
    } catch (const BackendError &e) {
        co_return std::pair{isTransient(e) ? Fallback::Transient : Fallback::Rejected, std::optional<Session>()};
    } catch (...) {
        co_return std::pair{Fallback::Transient, std::optional<Session>()};
    }
}

void followClient(BackendClient *client)
{
    // Every session the client comes to hold is saved, the client's own renewals included; a session the
    // backend ended (its refresh token refused) takes the saved copy with it.
    QObject::connect(client, &BackendClient::authStateChanged, client,
                     [](BackendClient::AuthEvent event, const std::optional<Session> &session) {
                         if (session)
                             (void)writeSession(session->toJsonText());
                         else if (event == BackendClient::AuthEvent::SignedOut)
                             (void)clearPersistedSession();
                     });
}

} // namespace

// --- Client -----------------------------------------------------------------------------------------------

BackendClient &DesktopAuthService::client()
{
    if (g_testClient)
        return *g_testClient;
    if (!g_client) {
        const Settings &settings = Settings::current();
        g_client = new BackendClient(settings.backendUrl, settings.anonKey);
        followClient(g_client);
    }
    return *g_client;
}

void DesktopAuthService::setClientForTesting(BackendClient *client)
{
    if (client && client != g_testClient)
        followClient(client);
    g_testClient = client;
}

std::optional<BackendUser> DesktopAuthService::currentUser()
{
    return client().currentUser();
}

// --- Session keeping --------------------------------------------------------------------------------------

QCoro::Task<> DesktopAuthService::saveSession(Session session)
{
    co_await writeSession(session.toJsonText());
}

QCoro::Task<std::optional<Session>> DesktopAuthService::ensureFreshSession()
{
    std::optional<Session> session = client().currentSession();
    if (!session) {
        (void)co_await restorePersistedSession();
        session = client().currentSession();
    }
    if (!session)
        co_return std::nullopt;
    if (!session->isExpired())
        co_return session;
    if (!session->refreshToken.isEmpty()) {
        // Overlapping callers share the client's one request for this token.
        const AuthResponse answer = co_await client().refreshSession(session->refreshToken);
        if (answer.session)
            co_await saveSession(*answer.session);
        co_return answer.session;
    }
    co_await clearPersistedSession();
    co_return std::nullopt;
}

QCoro::Task<std::optional<BackendUser>> DesktopAuthService::restorePersistedSession()
{
    const std::optional<QString> jsonText = co_await readPersistedSessionJson();
    if (!jsonText || jsonText->trimmed().isEmpty())
        co_return std::nullopt;
    bool transient = false;
    try {
        const AuthResponse answer = co_await client().recoverSession(*jsonText);
        if (answer.session)
            co_await saveSession(*answer.session);
        if (answer.user)
            co_return answer.user;
        if (answer.session)
            co_return answer.session->user;
        if (auto user = client().currentUser())
            co_return user;
        co_return std::nullopt;
    } catch (const BackendError &e) {
        transient = isTransient(e);
    } catch (...) {
        transient = true;
    }
    if (transient)
        co_return std::nullopt;  // offline or the backend in trouble: keep the saved copy for the next try
    const auto [outcome, session] = co_await refreshFromPersistedJson(*jsonText);
    if (outcome == Fallback::Restored && session)
        co_return session->user;
    if (outcome == Fallback::Rejected)
        co_await clearPersistedSession();
    co_return std::nullopt;
}

QCoro::Task<> DesktopAuthService::signOut()
{
    co_await clearPersistedSession();
    co_await client().signOut();
}

// --- Browser sign-in and deep links -----------------------------------------------------------------------

PaymentReturnEvents *DesktopAuthService::paymentReturnStream()
{
    static PaymentReturnEvents events;
    return &events;
}

std::optional<QUrl> DesktopAuthService::parseTrustedReturnUri(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String(app_constants::kDeepLinkScheme))
        return std::nullopt;
    if (!url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    const QString host = url.host().toLower();
    if (host != hostOf(app_constants::kLoginCallback) && host != hostOf(app_constants::kPaymentReturn) &&
        host != hostOf(app_constants::kCheckoutReturn))
        return std::nullopt;
    return url;
}

namespace {
bool isPaymentReturn(const QUrl &trusted)
{
    const QString host = trusted.host().toLower();
    return host == hostOf(app_constants::kPaymentReturn) || host == hostOf(app_constants::kCheckoutReturn);
}
} // namespace

QCoro::Task<BackendUser> DesktopAuthService::signInWithGoogle()
{
    co_return co_await openOAuthUrl(u("google"));
}

QCoro::Task<BackendUser> DesktopAuthService::signInWithApple()
{
    co_return co_await openOAuthUrl(u("apple"));
}

QCoro::Task<BackendUser> DesktopAuthService::openOAuthUrl(QString provider)
{
    QList<QPair<QString, QString>> extra;
    if (provider == QLatin1String("google"))
        extra.append({u("prompt"), u("select_account")});
    const QUrl address = client().oauthSignInUrl(provider, u(app_constants::kLoginCallback), extra);
    engine::ValueMap args;
    args.insert(u("url"), address.toString(QUrl::FullyEncoded));
    args.insert(u("callbackScheme"), u(app_constants::kDeepLinkScheme));
    const quint64 attempt = ++g_browser.latest;
    g_browser.outstanding = true;
    const auto result = co_await host_channels::channel(app_constants::kAuthSessionChannel)
                            .invoke(u("startAuthSession"), std::move(args));
    const bool current = attempt == g_browser.latest;
    if (current)
        g_browser.outstanding = false;
    if (attempt <= g_browser.abandonedUpTo || !current) {
        // The caller gave up on this sign-in (or started another), but the host still handed it the next deep
        // link. A payment return must not be lost; a sign-in return for an abandoned attempt signs nobody in.
        if (result.isSuccess()) {
            const std::optional<QUrl> trusted = parseTrustedReturnUri(result.value().toString());
            if (trusted && isPaymentReturn(*trusted))
                Q_EMIT paymentReturnStream()->paymentReturned();
        }
        throw AuthException(u(kBrowserSignInCancelled));
    }
    throwIfHostError(result);
    const QString link = result.value().toString();
    if (link.isEmpty())
        throw AuthException(u(kNoLoginResult));
    const std::optional<QUrl> trusted = parseTrustedReturnUri(link);
    if (!trusted || trusted->host().toLower() != hostOf(app_constants::kLoginCallback))
        throw AuthException(u(kUntrustedReturn));
    const Session session = co_await client().sessionFromUrl(*trusted);
    co_await saveSession(session);
    co_return session.user;
}

void DesktopAuthService::abandonBrowserSignIn()
{
    g_browser.abandonedUpTo = g_browser.latest;
    g_browser.outstanding = false;
}

void DesktopAuthService::setWorkspaceOpen(bool open)
{
    g_workspaceOpen = open;
}

QCoro::Task<> DesktopAuthService::attachOAuthCallbackHandler(std::function<void(QString)> onError,
                                                             std::function<void(BackendUser)> onUser)
{
    host_channels::channel(app_constants::kAuthCallbackChannel)
        .setHandler([onError, onUser](const engine::MethodCall &call, engine::MethodResponder responder) {
            if (call.method != QLatin1String("authCallback")) {
                responder.success();
                return;
            }
            const QString link = call.arguments.isString() ? call.arguments.toString() : QString();
            if (link.isEmpty()) {
                onError(u(kEmptyPushedLink));
                responder.success();
                return;
            }
            // Each pushed link is handled on its own; the host does not wait for the answer. The host also keeps
            // it in its queue, so the drain skips it once.
            g_pushedLinks << link;
            handleDeepLink(link, onError, onUser).then([responder]() mutable { responder.success(); });
        });
    const auto result =
        co_await host_channels::channel(app_constants::kAuthCallbackChannel).invoke(u("takePendingAuthCallbackUrls"));
    throwIfHostError(result);
    for (const engine::Value &item : result.value().toList()) {
        const QString link = item.toString();
        if (g_pushedLinks.removeOne(link))
            continue;
        co_await handleDeepLink(link, onError, onUser);
    }
    g_pushedLinks.clear();
}

QCoro::Task<> DesktopAuthService::handleDeepLink(QString link, std::function<void(QString)> onError,
                                                 std::function<void(BackendUser)> onUser)
{
    const std::optional<QUrl> trusted = parseTrustedReturnUri(link);
    if (!trusted) {
        onError(u(kUntrustedReturn));
        co_return;
    }
    if (isPaymentReturn(*trusted)) {
        Q_EMIT paymentReturnStream()->paymentReturned();
        co_return;
    }
    // A sign-in return nobody here asked for (a web page can open any deep link) must not sign the user into
    // another account: only while this app waits for a browser sign-in and no workspace is open.
    if (!g_browser.outstanding || g_workspaceOpen) {
        onError(u(kUntrustedReturn));
        co_return;
    }
    std::optional<QString> failure;
    try {
        const Session session = co_await client().sessionFromUrl(*trusted);
        co_await saveSession(session);
        onUser(session.user);
        co_return;
    } catch (const BackendError &e) {
        failure = e.isAuthError() ? e.message() : u(kSessionConversionFailed);
    } catch (const AuthException &e) {
        failure = e.message();
    } catch (...) {
        failure = u(kSessionConversionFailed);
    }
    onError(*failure);
}

// --- E-mail sign-in, sign-up, password reset --------------------------------------------------------------

QCoro::Task<AuthResponse> DesktopAuthService::signInWithEmail(QString email, QString password)
{
    const AuthResponse answer = co_await client().signInWithPassword(email, password);
    if (answer.session)
        co_await saveSession(*answer.session);
    if (answer.user)
        co_await cancelAccountDeletionIfPending();
    co_return answer;
}

QCoro::Task<> DesktopAuthService::cancelAccountDeletionIfPending()
{
    if (!client().currentSession())
        co_return;
    try {
        (void)co_await client().rpc(u("cancel_account_deletion"));
    } catch (...) {
        // A pending deletion that could not be withdrawn now is withdrawn at the next password sign-in.
    }
}

QString DesktopAuthService::confirmationLinkTarget()
{
    return Settings::current().functionsUrl + QStringLiteral("/functions/v1/confirm-email");
}

QString DesktopAuthService::signupErrorMessage(const QString &backendMessage)
{
    const QString lower = backendMessage.toLower();
    if (lower.contains(QLatin1String("already")) || lower.contains(QLatin1String("registered")))
        return QStringLiteral("이미 가입된 이메일입니다.");
    if (lower.contains(QLatin1String("password")))
        return QStringLiteral("비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다.");
    return QStringLiteral("가입에 실패했습니다. 잠시 후 다시 시도해주세요.");
}

QCoro::Task<PasswordResetResult> DesktopAuthService::signUpWithEmail(QString email, bool marketingOptIn,
                                                                    QString password)
{
    json::Json data = json::Json::object();
    data["marketing_opt_in"] = marketingOptIn;
    // The sign-up runs on a client of its own. A backend that confirms addresses at once answers with a session
    // for the new account, and the client receiving it makes it current: on the shared client that would replace,
    // and save over, the session the app holds. This client is signed out and dropped instead; its sign-out
    // failing leaves the account made all the same.
    auto own = std::make_unique<BackendClient>(client().baseUrl(), client().anonKey());
    try {
        const AuthResponse answer = co_await own->signUp(email.trimmed(), password, data, confirmationLinkTarget());
        if (answer.session) {
            try {
                co_await own->signOut();
            } catch (...) {
            }
        }
        co_return PasswordResetResult{true, std::nullopt};
    } catch (const BackendError &e) {
        if (e.isAuthError())
            co_return PasswordResetResult{false, signupErrorMessage(e.message())};
    } catch (...) {
    }
    co_return PasswordResetResult{false, u(kSignupFailed)};
}

QCoro::Task<PasswordResetResult> DesktopAuthService::resendSignupConfirmation(QString email)
{
    try {
        co_await client().resend(u("signup"), email.trimmed(), confirmationLinkTarget());
        co_return PasswordResetResult{true, std::nullopt};
    } catch (...) {
    }
    co_return PasswordResetResult{false, u(kResendFailed)};
}

QCoro::Task<bool> DesktopAuthService::isEmailRegistered(QString email)
{
    try {
        json::Json params = json::Json::object();
        params["p_email"] = email.trimmed().toStdString();
        const json::Json answer = co_await client().rpc(u("check_email_registered"), params);
        co_return answer.is_object() && json::flagAt(answer, "exists");
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<PasswordResetResult> DesktopAuthService::requestPasswordResetCode(QString email)
{
    json::Json body = json::Json::object();
    body["action"] = "request";
    body["email"] = email.trimmed().toStdString();
    co_return co_await invokePasswordReset(body);
}

QCoro::Task<PasswordResetResult> DesktopAuthService::verifyPasswordResetCode(QString email, QString code)
{
    json::Json body = json::Json::object();
    body["action"] = "verify";
    body["email"] = email.trimmed().toStdString();
    body["code"] = code.trimmed().toStdString();
    co_return co_await invokePasswordReset(body);
}

QCoro::Task<PasswordResetResult> DesktopAuthService::confirmPasswordReset(QString email, QString code,
                                                                         QString newPassword)
{
    json::Json body = json::Json::object();
    body["action"] = "reset";
    body["email"] = email.trimmed().toStdString();
    body["code"] = code.trimmed().toStdString();
    body["password"] = newPassword.toStdString();
    co_return co_await invokePasswordReset(body);
}

QCoro::Task<PasswordResetResult> DesktopAuthService::invokePasswordReset(json::Json body)
{
    bool malformed = false;
    try {
        const json::Json answer = co_await client().invokeFunction(u("password-reset-code"), body);
        const json::Json object = json::object(answer);
        co_return PasswordResetResult{json::flagAt(object, "success"), json::optionalTextAt(object, "message")};
    } catch (const BackendError &e) {
        // The function answered, only not in JSON: a plain failure (the dialog words it), not a network trouble.
        if (e.kind() == BackendError::Kind::Malformed)
            malformed = true;
    } catch (...) {
    }
    if (malformed)
        co_return PasswordResetResult{false, std::nullopt};
    co_return PasswordResetResult{false, u(kResetNetworkFailed)};
}

// --- Profile ----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<json::Json>> DesktopAuthService::fetchUserProfile(BackendUser user)
{
    TableQuery query(u("user_profiles"));
    query.select(u("display_name, avatar_url, email")).eq(u("id"), user.id).limit(1);
    const json::Json rows = co_await client().select(query);
    if (!rows.is_array() || rows.empty() || !rows.front().is_object())
        co_return std::nullopt;
    co_return rows.front();
}

QCoro::Task<BackendUser> DesktopAuthService::updateProfile(std::optional<QString> avatarUrl, QString displayName)
{
    const std::optional<BackendUser> user = client().currentUser();
    if (!user)
        throw AuthException(u(kLoginRequired));
    const QString name = displayName.trimmed();
    const std::optional<QString> avatar =
        avatarUrl && !avatarUrl->trimmed().isEmpty() ? std::optional<QString>(avatarUrl->trimmed()) : std::nullopt;

    json::Json params = json::Json::object();
    params["p_email"] = user->email.toStdString();
    params["p_display_name"] = name.toStdString();
    if (avatar)
        params["p_avatar_url"] = avatar->toStdString();
    (void)co_await client().rpc(u("upsert_user_profile"), params);

    try {
        json::Json metadata = user->userMetadata.is_object() ? user->userMetadata : json::Json::object();
        metadata["display_name"] = name.toStdString();
        metadata["full_name"] = name.toStdString();
        metadata["name"] = name.toStdString();
        if (avatar) {
            metadata["avatar_url"] = avatar->toStdString();
            metadata["picture"] = avatar->toStdString();
            metadata["profile_image_url"] = avatar->toStdString();
        }
        json::Json attributes = json::Json::object();
        attributes["data"] = metadata;
        const BackendUser updated = co_await client().updateUser(attributes);
        co_return updated;
    } catch (...) {
        // The profile row is stored; the metadata catches up at the next save.
    }
    co_return client().currentUser().value_or(*user);
}

QCoro::Task<std::optional<QString>> DesktopAuthService::pickAndUploadAvatar()
{
    const std::optional<BackendUser> user = client().currentUser();
    if (!user)
        throw AuthException(u(kLoginRequired));
    const auto result =
        co_await host_channels::channel(app_constants::kProfileImageChannel).invoke(u("pickProfileImage"));
    throwIfHostError(result);
    if (result.value().isNull())
        co_return std::nullopt;
    const engine::ValueMap picked = result.value().toMap();
    const engine::Value bytesValue = picked.value(u("bytes"));
    const QByteArray bytes = bytesValue.toBytes();
    if (!bytesValue.isBytes() || bytes.isEmpty())
        throw AuthException(u(kAvatarUnreadable));
    if (bytes.size() > kAvatarLimit)
        throw AuthException(u(kAvatarTooLarge));
    const engine::Value typeValue = picked.value(u("contentType"));
    const QString contentType = typeValue.isString() ? typeValue.toString() : u("image/jpeg");
    const bool png = contentType == QLatin1String("image/png");
    const QString path = user->id + u("/avatar_") + QString::number(Clock::instance().nowMs()) +
                         (png ? u(".png") : u(".jpg"));
    (void)co_await client().uploadObject(u("avatars"), path, bytes, contentType, true);
    co_return client().publicObjectUrl(u("avatars"), path).toString();
}

QCoro::Task<bool> DesktopAuthService::requestAccountDeletion()
{
    (void)co_await ensureFreshSession();
    if (!client().currentSession())
        co_return false;
    (void)co_await client().rpc(u("request_account_deletion"));
    co_return true;
}

#include "DesktopAuthService.moc"
