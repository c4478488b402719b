#include "services/auth/BrowserSignIn.h"

#include "core/AppConstants.h"
#include "core/Clock.h"
#include "core/Utf8.h"
#include "core/async/FinishedTask.h"
#include "core/channels/AuthCallbackClient.h"
#include "core/channels/AuthSessionClient.h"
#include "core/channels/HostChannelError.h"
#include "services/AuthException.h"
#include "services/UserMessage.h"
#include "services/auth/PaymentReturnEvents.h"
#include "services/auth/SessionStore.h"
#include "services/auth/SharedBackendClient.h"
#include "services/backend/BackendClient.h"

#include <exception>

namespace {

constexpr char kNoLoginResult[] = "로그인 결과를 받지 못했습니다.";
constexpr char kUntrustedReturn[] = "허용되지 않은 로그인 복귀 주소입니다.";
constexpr char kEmptyPushedLink[] = "로그인 결과 URL이 비어 있습니다.";
constexpr char kSessionConversionFailed[] = "로그인 정보를 세션으로 변환하지 못했습니다.";
constexpr char kBrowserSignInCancelled[] = "로그인이 취소되었습니다.";

// The host part of one of the app's own deep links ("login-callback" of rovedizoz://login-callback).
QString hostOf(const char *deepLink)
{
    return QUrl(QString::fromLatin1(deepLink)).host();
}

bool isPaymentReturn(const QUrl &trusted)
{
    const QString host = trusted.host().toLower();
    return host == hostOf(app_constants::kPaymentReturn) || host == hostOf(app_constants::kCheckoutReturn);
}

} // namespace

BrowserSignIn &BrowserSignIn::instance()
{
    static BrowserSignIn signIn;
    return signIn;
}

PaymentReturnEvents *BrowserSignIn::paymentReturns()
{
    static PaymentReturnEvents events;
    return &events;
}

std::optional<QUrl> BrowserSignIn::parseTrustedReturnUri(const QString &text)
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

QCoro::Task<BackendUser> BrowserSignIn::signIn(QString provider)
{
    QList<QPair<QString, QString>> extra;
    if (provider == QLatin1String("google"))
        extra.append({u("prompt"), u("select_account")});
    const QUrl address =
        SharedBackendClient::get().oauthSignInUrl(provider, u(app_constants::kLoginCallback), extra);
    const quint64 attempt = ++m_latest;
    m_outstanding = true;
    QString link;
    std::exception_ptr hostFailure;
    try {
        link = co_await AuthSessionClient::start(address.toString(QUrl::FullyEncoded),
                                                 u(app_constants::kDeepLinkScheme));
    } catch (const HostChannelError &) {
        hostFailure = std::current_exception();
    }
    const bool current = attempt == m_latest;
    if (current)
        m_outstanding = false;
    if (attempt <= m_abandonedUpTo || !current) {
        // The caller gave up on this sign-in (or started another), but the host still handed it the next deep
        // link. A payment return must not be lost; a sign-in return for an abandoned attempt signs nobody in.
        if (!hostFailure) {
            const std::optional<QUrl> trusted = parseTrustedReturnUri(link);
            if (trusted && isPaymentReturn(*trusted))
                raisePaymentReturn(link);
        }
        throw AuthException(u(kBrowserSignInCancelled));
    }
    if (hostFailure)
        std::rethrow_exception(hostFailure);
    if (link.isEmpty())
        throw AuthException(u(kNoLoginResult));
    const std::optional<QUrl> trusted = parseTrustedReturnUri(link);
    if (!trusted || trusted->host().toLower() != hostOf(app_constants::kLoginCallback))
        throw AuthException(u(kUntrustedReturn));
    const Session session = co_await SharedBackendClient::get().sessionFromUrl(*trusted);
    co_await SessionStore::instance().save(session);
    co_return session.user;
}

void BrowserSignIn::abandon()
{
    m_abandonedUpTo = m_latest;
    m_outstanding = false;
}

void BrowserSignIn::setWorkspaceOpen(bool open)
{
    m_workspaceOpen = open;
}

QCoro::Task<> BrowserSignIn::attachCallbackHandler(std::function<void(QString)> onError,
                                                   std::function<void(BackendUser)> onUser)
{
    AuthCallbackClient::listen([this, onError, onUser](QString link) -> QCoro::Task<> {
        if (link.isEmpty()) {
            onError(u(kEmptyPushedLink));
            return async::finishedTask();
        }
        // Each pushed link is handled on its own; the host does not wait for the answer. The host also keeps it
        // in its queue, so the drain skips it once.
        rememberPushed(link);
        return handleDeepLink(link, onError, onUser);
    });
    const QStringList pending = co_await AuthCallbackClient::takePending();
    for (const QString &link : pending) {
        if (takePushed(link))
            continue;
        co_await handleDeepLink(link, onError, onUser);
    }
}

void BrowserSignIn::rememberPushed(const QString &link)
{
    const qint64 now = Clock::instance().nowMs();
    const qint64 oldest = now - std::chrono::milliseconds(kHandledLinkAge).count();
    while (!m_pushedLinks.empty() &&
           (m_pushedLinks.front().atMs < oldest || qsizetype(m_pushedLinks.size()) >= kMaxHandledLinks))
        m_pushedLinks.pop_front();
    m_pushedLinks.push_back({link, now});
}

bool BrowserSignIn::takePushed(const QString &link)
{
    const qint64 oldest = Clock::instance().nowMs() - std::chrono::milliseconds(kHandledLinkAge).count();
    for (auto it = m_pushedLinks.begin(); it != m_pushedLinks.end(); ++it) {
        if (it->atMs >= oldest && it->link == link) {
            m_pushedLinks.erase(it);
            return true;
        }
    }
    return false;
}

void BrowserSignIn::raisePaymentReturn(const QString &link)
{
    // A checkout page (or a hostile one) may open the same return several times in a row; the workspace starts a
    // membership poll on each event, so a burst of one link is one event.
    const qint64 now = Clock::instance().nowMs();
    const qint64 since = now - m_lastPaymentReturn.atMs;
    if (link == m_lastPaymentReturn.link && since >= 0 && since < kPaymentReturnGap.count())
        return;
    m_lastPaymentReturn = {link, now};
    Q_EMIT paymentReturns()->paymentReturned();
}

QCoro::Task<> BrowserSignIn::handleDeepLink(QString link, std::function<void(QString)> onError,
                                            std::function<void(BackendUser)> onUser)
{
    const std::optional<QUrl> trusted = parseTrustedReturnUri(link);
    if (!trusted) {
        onError(u(kUntrustedReturn));
        co_return;
    }
    if (isPaymentReturn(*trusted)) {
        raisePaymentReturn(link);
        co_return;
    }
    // A sign-in return nobody here asked for (a web page can open any deep link) must not sign the user into
    // another account: only while this app waits for a browser sign-in and no workspace is open.
    if (!m_outstanding || m_workspaceOpen) {
        onError(u(kUntrustedReturn));
        co_return;
    }
    std::optional<QString> failure;
    try {
        const Session session = co_await SharedBackendClient::get().sessionFromUrl(*trusted);
        co_await SessionStore::instance().save(session);
        onUser(session.user);
        co_return;
    } catch (...) {
        // This runs for a pushed link nobody awaits, so nothing may escape: a refusal and the app's own sentence
        // read as they stand, whatever else went wrong as the one conversion sentence.
        failure = UserMessage::sentence(std::current_exception(), ErrorWording{.otherwise = u(kSessionConversionFailed)});
    }
    onError(failure.value_or(u(kSessionConversionFailed)));
}
