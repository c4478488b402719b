/*
 * Talks to the backend over HTTP for sign-in, table reads, procedures, functions and stored files,
 * and keeps the signed-in session renewed. A call builds a Request, awaits
 * BackendTransport::send() and decodes the reply or throws a BackendError. Data requests take
 * their token from m_session; setSession() and clearSession() change it together with the renewal
 * timer and the realtime client's token, then emit authStateChanged. Renewals started by the timer
 * and by callers meet in refreshSession(), where those with the same token share one request. A
 * coroutine that uses members after a wait must first check that the client still exists.
 */
#include "services/backend/BackendClient.h"

#include "core/Clock.h"
#include "services/backend/BackendTransport.h"
#include "services/backend/PiecewiseFileWriter.h"
#include "services/backend/RealtimeClient.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QStringList>

#include <algorithm>
#include <array>

namespace backend_detail {

// Wakes the callers that joined a renewal already on its way.
class FlightNotifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // Carries no outcome: whoever is woken reads it from the flight it holds.
    void finished();
};

} // namespace backend_detail

// One renewal request, shared by those who ask with the same token. The request's coroutine and
// each waiter hold it by shared_ptr, so it stays valid after the client drops its own reference or
// is destroyed.
struct BackendClient::RefreshFlight
{
    QString refreshToken;
    // Set before the signal is emitted. A caller has to look here before waiting, because a signal
    // that has already gone out would not wake it.
    bool finished = false;
    // Once finished is true, either this or error is set, not both: runRefresh() fills the result
    // as the last step of its try block.
    std::optional<AuthResponse> result;
    std::exception_ptr error;
    backend_detail::FlightNotifier notifier;
};

namespace {

using Area = BackendError::Area;
using Kind = BackendError::Kind;

// Waits between automatic renewals that failed for want of a network; the last one repeats.
constexpr std::array<std::chrono::milliseconds, 4> kRenewalRetry{std::chrono::seconds(5), std::chrono::seconds(10),
                                                                 std::chrono::seconds(30), std::chrono::seconds(60)};

// The error for a coroutine that wakes to find its client destroyed. After the check that leads
// here no member may be touched, so the text is a constant and the area comes from the caller.
BackendError gone(Area area)
{
    return BackendError(Kind::Network, area, QString::fromLatin1("The backend client was shut down."));
}

json::Json credentials(const QString &email, const QString &password)
{
    return {{"email", json::str(email)}, {"password", json::str(password)}};
}

json::Json signUpBody(const QString &email, const QString &password, const json::Json &data)
{
    json::Json body = credentials(email, password);
    // Null, a list or a plain value is replaced by {}, so the "data" field is an object in every
    // sign-up.
    body["data"] = data.is_object() ? data : json::Json::object();
    return body;
}

json::Json resendBody(const QString &type, const QString &email)
{
    return {{"email", json::str(email)}, {"type", json::str(type)}};
}

json::Json refreshBody(const QString &refreshToken)
{
    return {{"refresh_token", json::str(refreshToken)}};
}

QString withRedirect(const char *path, const QString &redirectTo)
{
    QString out = QString::fromLatin1(path);
    if (!redirectTo.isEmpty())
        out += QStringLiteral("?redirect_to=") + QString::fromLatin1(QUrl::toPercentEncoding(redirectTo));
    return out;
}

// Escapes separators such as '/', '&', '=' and '+' too, so the text stays a single path segment or
// query value. A whole path has to go through encodedPath() instead, or its slashes would become
// %2F.
QString encodedParameter(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Form decoding of an address's fragment or query: '+' stands for a space (the backend writes
// error_description that way) and %XX for a byte.
QList<QPair<QString, QString>> formParameters(const QString &encoded)
{
    QList<QPair<QString, QString>> out;
    for (const QString &item : encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // The split is at the first '=', so a value may contain more of them: "token=ab==" gives
        // "ab==". An item without '=' becomes a key with an empty value.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        QString key = eq < 0 ? item : item.left(eq);
        QString value = eq < 0 ? QString() : item.mid(eq + 1);
        // Has to come before the percent decoding: "a%2Bb+c" then gives "a+b c", whereas the other
        // order would turn the escaped plus into a space as well.
        key.replace(QLatin1Char('+'), QLatin1Char(' '));
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        out.append({QUrl::fromPercentEncoding(key.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return out;
}

// The first match wins, so the order in which lists are joined decides between duplicates. A
// parameter that is present but empty gives an empty string, a missing one nullopt.
std::optional<QString> parameter(const QList<QPair<QString, QString>> &parameters, const QString &name)
{
    for (const auto &[key, value] : parameters)
        if (key == name)
            return value;
    return std::nullopt;
}

// A path below a service whose segments come from callers: each is escaped, the separators stay.
QString encodedPath(const QString &path)
{
    // Empty segments are dropped, so leading, trailing and doubled slashes vanish: "/a b//c.wav"
    // becomes "a%20b/c.wav".
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &segment : segments)
        segment = encodedParameter(segment);
    return segments.join(QLatin1Char('/'));
}

} // namespace

// A network manager passed in stays the caller's and has to outlive the requests sent through it;
// one made here is a child of the client and is deleted with it.
BackendClient::BackendClient(QString baseUrl, QString anonKey, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_anonKey(std::move(anonKey)),
      m_network(network ? network : new QNetworkAccessManager(this))
{
    // The service paths are appended with a leading slash, so a base that kept its own would give
    // "//rest/v1/".
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

BackendClient::~BackendClient() = default;

std::optional<BackendUser> BackendClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

// Read when a request is built: one already on its way keeps the token it started with, even if
// the session is renewed or ended meanwhile. Signed out, requests go out under the anonymous key.
QString BackendClient::bearerToken() const
{
    return m_session ? m_session->accessToken : m_anonKey;
}

std::chrono::milliseconds BackendClient::limitOr(std::optional<std::chrono::milliseconds> limit) const
{
    return limit.value_or(m_defaultTimeout);
}

// The address must arrive fully escaped, because strict parsing gives an invalid URL for a
// malformed one instead of repairing it. The "apikey" header carries the anonymous key whoever is
// signed in; the bearer alone tells the user apart.
BackendTransport::Request BackendClient::makeRequest(QByteArray method, const QString &encodedUrl, const QString &bearer,
                                                     BackendError::Area area,
                                                     std::optional<std::chrono::milliseconds> timeout) const
{
    BackendTransport::Request request;
    request.method = std::move(method);
    request.url = QUrl::fromEncoded(encodedUrl.toUtf8(), QUrl::StrictMode);
    request.headers = {
        {"apikey", m_anonKey.toUtf8()},
        {"Authorization", "Bearer " + bearer.toUtf8()},
        {"Accept", "application/json"},
    };
    request.timeout = limitOr(timeout);
    request.area = area;
    // Table reads, procedures and functions carry the AI results and note lists; the rest are small.
    request.maxBodyBytes = area == Area::Rest || area == Area::Functions ? BackendTransport::kDataAnswerLimit
                                                                         : BackendTransport::kSmallAnswerLimit;
    return request;
}

// Null means no body and no Content-Type, as for reading the user or signing out. An empty object
// is a body and is sent as {}.
void BackendClient::setJsonBody(BackendTransport::Request &request, const json::Json &body)
{
    if (body.is_null())
        return;
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    request.body = json::dump(body);
}

// The arguments are taken by value because they must survive the wait in the coroutine's frame. No
// member is read after the wait, so checking that the client still exists is left to the callers
// that go on to use it.
QCoro::Task<json::Json> BackendClient::authRequest(QByteArray method, QString path, json::Json body, QString bearer,
                                                   bool allowEmpty)
{
    BackendTransport::Request request = makeRequest(std::move(method), authUrl() + path, bearer, Area::Auth);
    setJsonBody(request, body);
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    co_return BackendTransport::decodeJson(
        reply, Area::Auth, allowEmpty ? BackendTransport::EmptyBody::Allowed : BackendTransport::EmptyBody::Refused);
}

// Turns an answer without a readable session into a Malformed error, so callers reach setSession()
// with a complete session or not at all.
Session BackendClient::sessionFromTokenAnswer(const json::Json &answer) const
{
    std::optional<Session> session = Session::fromTokenAnswer(answer, Clock::instance().nowMs());
    if (!session)
        throw BackendError(Kind::Malformed, Area::Auth, QString::fromLatin1("The backend's token answer is not a session."));
    return std::move(*session);
}

// Makes a whole session current, replacing the one before. justIssued tells that the backend gave
// it a moment ago, so its lifetime can be counted from now; for a saved session that moment is
// unknown and the renewal falls back on expiresAt.
void BackendClient::setSession(Session session, AuthEvent event, bool justIssued)
{
    m_session = std::move(session);
    m_sessionIssuedMs = justIssued ? std::optional<qint64>(Clock::instance().nowMs()) : std::nullopt;
    // A new session starts the retry waits from the shortest again. runRefresh() puts the old
    // count back when the session it received is already dead.
    m_renewalFailures = 0;
    scheduleRenewal();
    if (m_realtime)
        m_realtime->setAccessToken(m_session->accessToken);
    // Emitted last, when the session, the timer and the realtime token agree, since a directly
    // connected listener may call back into the client at once.
    Q_EMIT authStateChanged(event, m_session);
}

// Ends the session on this side, with no request to the backend. Without a session it does
// nothing, so SignedOut is not announced a second time for the same sign-out.
void BackendClient::clearSession()
{
    if (!m_session)
        return;
    m_session.reset();
    m_renewalTimer.reset();
    // Drops the client's reference alone. The request runs on with its own and still wakes its
    // waiters, while a later refreshSession() no longer joins it.
    m_refreshFlight.reset();
    if (m_realtime)
        m_realtime->setAccessToken(m_anonKey);
    Q_EMIT authStateChanged(AuthEvent::SignedOut, std::nullopt);
}

// Returns the wait until the session should be renewed, or -1 when neither a usable lifetime nor
// an expiry is known. Session times are in seconds, the calculation is in milliseconds.
std::chrono::milliseconds BackendClient::renewalDelay(const Session &session, std::optional<qint64> issuedMs, qint64 nowMs)
{
    using std::chrono::milliseconds;
    // Timed by the lifetime the backend gave (expires_in) from the moment the answer came, so a client clock
    // that differs from the server's does not move the renewal; a saved session has only its expires_at.
    std::optional<qint64> dueMs;
    qint64 lifetimeMs = session.expiresIn * 1000;
    if (issuedMs && session.expiresIn > 0) {
        dueMs = *issuedMs + lifetimeMs;
    } else if (session.expiresAt) {
        dueMs = *session.expiresAt * 1000;
        // With no lifetime saved, the time left stands in for it. For expiresAt 1000 and a clock
        // at 900,000 ms, 100,000 ms are left, the margin is a quarter of that, and the renewal is
        // due in 75,000 ms.
        if (lifetimeMs <= 0)
            lifetimeMs = *dueMs - nowMs;
    }
    if (!dueMs)
        return milliseconds(-1);
    // A minute ahead of a long lifetime, a quarter of a short one: a 60 s token renews after 45 s, not at once.
    const qint64 margin = std::clamp<qint64>(lifetimeMs / 4, 0, milliseconds(kRefreshLead).count());
    // An expiry already past makes the lifetime negative at worst, which the clamp turns into no
    // margin, and the difference negative too, which is raised to kMinRenewalGap. The -1 for an
    // unknown expiry has been returned before this floor applies.
    return std::max(kMinRenewalGap, milliseconds(*dueMs - margin - nowMs));
}

// The old timer goes first, so a session that cannot be renewed, having no refresh token or no
// known expiry, does not inherit the timer of the session before it.
void BackendClient::scheduleRenewal()
{
    m_renewalTimer.reset();
    if (!m_session || m_session->refreshToken.isEmpty())
        return;
    const std::chrono::milliseconds delay = renewalDelay(*m_session, m_sessionIssuedMs, Clock::instance().nowMs());
    if (delay.count() >= 0)
        scheduleRenewalIn(delay);
}

void BackendClient::scheduleRenewalIn(std::chrono::milliseconds delay)
{
    // The refresh token is read when the timer fires, not when it is set, so the renewal uses the
    // session current at that moment and does nothing after a sign-out.
    m_renewalTimer = Clock::instance().startTimer(delay, false, this, [this]() {
        if (m_session && !m_session->refreshToken.isEmpty())
            m_renewalTask.emplace(runRenewal(m_session->refreshToken));
    });
}

// The timer's renewal. It goes through refreshSession() and so joins a request a caller has
// already started with the same token. On success nothing is left to do here: setSession() has
// timed the next renewal. A session that arrived dead with a new refresh token fails the token
// comparison below, which keeps its retry, already set by runRefresh(), from being set twice.
QCoro::Task<> BackendClient::runRenewal(QString refreshToken)
{
    QPointer self = this;
    try {
        co_await refreshSession(refreshToken);
    } catch (const BackendError &error) {
        // A refused token has already ended the session; anything else is the network's fault, so try again
        // later with the same token while the session is still this one.
        if (!self || error.isRefreshTokenRejected() || !m_session || m_session->refreshToken != refreshToken)
            co_return;
        scheduleRetry();
    }
}

// Consecutive failures wait 5, 10, 30 and then 60 seconds: a count of 0 picks the first entry, a
// count of 3 or more the last. setSession() sets the count back to 0.
void BackendClient::scheduleRetry()
{
    const auto index = std::min<size_t>(size_t(m_renewalFailures), kRenewalRetry.size() - 1);
    ++m_renewalFailures;
    scheduleRenewalIn(kRenewalRetry[index]);
}

// --- Auth ---------------------------------------------------------------------------------------------------

QCoro::Task<AuthResponse> BackendClient::signInWithPassword(QString email, QString password)
{
    // A QPointer turns null when the client is destroyed, which can happen during the wait below.
    // Calling setSession() without this check would write to freed memory.
    QPointer self = this;
    // Sent with the anonymous key even while someone is signed in. A refused sign-in throws here,
    // before setSession(), and leaves the earlier session in place.
    const json::Json answer = co_await authRequest("POST", QString::fromLatin1("/token?grant_type=password"),
                                                   credentials(email, password), m_anonKey);
    if (!self)
        throw gone(Area::Auth);
    Session session = sessionFromTokenAnswer(answer);
    setSession(session, AuthEvent::SignedIn, true);
    co_return AuthResponse{session, session.user};
}

QCoro::Task<AuthResponse> BackendClient::signUp(QString email, QString password, json::Json data,
                                                QString emailRedirectTo)
{
    QPointer self = this;
    const json::Json answer = co_await authRequest("POST", withRedirect("/signup", emailRedirectTo),
                                                   signUpBody(email, password, data), m_anonKey);
    if (!self)
        throw gone(Area::Auth);

    AuthResponse response;
    // An access token in the answer is what tells a finished sign-up from one that still waits for
    // confirmation. In the second case the current session is left alone and nothing is announced.
    if (answer.is_object() && answer.contains("access_token")) {
        Session session = sessionFromTokenAnswer(answer);
        setSession(session, AuthEvent::SignedIn, true);
        response.user = session.user;
        response.session = std::move(session);
    } else {
        // With e-mail confirmation on, the answer is the new user itself.
        response.user = BackendUser::fromJson(answer);
        // The user may also be wrapped in a "user" field. If neither form can be read, the
        // response comes back with both parts empty and no error is thrown.
        if (!response.user)
            response.user = BackendUser::fromJson(json::at(answer, "user"));
    }
    co_return response;
}

QCoro::Task<> BackendClient::resend(QString type, QString email, QString emailRedirectTo)
{
    // An empty answer counts as success here, hence the last argument; the current session plays
    // no part.
    co_await authRequest("POST", withRedirect("/resend", emailRedirectTo), resendBody(type, email), m_anonKey, true);
}

QCoro::Task<AuthResponse> BackendClient::refreshSession(QString refreshToken)
{
    // An empty argument stands for the current session's token. A token given explicitly is used
    // as it is, even when it belongs to no current session.
    if (refreshToken.isEmpty() && m_session)
        refreshToken = m_session->refreshToken;
    if (refreshToken.isEmpty())
        throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("Auth session missing!"));

    if (m_refreshFlight && m_refreshFlight->refreshToken == refreshToken) {
        // The token is single-use: a second request with it would be refused, so wait for the one on its way.
        std::shared_ptr<RefreshFlight> flight = m_refreshFlight;
        // The local shared_ptr keeps the notifier alive during the wait, even if the client lets
        // go of the flight or is destroyed.
        if (!flight->finished)
            co_await qCoro(&flight->notifier, &backend_detail::FlightNotifier::finished);
        // Each waiter gets the same error as the caller who started the request.
        if (flight->error)
            std::rethrow_exception(flight->error);
        // A copy: QCoro moves from an lvalue handed to co_return, and the other callers read the same result.
        co_return AuthResponse(*flight->result);
    }

    auto flight = std::make_shared<RefreshFlight>();
    flight->refreshToken = refreshToken;
    // Registered before the request starts. Nothing suspends between the check above and this
    // line, so a second caller with the same token finds the flight instead of sending the token
    // again.
    m_refreshFlight = flight;
    co_return co_await runRefresh(std::move(refreshToken), flight);
}

// Sends the one request of a flight, makes the answer the current session and settles the flight.
// Failures are stored rather than thrown at once, so that on success and on a BackendError alike
// the flight is released, marked finished and signalled, in that order, before this caller gets
// its own result or error.
QCoro::Task<AuthResponse> BackendClient::runRefresh(QString refreshToken, std::shared_ptr<RefreshFlight> flight)
{
    QPointer self = this;
    // signOut() raises the count. If it was 2 at the start and is 3 when the answer comes, the
    // user has signed out meanwhile, and storing the answer would sign them in again.
    const quint64 signOutCount = m_signOutCount;
    try {
        const json::Json answer =
            co_await authRequest("POST", QString::fromLatin1("/token?grant_type=refresh_token"),
                                 refreshBody(refreshToken), m_anonKey);
        // Thrown inside the try block on purpose: the callers that joined still have to be woken
        // when the client is gone.
        if (!self)
            throw gone(Area::Auth);
        if (m_signOutCount != signOutCount)
            throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("Signed out while the session was renewed."));
        Session session = sessionFromTokenAnswer(answer);
        // The refresh token was spent, so the new session is kept whatever its access token says; one that is
        // dead on arrival (a broken server, a clock far ahead) is a failure, retried with the back-off.
        const std::optional<json::Json> exp = session.accessTokenClaim("exp");
        // The claim is in seconds and the clock in milliseconds: an exp of 1000 counts as dead
        // once the clock reads 1,000,000. A token without a numeric exp is judged by expiresIn
        // alone.
        const bool deadOnArrival = session.expiresIn <= 0
                                   || (exp && exp->is_number() && exp->get<double>() * 1000 <= double(Clock::instance().nowMs()));
        // setSession() sets the count to 0, which would make a server that keeps issuing dead
        // tokens be asked again every 5 seconds. With 2 failures restored, the next wait is 30
        // seconds and the count goes to 3.
        const int failures = m_renewalFailures;
        setSession(session, AuthEvent::TokenRefreshed, true);
        if (deadOnArrival) {
            m_renewalFailures = failures;
            // Replaces the timer setSession() has just started; the retry uses the new refresh
            // token, as the old one is spent.
            scheduleRetry();
            throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("The renewed session had already expired."));
        }
        flight->result = AuthResponse{session, session.user};
    } catch (const BackendError &error) {
        // A refusal ends the session only if the refused token is still the current one. After
        // another sign-in during the request the newer session stays.
        if (self && error.isRefreshTokenRejected() && m_session && m_session->refreshToken == refreshToken)
            clearSession();
        flight->error = std::current_exception();
    }
    // Another renewal may have taken the place meanwhile, so only this flight is removed. That
    // happens before the signal, so a woken caller that asks again starts a new request instead of
    // joining this finished one.
    if (self && m_refreshFlight == flight)
        m_refreshFlight.reset();
    flight->finished = true;
    Q_EMIT flight->notifier.finished();
    if (flight->error)
        std::rethrow_exception(flight->error);
    co_return AuthResponse(*flight->result);
}

QCoro::Task<BackendUser> BackendClient::getUser(QString accessToken)
{
    // A token passed in has priority, which lets sessionFromUrl() ask about a session that is not
    // current yet. The answer is returned and m_session stays as it was.
    if (accessToken.isEmpty() && m_session)
        accessToken = m_session->accessToken;
    if (accessToken.isEmpty())
        throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("Auth session missing!"));
    const json::Json answer = co_await authRequest("GET", QString::fromLatin1("/user"), json::Json(), accessToken);
    std::optional<BackendUser> user = BackendUser::fromJson(answer);
    if (!user)
        throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("No user found."));
    co_return std::move(*user);
}

QCoro::Task<BackendUser> BackendClient::updateUser(json::Json attributes)
{
    QPointer self = this;
    if (!m_session)
        throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("Auth session missing!"));
    // Copied because m_session may be replaced during the wait; the copy is also what the session
    // is compared with afterwards.
    const QString accessToken = m_session->accessToken;
    const json::Json answer = co_await authRequest("PUT", QString::fromLatin1("/user"), std::move(attributes), accessToken);
    if (!self)
        throw gone(Area::Auth);
    std::optional<BackendUser> user = BackendUser::fromJson(answer);
    if (!user)
        throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("No user found."));
    // Only the session the change was made for takes the new record; a sign-out or another sign-in on the way
    // keeps what it set.
    if (m_session && m_session->accessToken == accessToken) {
        // The tokens are unchanged, so setSession() is not used: it would forget or restart the
        // measured lifetime and reset the retry count. The user record is swapped and UserUpdated
        // announced.
        Session session = *m_session;
        session.user = *user;
        m_session = session;
        Q_EMIT authStateChanged(AuthEvent::UserUpdated, m_session);
    }
    co_return std::move(*user);
}

QCoro::Task<> BackendClient::signOut()
{
    if (!m_session)
        co_return;
    // Taken before clearSession() discards it, since the backend needs the token to know which
    // session to end.
    const QString accessToken = m_session->accessToken;
    // The local sign-out comes before the request, so it holds even without a network. The count
    // is raised first, so a renewal still on its way drops its answer.
    ++m_signOutCount;
    clearSession();
    try {
        co_await authRequest("POST", QString::fromLatin1("/logout?scope=local"), json::Json(), accessToken, true);
    } catch (const BackendError &error) {
        // Gone on the backend already (expired, revoked, unknown): the sign-out has happened.
        const int status = error.status();
        // With 401, 403 or 404 the call succeeds. Other failures, such as a 500 or a lost
        // connection, reach the caller, although the session here has already been ended.
        if (error.kind() != Kind::Http || (status != 401 && status != 403 && status != 404))
            throw;
    }
}

// Builds the address for the browser and sends nothing. The extra parameters follow in the order
// given, with no check for duplicates; the answer comes back through the redirect, which
// sessionFromUrl() reads.
QUrl BackendClient::oauthSignInUrl(const QString &provider, const QString &redirectTo,
                                   const QList<QPair<QString, QString>> &queryParams) const
{
    QStringList items{QStringLiteral("provider=") + encodedParameter(provider),
                      QStringLiteral("redirect_to=") + encodedParameter(redirectTo)};
    for (const auto &[key, value] : queryParams)
        items << encodedParameter(key) + QLatin1Char('=') + encodedParameter(value);
    return QUrl::fromEncoded((authUrl() + QStringLiteral("/authorize?") + items.join(QLatin1Char('&'))).toUtf8(),
                             QUrl::StrictMode);
}

QCoro::Task<Session> BackendClient::sessionFromUrl(QUrl url)
{
    // Checks for errors first, then for the required fields, then asks for the user, and sets the
    // session last. A failure at any of these steps leaves the current session untouched.
    QPointer self = this;
    // The implicit flow puts everything in the fragment; some failures come back in the query instead.
    QList<QPair<QString, QString>> parameters = formParameters(url.fragment(QUrl::FullyEncoded));
    // The query is appended after the fragment, so for a name found in both the fragment's value
    // is used.
    parameters += formParameters(url.query(QUrl::FullyEncoded));

    // The specific code is preferred over the general one.
    // "error=access_denied&error_code=otp_expired&error_description=Link+expired" throws the
    // message "Link expired" with the code "otp_expired".
    const QString errorCode = parameter(parameters, QString::fromLatin1("error_code"))
                                  .value_or(parameter(parameters, QString::fromLatin1("error")).value_or(QString()));
    if (auto description = parameter(parameters, QString::fromLatin1("error_description")); description && !description->isEmpty())
        throw BackendError(Kind::Auth, Area::Auth, *description, 0, errorCode);
    if (auto error = parameter(parameters, QString::fromLatin1("error")); error && !error->isEmpty())
        throw BackendError(Kind::Auth, Area::Auth, *error, 0, errorCode);

    // An empty value is treated like a missing one, and the message names the parameter.
    auto required = [&](const char *name) {
        std::optional<QString> value = parameter(parameters, QString::fromLatin1(name));
        if (!value || value->isEmpty())
            throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("No %1 detected.").arg(QString::fromLatin1(name)));
        return *value;
    };
    Session session;
    session.accessToken = required("access_token");
    const QString expiresIn = required("expires_in");
    session.refreshToken = required("refresh_token");
    session.tokenType = required("token_type");
    session.expiresIn = Session::boundedSeconds(expiresIn.toLongLong());
    bool haveExpiry = false;
    const qint64 expiresAt = parameter(parameters, QString::fromLatin1("expires_at")).value_or(QString()).toLongLong(&haveExpiry);
    // Without a readable expires_at the expiry is counted from the local clock: at 1,000,000 ms
    // with an expires_in of 3600 it becomes 1000 + 3600 = 4600 seconds.
    session.expiresAt = haveExpiry ? Session::boundedSeconds(expiresAt) : Clock::instance().nowMs() / 1000 + session.expiresIn;
    session.providerToken = parameter(parameters, QString::fromLatin1("provider_token"));
    session.providerRefreshToken = parameter(parameters, QString::fromLatin1("provider_refresh_token"));

    // The redirect brings tokens but no user record, so it is fetched with the new token. This
    // also shows that the backend accepts the token before it becomes current.
    session.user = co_await getUser(session.accessToken);
    if (!self)
        throw gone(Area::Auth);
    setSession(session, AuthEvent::SignedIn, true);
    co_return session;
}

QCoro::Task<AuthResponse> BackendClient::recoverSession(QString sessionJson)
{
    // Three outcomes: an unreadable text, or an expired session without a refresh token, throws
    // and changes nothing; a session still valid becomes current without a request; an expired one
    // becomes current and is then renewed.
    std::optional<Session> session = Session::fromJsonText(sessionJson);
    if (!session)
        throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("The saved session could not be read."));
    if (session->isExpired() && session->refreshToken.isEmpty())
        throw BackendError(Kind::Auth, Area::Auth, QString::fromLatin1("The saved session has expired."));
    // Current first, even when expired: should the renewal fail for want of a network, the session stays and
    // the automatic renewal tries again.
    setSession(*session, AuthEvent::SignedIn);
    if (!session->isExpired())
        co_return AuthResponse{session, session->user};
    // Listeners hear SignedIn with the expired session first and TokenRefreshed once the renewal
    // succeeds. If it fails, the error goes to the caller.
    co_return co_await refreshSession(session->refreshToken);
}

// --- Data ---------------------------------------------------------------------------------------------------

QCoro::Task<json::Json> BackendClient::select(TableQuery query)
{
    TableRows answer = co_await selectWithCount(std::move(query));
    co_return std::move(answer.rows);
}

QCoro::Task<TableRows> BackendClient::selectWithCount(TableQuery query)
{
    BackendTransport::Request request = selectRequest(query);
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    TableRows answer;
    // The read asks for so many rows; a service that sends more is not believed beyond them.
    answer.rows = BackendTransport::decodeJson(reply, Area::Rest, BackendTransport::EmptyBody::Refused, query.rowLimit());
    // The caller is promised a list, so an object or a plain value is refused, with the status and
    // the answer attached to the error.
    if (!answer.rows.is_array())
        throw BackendError(Kind::Malformed, Area::Rest, QString::fromLatin1("The table read did not give a list of rows."),
                           reply.status, {}, {}, answer.rows);
    // The total comes in a header, not in the rows, and is there to read only if selectRequest()
    // asked for it.
    if (query.wantsExactCount())
        answer.count = TableQuery::countFromContentRange(reply.header("Content-Range"));
    co_return answer;
}

BackendTransport::Request BackendClient::selectRequest(const TableQuery &query) const
{
    BackendTransport::Request request =
        makeRequest("GET", m_baseUrl + QStringLiteral("/rest/v1/") + encodedParameter(query.table()) + QLatin1Char('?')
                               + query.queryString(),
                    bearerToken(), Area::Rest, query.timeoutLimit());
    // Names the database schema for a read; requests with a body name it in Content-Profile, as
    // rpcRequest() does.
    request.headers.append(qMakePair(QByteArray("Accept-Profile"), QByteArray("public")));
    if (query.wantsExactCount())
        request.headers.append(qMakePair(QByteArray("Prefer"), QByteArray("count=exact")));
    return request;
}

QCoro::Task<json::Json> BackendClient::rpc(QString name, json::Json params, std::optional<std::chrono::milliseconds> timeout)
{
    BackendTransport::Request request = rpcRequest(name, params, timeout);
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    // A procedure that returns nothing may answer with an empty body, so that is not an error
    // here, unlike in a table read.
    co_return BackendTransport::decodeJson(reply, Area::Rest, BackendTransport::EmptyBody::Allowed);
}

BackendTransport::Request BackendClient::rpcRequest(const QString &name, const json::Json &params,
                                                    std::optional<std::chrono::milliseconds> timeout) const
{
    BackendTransport::Request request = makeRequest(
        "POST", m_baseUrl + QStringLiteral("/rest/v1/rpc/") + encodedParameter(name), bearerToken(), Area::Rest, timeout);
    // setJsonBody() would leave a null body out, so a call without parameters is given an explicit
    // {}.
    setJsonBody(request, params.is_null() ? json::Json::object() : params);
    request.headers.append(qMakePair(QByteArray("Content-Profile"), QByteArray("public")));
    return request;
}

QCoro::Task<json::Json> BackendClient::invokeFunction(QString name, json::Json body, TransferOptions options)
{
    BackendTransport::Request request = makeRequest(
        "POST", m_baseUrl + QStringLiteral("/functions/v1/") + encodedParameter(name), bearerToken(), Area::Functions);
    setJsonBody(request, body);
    // Overrides the timeout and size limit that makeRequest() has filled in, so it has to come
    // after it.
    applyTransferOptions(request, options, BackendTransport::kDataAnswerLimit);
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    co_return BackendTransport::decodeJson(reply, Area::Functions, BackendTransport::EmptyBody::AllowedUnlessJson);
}

QCoro::Task<QByteArray> BackendClient::invokeFunctionUndecoded(QString name, json::Json body, TransferOptions options)
{
    BackendTransport::Request request = makeRequest(
        "POST", m_baseUrl + QStringLiteral("/functions/v1/") + encodedParameter(name), bearerToken(), Area::Functions);
    setJsonBody(request, body);
    applyTransferOptions(request, options, BackendTransport::kDataAnswerLimit);
    // Not const, unlike the replies elsewhere, so that the body can be moved out at the end
    // instead of copied.
    BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    // Only the checks that need no decoding: the status, and an empty answer that says it is JSON.
    if (reply.body.trimmed().isEmpty()) {
        (void)BackendTransport::decodeJson(reply, Area::Functions, BackendTransport::EmptyBody::AllowedUnlessJson);
        co_return QByteArray();
    }
    BackendTransport::expectSuccess(reply, Area::Functions);
    co_return std::move(reply.body);
}

QCoro::Task<QString> BackendClient::uploadObject(QString bucket, QString path, QByteArray data, QString contentType,
                                                 bool upsert, std::optional<std::chrono::milliseconds> timeout)
{
    BackendTransport::Request request = uploadRequest(bucket, path, std::move(data), contentType, upsert, timeout);
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    const json::Json answer = BackendTransport::decodeJson(reply, Area::Storage, BackendTransport::EmptyBody::AllowedUnlessJson);
    const QString key = json::textAt(answer, "Key");
    // If the answer names no key, it is put together from the arguments: bucket "notes" and path
    // "a/b.wav" give "notes/a/b.wav", unescaped.
    co_return key.isEmpty() ? bucket + QLatin1Char('/') + path : key;
}

BackendTransport::Request BackendClient::uploadRequest(const QString &bucket, const QString &path, QByteArray data,
                                                       const QString &contentType, bool upsert,
                                                       std::optional<std::chrono::milliseconds> timeout) const
{
    BackendTransport::Request request =
        makeRequest("POST",
                    m_baseUrl + QStringLiteral("/storage/v1/object/") + encodedParameter(bucket) + QLatin1Char('/')
                        + encodedPath(path),
                    bearerToken(), Area::Storage, timeout);
    // Set directly because the body is raw bytes and does not pass through setJsonBody(). An empty
    // type is sent as plain binary data.
    request.headers.append(qMakePair(QByteArray("Content-Type"), contentType.isEmpty()
                                                                      ? QByteArray("application/octet-stream")
                                                                      : contentType.toUtf8()));
    request.headers.append(qMakePair(QByteArray("x-upsert"), QByteArray(upsert ? "true" : "false")));
    request.headers.append(qMakePair(QByteArray("cache-control"), QByteArray("max-age=3600")));
    request.body = std::move(data);
    return request;
}

// Settles the time limits: an explicit timeout applies, together with a stall limit if there is
// one; a stall limit alone switches the total timeout off, so a long transfer may go on while it
// progresses; with neither, the client's default applies.
void BackendClient::applyTransferOptions(BackendTransport::Request &request, const TransferOptions &options,
                                        qint64 defaultMaxBytes) const
{
    if (options.timeout)
        request.timeout = *options.timeout;
    else if (options.stallLimit)
        request.timeout = std::chrono::milliseconds::zero(); // watched by its progress alone
    else
        request.timeout = m_defaultTimeout;
    request.stallLimit = options.stallLimit;
    request.onProgress = options.onProgress;
    request.maxBodyBytes = options.maxBytes.value_or(defaultMaxBytes);
}

QCoro::Task<QString> BackendClient::uploadObject(QString bucket, QString path, QByteArray data, QString contentType,
                                                 bool upsert, TransferOptions options)
{
    // No timeout is passed because applyTransferOptions() sets one in each of its cases.
    BackendTransport::Request request = uploadRequest(bucket, path, std::move(data), contentType, upsert, std::nullopt);
    applyTransferOptions(request, options, BackendTransport::kSmallAnswerLimit);
    request.maxBodyBytes = BackendTransport::kSmallAnswerLimit; // the answer names the stored key, no more
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    const json::Json answer = BackendTransport::decodeJson(reply, Area::Storage, BackendTransport::EmptyBody::AllowedUnlessJson);
    const QString key = json::textAt(answer, "Key");
    co_return key.isEmpty() ? bucket + QLatin1Char('/') + path : key;
}

// Goes to the address that needs permission, under the current bearer. publicObjectUrl() is the
// counterpart that needs no token.
BackendTransport::Request BackendClient::objectDownloadRequest(const QString &bucket, const QString &path) const
{
    return makeRequest("GET",
                       m_baseUrl + QStringLiteral("/storage/v1/object/") + encodedParameter(bucket) + QLatin1Char('/')
                           + encodedPath(path),
                       bearerToken(), Area::Storage);
}

QCoro::Task<QByteArray> BackendClient::downloadObject(QString bucket, QString path, TransferOptions options)
{
    BackendTransport::Request request = objectDownloadRequest(bucket, path);
    applyTransferOptions(request, options);
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    BackendTransport::expectSuccess(reply, Area::Storage);
    co_return reply.body;
}

QCoro::Task<> BackendClient::downloadObjectToFile(QString bucket, QString path, QString filePath, TransferOptions options)
{
    BackendTransport::Request request = objectDownloadRequest(bucket, path);
    applyTransferOptions(request, options, BackendTransport::kFileDownloadLimit);
    co_await sendToFile(std::move(request), std::move(filePath));
}

QCoro::Task<QByteArray> BackendClient::downloadPublicObject(QString bucket, QString path, TransferOptions options)
{
    // Goes through fetch(), so neither the key nor the user's token is sent along.
    const BackendTransport::Reply reply = co_await fetch(publicObjectUrl(bucket, path), std::move(options));
    co_return reply.body;
}

QCoro::Task<> BackendClient::sendToFile(BackendTransport::Request request, QString filePath)
{
    // Read now, because the request is moved away before the area is needed for errors.
    const BackendError::Area area = request.area;
    // Written on the pool as it arrives: written or gathered on the window's thread, a two-hour recording's
    // 43 MB held it about 40 ms at each choice.
    PiecewiseFileWriter file(std::move(filePath));
    // Captures the writer by reference, which holds because this frame waits for the exchange to
    // end before it leaves. The result of add() is handed on to the transport.
    request.sink = [&file](const QByteArray &piece) { return file.add(piece); };
    // C++ forbids co_await inside a catch block, so the error is kept here and the writer is
    // finished below, after the handler.
    std::exception_ptr failure;
    try {
        const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
        BackendTransport::expectSuccess(reply, area);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever ended the exchange, the writes still on the pool are waited for: they belong to this frame.
    auto finishing = file.finish(!failure);
    const bool stored = co_await std::move(finishing);
    // The transfer's own error comes first: after a failed download, whether the file was stored
    // no longer matters to the caller.
    if (failure)
        std::rethrow_exception(failure);
    if (!stored)
        throw BackendError(Kind::Network, area, QString::fromLatin1("The file could not be saved."));
}

QCoro::Task<QUrl> BackendClient::createSignedUrl(QString bucket, QString path, int expiresInSeconds)
{
    BackendTransport::Request request =
        makeRequest("POST",
                    m_baseUrl + QStringLiteral("/storage/v1/object/sign/") + encodedParameter(bucket) + QLatin1Char('/')
                        + encodedPath(path),
                    bearerToken(), Area::Storage);
    setJsonBody(request, json::Json{{"expiresIn", expiresInSeconds}});
    const BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    const json::Json answer = BackendTransport::decodeJson(reply, Area::Storage);
    // Appended directly to the storage service's base path, so it is expected to start with a
    // slash. It is not escaped again, as that would turn its % signs into %25.
    const QString signedPath = json::textAt(answer, "signedURL");
    if (signedPath.isEmpty())
        throw BackendError(Kind::Malformed, Area::Storage, QString::fromLatin1("The storage service gave no signed address."),
                           reply.status, {}, {}, answer);
    // The answer is an address under the storage service, already encoded.
    co_return QUrl::fromEncoded((m_baseUrl + QStringLiteral("/storage/v1") + signedPath).toUtf8(), QUrl::StrictMode);
}

// Carries no key and no token, since the address may belong to another server. Time and size
// limits are not set here; both callers add them with applyTransferOptions().
BackendTransport::Request BackendClient::outsideRequest(QUrl url) const
{
    BackendTransport::Request request;
    request.method = "GET";
    request.url = std::move(url);
    request.area = Area::Storage;
    return request;
}

QCoro::Task<BackendTransport::Reply> BackendClient::fetch(QUrl url, TransferOptions options)
{
    BackendTransport::Request request = outsideRequest(std::move(url));
    applyTransferOptions(request, options);
    BackendTransport::Reply reply = co_await BackendTransport::send(m_network, std::move(request));
    // A failed status becomes an error of the Storage area, wherever the address leads, so the
    // caller receives successful replies alone.
    BackendTransport::expectSuccess(reply, Area::Storage);
    co_return reply;
}

QCoro::Task<> BackendClient::fetchToFile(QUrl url, QString filePath, TransferOptions options)
{
    BackendTransport::Request request = outsideRequest(std::move(url));
    applyTransferOptions(request, options, BackendTransport::kFileDownloadLimit);
    co_await sendToFile(std::move(request), std::move(filePath));
}

// Puts the address together without asking the backend, so it says nothing about whether the
// object exists or is public.
QUrl BackendClient::publicObjectUrl(const QString &bucket, const QString &path) const
{
    return QUrl::fromEncoded((m_baseUrl + QStringLiteral("/storage/v1/object/public/") + encodedParameter(bucket)
                              + QLatin1Char('/') + encodedPath(path))
                                 .toUtf8(),
                             QUrl::StrictMode);
}

RealtimeClient *BackendClient::realtime()
{
    // Made at first use, with the token current at that moment. From then on setSession() and
    // clearSession() pass it each change, which they skip while it does not exist.
    if (!m_realtime) {
        QUrl url(m_baseUrl + QStringLiteral("/realtime/v1/websocket"));
        // An https base leads to an encrypted socket, any other scheme to a plain one.
        url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
        url.setQuery(QStringLiteral("apikey=") + encodedParameter(m_anonKey) + QStringLiteral("&vsn=1.0.0"),
                     QUrl::StrictMode);
        // The client is its parent and deletes it, so callers must not delete the pointer or keep
        // it longer than the client.
        m_realtime = new RealtimeClient(url, bearerToken(), this);
    }
    return m_realtime;
}

#include "BackendClient.moc"
