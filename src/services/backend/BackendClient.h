#pragma once

#include "core/AppConstants.h"
#include "services/backend/AuthResponse.h"
#include "services/backend/BackendError.h"
#include "services/backend/BackendTransport.h"
#include "services/backend/Session.h"
#include "services/backend/TableQuery.h"
#include "services/backend/TableRows.h"
#include "services/backend/TransferOptions.h"

#include <QCoroTask>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class ClockTimer;
class QNetworkAccessManager;
class RealtimeClient;

// The client for the hosted backend (a Supabase project): GoTrue auth under /auth/v1, PostgREST under /rest/v1,
// hosted functions under /functions/v1, object storage under /storage/v1 and realtime under /realtime/v1. It
// speaks their public wire protocol, so the devbackend and a real project are interchangeable.
//
// Errors: every asynchronous operation either completes with its value or throws a BackendError out of its
// QCoro::Task (co_await rethrows it); see BackendError for the kinds. Nothing else is thrown, and every request
// ends within its time limit (30 s unless the call sets one), measured by the Clock.
//
// Headers: `apikey` carries the anonymous key on every request; `Authorization: Bearer` carries the current
// session's access token (else the anonymous key) on the table, procedure, function, storage, /user and /logout
// requests. The token grants, sign-up and resend carry the anonymous key, since the token being replaced may
// already be dead.
//
// Sessions: the client keeps one current session and renews it on its own (a Clock timer before it expires, see
// renewalDelay, retried with a back-off while the network is down or a renewed token is dead on arrival). Every
// change of the current session is announced through authStateChanged; refresh tokens are single-use, so the app must save the session it carries each
// time, or the saved copy holds a spent token.
//
// One instance serves the whole app; tests make their own with their own base address and network manager.
// The object must live on the thread that uses it; it must outlive the tasks it handed out only as far as they
// resume into it (a task that resumes after the client is gone throws Network).
class BackendClient : public QObject
{
    Q_OBJECT
public:
    enum class AuthEvent { SignedIn, TokenRefreshed, UserUpdated, SignedOut };
    Q_ENUM(AuthEvent)

    static constexpr std::chrono::milliseconds kDefaultTimeout = app_constants::kDefaultRequestTimeout;
    /// The automatic renewal runs this long before the session's expiry, or a quarter of its lifetime before
    /// when that is shorter, timed by the lifetime the backend gave (expires_in) from the moment it came.
    static constexpr std::chrono::seconds kRefreshLead{60};
    /// Scheduled renewals never follow each other closer than this, whatever the lifetime or the clocks say.
    static constexpr std::chrono::milliseconds kMinRenewalGap{10'000};

    /// When the renewal of session runs, from nowMs: issuedMs is when its token answer came (absent for a saved
    /// session); negative when the session has no expiry to renew before.
    [[nodiscard]] static std::chrono::milliseconds renewalDelay(const Session &session, std::optional<qint64> issuedMs,
                                                                qint64 nowMs);
    /// Automatic renewals that failed in a row and are being tried again (0 after one succeeded).
    [[nodiscard]] int renewalFailures() const { return m_renewalFailures; }

    /// baseUrl without a trailing slash ("https://xyz.supabase.co"). network may be null (the client makes its
    /// own); a given one is not owned and must outlive the client.
    BackendClient(QString baseUrl, QString anonKey, QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~BackendClient() override;

    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] QString authUrl() const { return m_baseUrl + QStringLiteral("/auth/v1"); }
    [[nodiscard]] QString anonKey() const { return m_anonKey; }
    [[nodiscard]] const std::optional<Session> &currentSession() const { return m_session; }
    [[nodiscard]] std::optional<BackendUser> currentUser() const;
    /// The bearer token requests carry now: the session's access token, else the anonymous key.
    [[nodiscard]] QString bearerToken() const;
    /// The overall limit of requests that set none of their own.
    void setDefaultTimeout(std::chrono::milliseconds limit) { m_defaultTimeout = limit; }

    // --- Auth ---------------------------------------------------------------------------------------------
    /// POST /token?grant_type=password. A session in the answer becomes current (SignedIn).
    [[nodiscard]] QCoro::Task<AuthResponse> signInWithPassword(QString email, QString password);
    /// POST /signup?redirect_to=emailRedirectTo with {email, password, data}. Without e-mail confirmation the
    /// answer carries a session, which becomes current; otherwise only the new user.
    [[nodiscard]] QCoro::Task<AuthResponse> signUp(QString email, QString password,
                                                   json::Json data = json::Json::object(),
                                                   QString emailRedirectTo = {});
    /// POST /resend?redirect_to=emailRedirectTo with {email, type} ("signup" sends the confirmation e-mail again).
    [[nodiscard]] QCoro::Task<> resend(QString type, QString email, QString emailRedirectTo = {});
    /// POST /token?grant_type=refresh_token with refreshToken (default: the current session's). Calls that
    /// overlap with one for the same token share its single request and its outcome. The new session becomes
    /// current (TokenRefreshed). A refusal of the token by the backend (isRefreshTokenRejected) ends the current
    /// session if it was that token's (SignedOut); a transport failure, a time-out or a 5xx keeps it.
    [[nodiscard]] QCoro::Task<AuthResponse> refreshSession(QString refreshToken = {});
    /// GET /user for accessToken (default: the current session's). An answer that is not a user record throws
    /// Auth "No user found.".
    [[nodiscard]] QCoro::Task<BackendUser> getUser(QString accessToken = {});
    /// PUT /user with attributes ({"email"}, {"password"}, {"data": metadata}); the answer becomes the current
    /// session's user (UserUpdated). Throws Auth without a session.
    [[nodiscard]] QCoro::Task<BackendUser> updateUser(json::Json attributes);
    /// Forgets the current session at once (SignedOut), then POST /logout?scope=local to end that one sign-in
    /// on the backend. Its 401, 403 and 404 mean the session is gone there already and are ignored; any other
    /// failure is thrown, with the local session cleared all the same. Renewals still running are discarded.
    [[nodiscard]] QCoro::Task<> signOut();
    /// The browser sign-in address of the implicit flow: <auth>/authorize?provider=..&redirect_to=.. followed by
    /// queryParams in their order, each form-encoded. No code challenge: the tokens come back in the fragment.
    [[nodiscard]] QUrl oauthSignInUrl(const QString &provider, const QString &redirectTo,
                                      const QList<QPair<QString, QString>> &queryParams = {}) const;
    /// The session in a browser sign-in's return address (implicit flow: the parameters are in the fragment,
    /// form-encoded). Fetches the user for its access token and makes the session current (SignedIn). Throws
    /// Auth with the backend's `error_description` (or `error`) when the return carries one, and with "No
    /// access_token detected.", "No expires_in detected.", "No refresh_token detected.", "No token_type
    /// detected." or "No user found."; the user request's own failure passes through.
    [[nodiscard]] QCoro::Task<Session> sessionFromUrl(QUrl url);
    /// Makes the saved session (Session::toJsonText) current (SignedIn); an expired one is renewed with its
    /// refresh token first. Throws Auth when the text is not a session or it expired without a refresh token.
    [[nodiscard]] QCoro::Task<AuthResponse> recoverSession(QString sessionJson);

    // --- Data ---------------------------------------------------------------------------------------------
    /// GET /rest/v1/<table>?<query>: the JSON array of rows, never more of them than the query's limit (rows
    /// past it are dropped undecoded).
    [[nodiscard]] QCoro::Task<json::Json> select(TableQuery query);
    /// The same read with the number of all matching rows when the query asks for an exact count (absent when
    /// the service did not count).
    [[nodiscard]] QCoro::Task<TableRows> selectWithCount(TableQuery query);
    /// POST /rest/v1/rpc/<name> with params as the JSON body: the procedure's JSON result (null when it
    /// returns nothing). timeout: this call's overall limit, default the client's.
    [[nodiscard]] QCoro::Task<json::Json> rpc(QString name, json::Json params = json::Json::object(),
                                              std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    /// POST /functions/v1/<name> with body as JSON (a null body sends none): the decoded JSON answer of a
    /// 200-299 status (null for 204 or another answer without content; an empty body labelled JSON is
    /// Malformed). Any other status throws Http with status() and the decoded answer in body(), its `message`
    /// in message(). Limited as options say: by default the client's overall limit; a stallLimit alone bounds
    /// the time without progress instead (a body carrying a document on a slow line).
    [[nodiscard]] QCoro::Task<json::Json> invokeFunction(QString name, json::Json body = {},
                                                         TransferOptions options = {});
    /// The same call with the answer's body left undecoded, for one too large to decode on this thread (the
    /// caller decodes it elsewhere, within bounds): empty for an answer without content. Throws as invokeFunction
    /// does for the status and an empty body labelled JSON.
    [[nodiscard]] QCoro::Task<QByteArray> invokeFunctionUndecoded(QString name, json::Json body = {},
                                                                  TransferOptions options = {});
    /// POST /storage/v1/object/<bucket>/<path> with the bytes, replacing an object already there when upsert.
    /// Gives the stored object's key ("bucket/path").
    [[nodiscard]] QCoro::Task<QString> uploadObject(QString bucket, QString path, QByteArray data, QString contentType,
                                                    bool upsert = true,
                                                    std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    /// The same upload limited as options say: a stallLimit alone bounds the time without progress instead of
    /// the whole upload (a picture or a recording on a slow line). options.maxBytes does not apply.
    [[nodiscard]] QCoro::Task<QString> uploadObject(QString bucket, QString path, QByteArray data, QString contentType,
                                                    bool upsert, TransferOptions options);
    /// <base>/storage/v1/object/public/<bucket>/<path>, each path segment percent-encoded.
    [[nodiscard]] QUrl publicObjectUrl(const QString &bucket, const QString &path) const;
    /// GET /storage/v1/object/<bucket>/<path> as the signed-in user (an object of a private bucket): its bytes.
    /// A status outside 200-299 throws Http with the storage service's error.
    [[nodiscard]] QCoro::Task<QByteArray> downloadObject(QString bucket, QString path, TransferOptions options = {});
    /// downloadObject written to filePath as it arrives (atomically: the file appears only complete). Throws
    /// like downloadObject, and Network when the file cannot be written.
    [[nodiscard]] QCoro::Task<> downloadObjectToFile(QString bucket, QString path, QString filePath,
                                                     TransferOptions options = {});
    /// GET publicObjectUrl(bucket, path), without the user's token: the bytes of an object of a public bucket.
    [[nodiscard]] QCoro::Task<QByteArray> downloadPublicObject(QString bucket, QString path,
                                                               TransferOptions options = {});
    /// POST /storage/v1/object/sign/<bucket>/<path> {"expiresIn"}: an address that opens the object without any
    /// key for expiresIn seconds (a player or a browser can use it as it is).
    [[nodiscard]] QCoro::Task<QUrl> createSignedUrl(QString bucket, QString path, int expiresInSeconds);
    /// GET of any address outside the backend's own services (an audio file, a report preview, a picture) on the
    /// client's transport, with its limits: no API key and no token go along. A status outside 200-299 throws
    /// Http (area Storage) with the status and what the body says.
    [[nodiscard]] QCoro::Task<BackendTransport::Reply> fetch(QUrl url, TransferOptions options = {});
    /// fetch written to filePath as it arrives, atomically; Network when the file cannot be written.
    [[nodiscard]] QCoro::Task<> fetchToFile(QUrl url, QString filePath, TransferOptions options = {});
    /// The realtime connection (made on first use, connected while a channel is subscribed). It follows the
    /// session: each new access token is sent to every joined channel.
    [[nodiscard]] RealtimeClient *realtime();

Q_SIGNALS:
    /// The current session changed; session is the new one (nullopt for SignedOut). Save it.
    void authStateChanged(BackendClient::AuthEvent event, const std::optional<Session> &session);

private:
    struct RefreshFlight;

    [[nodiscard]] QCoro::Task<json::Json> authRequest(QByteArray method, QString path, json::Json body,
                                                      QString bearer, bool allowEmpty = false);
    [[nodiscard]] QCoro::Task<AuthResponse> runRefresh(QString refreshToken, std::shared_ptr<RefreshFlight> flight);
    [[nodiscard]] BackendTransport::Request makeRequest(QByteArray method, const QString &encodedUrl,
                                                        const QString &bearer, BackendError::Area area,
                                                        std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;
    static void setJsonBody(BackendTransport::Request &request, const json::Json &body);
    [[nodiscard]] BackendTransport::Request selectRequest(const TableQuery &query) const;
    [[nodiscard]] BackendTransport::Request rpcRequest(const QString &name, const json::Json &params,
                                                       std::optional<std::chrono::milliseconds> timeout) const;
    [[nodiscard]] BackendTransport::Request uploadRequest(const QString &bucket, const QString &path, QByteArray data,
                                                          const QString &contentType, bool upsert,
                                                          std::optional<std::chrono::milliseconds> timeout) const;
    [[nodiscard]] std::chrono::milliseconds limitOr(std::optional<std::chrono::milliseconds> limit) const;
    void applyTransferOptions(BackendTransport::Request &request, const TransferOptions &options,
                              qint64 defaultMaxBytes = BackendTransport::kMemoryDownloadLimit) const;
    [[nodiscard]] BackendTransport::Request objectDownloadRequest(const QString &bucket, const QString &path) const;
    [[nodiscard]] BackendTransport::Request outsideRequest(QUrl url) const;
    [[nodiscard]] QCoro::Task<> sendToFile(BackendTransport::Request request, QString filePath);
    [[nodiscard]] Session sessionFromTokenAnswer(const json::Json &answer) const;
    void setSession(Session session, AuthEvent event, bool justIssued = false);
    void clearSession();
    void scheduleRenewal();
    void scheduleRenewalIn(std::chrono::milliseconds delay);
    void scheduleRetry();
    [[nodiscard]] QCoro::Task<> runRenewal(QString refreshToken);

    QString m_baseUrl;
    QString m_anonKey;
    QPointer<QNetworkAccessManager> m_network;
    std::optional<Session> m_session;
    // Raised by every sign-out, so a renewal that was on its way when the user signed out cannot bring the old
    // session back.
    quint64 m_signOutCount = 0;
    std::shared_ptr<RefreshFlight> m_refreshFlight;
    std::unique_ptr<ClockTimer> m_renewalTimer;
    std::optional<QCoro::Task<>> m_renewalTask;
    int m_renewalFailures = 0;
    std::optional<qint64> m_sessionIssuedMs; // when the current session's token answer came, by the Clock
    std::chrono::milliseconds m_defaultTimeout = kDefaultTimeout;
    RealtimeClient *m_realtime = nullptr;
};
