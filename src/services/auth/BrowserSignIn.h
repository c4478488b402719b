#pragma once

#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class PaymentReturnEvents;

// Sign-in through the default browser, returning by deep link, and the deep links the host hands over. Owns the
// one browser sign-in the process waits for, whether its caller gave up on it, and whether a workspace is open
// (then sign-in links sign nobody in). Process-wide.
class BrowserSignIn
{
public:
    [[nodiscard]] static BrowserSignIn &instance();

    /// Opens the provider's sign-in page and signs in with the deep link the host answers. Throws
    /// AuthException (the app's sentence: cancelled, no result, an untrusted return), HostChannelError (the
    /// host refused or could not open the browser) or BackendError (the session could not be made).
    [[nodiscard]] QCoro::Task<BackendUser> signIn(QString provider);
    /// The caller gave up on the browser sign-in it is waiting for: its sign-in fails as cancelled whatever the
    /// host answers later, and a payment return that answer carries still raises the payment-return event.
    void abandon();
    /// While a workspace is open, sign-in deep links sign nobody in.
    void setWorkspaceOpen(bool open);

    /// Listens for deep links the host pushes and handles the ones it queued before the app listened, in order.
    /// Sign-in returns reach onUser; payment returns raise the payment-return event; failures reach onError.
    /// Throws HostChannelError when the host refuses its queue.
    [[nodiscard]] QCoro::Task<> attachCallbackHandler(std::function<void(QString)> onError,
                                                      std::function<void(BackendUser)> onUser);
    [[nodiscard]] static PaymentReturnEvents *paymentReturns();

    /// A deep link the app accepts: rovedizoz://login-callback, payment-return or checkout-return, without user
    /// information, port or path beyond "/".
    [[nodiscard]] static std::optional<QUrl> parseTrustedReturnUri(const QString &text);

    /// Pushed links remembered for the drain to skip: at most this many, none older than kHandledLinkAge. The host
    /// keeps no more than a few dozen links, and the drain runs right after the handler is installed.
    static constexpr qsizetype kMaxHandledLinks = 64;
    static constexpr std::chrono::minutes kHandledLinkAge{5};
    /// The same payment return arriving again within this raises no second payment-return event.
    static constexpr std::chrono::milliseconds kPaymentReturnGap{1'000};
    /// How many pushed links are remembered now.
    [[nodiscard]] qsizetype rememberedPushes() const { return qsizetype(m_pushedLinks.size()); }

private:
    BrowserSignIn() = default;
    // Never throws: every failure reaches onError.
    [[nodiscard]] QCoro::Task<> handleDeepLink(QString link, std::function<void(QString)> onError,
                                               std::function<void(BackendUser)> onUser);

    struct HandledLink
    {
        QString link;
        qint64 atMs = 0;  // by the Clock
    };
    void rememberPushed(const QString &link);
    // Whether link was pushed (and so handled) lately; the one remembered push it matches is forgotten.
    [[nodiscard]] bool takePushed(const QString &link);
    void raisePaymentReturn(const QString &link);

    quint64 m_latest = 0;         // the number of the newest browser sign-in
    quint64 m_abandonedUpTo = 0;  // sign-ins up to this number were given up by their callers
    bool m_outstanding = false;   // a sign-in waits for the host's answer
    bool m_workspaceOpen = false;
    // Links already handled by a push, oldest first, so the drain of the host's queue, which also holds them,
    // skips them once. Bounded: a page opening deep links in a loop must not grow it.
    std::deque<HandledLink> m_pushedLinks;
    HandledLink m_lastPaymentReturn;  // the link that raised the last payment-return event, and when
};
