#pragma once

#include "core/JsonReaders.h"
#include "services/PasswordResetResult.h"
#include "services/backend/AuthResponse.h"
#include "services/backend/BackendUser.h"
#include "services/backend/Session.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class BackendClient;

// Raised once for every payment or checkout return deep link; the open workspace listens. Without a listener the
// event is lost.
class PaymentReturnEvents : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void paymentReturned();
};

// The app's one door to the hosted backend. It has no state of its own: every caller may make its own instance
// (or use the static operations); all share the process-wide backend client, created at its first use.
//
// The signed-in session is kept only in the host's credential store under `supabase_session_json`. Every
// session the client comes to hold (sign-in, restore, each renewal, the client's own automatic ones included)
// is written there, in order, because the backend's refresh tokens are single-use: a saved copy that missed one
// renewal could never be renewed again. It is cleared on sign-out, when the backend refuses its refresh token,
// and when the saved text is unusable; a restore that fails for a network reason keeps it.
//
// Failures: the sign-in and account operations throw AuthException (a Korean sentence of the app), BackendError
// (the client's own) or HostChannelError (the host's code and message). The dialog operations never throw.
class DesktopAuthService
{
public:
    /// The shared backend client; created at the first read, for the backend of the settings.
    [[nodiscard]] static BackendClient &client();
    /// Replaces the shared client (tests); the service does not own it. nullptr goes back to the default.
    static void setClientForTesting(BackendClient *client);

    // --- Session keeping ----------------------------------------------------------------------------------
    /// The current session, restored from the saved copy when none is loaded and renewed when it is about to
    /// expire. A failed renewal throws and leaves the saved copy as it was.
    [[nodiscard]] static QCoro::Task<std::optional<Session>> ensureFreshSession();
    /// The user of the saved session, restored (and renewed when expired); nothing when there is none or it
    /// cannot be restored. Never throws.
    [[nodiscard]] static QCoro::Task<std::optional<BackendUser>> restorePersistedSession();
    /// Clears the saved copy and the client's session, then ends the sign-in on the backend; that last call's
    /// failure is thrown after the local state is already cleared.
    [[nodiscard]] static QCoro::Task<> signOut();
    [[nodiscard]] static std::optional<BackendUser> currentUser();

    // --- Browser sign-in and deep links -------------------------------------------------------------------
    [[nodiscard]] static QCoro::Task<BackendUser> signInWithGoogle();
    [[nodiscard]] static QCoro::Task<BackendUser> signInWithApple();
    /// Listens for deep links the host pushes and handles the ones it queued before the app listened, in order.
    /// Sign-in returns reach onUser; payment returns raise the payment-return event; failures reach onError.
    [[nodiscard]] static QCoro::Task<> attachOAuthCallbackHandler(std::function<void(QString)> onError,
                                                                  std::function<void(BackendUser)> onUser);
    [[nodiscard]] static PaymentReturnEvents *paymentReturnStream();
    /// The caller gave up on the browser sign-in it is waiting for: its sign-in fails as cancelled whatever the
    /// host answers later, and a payment return that answer carries still raises the payment-return event.
    static void abandonBrowserSignIn();
    /// While a workspace is open, sign-in deep links sign nobody in.
    static void setWorkspaceOpen(bool open);
    /// A deep link the app accepts: rovedizoz://login-callback, payment-return or checkout-return, without user
    /// information, port or path beyond "/".
    [[nodiscard]] static std::optional<QUrl> parseTrustedReturnUri(const QString &text);

    // --- E-mail sign-in, sign-up, password reset ----------------------------------------------------------
    [[nodiscard]] static QCoro::Task<AuthResponse> signInWithEmail(QString email, QString password);
    [[nodiscard]] static QCoro::Task<> cancelAccountDeletionIfPending();
    [[nodiscard]] static QCoro::Task<PasswordResetResult> signUpWithEmail(QString email, bool marketingOptIn,
                                                                         QString password);
    [[nodiscard]] static QCoro::Task<PasswordResetResult> resendSignupConfirmation(QString email);
    [[nodiscard]] static QCoro::Task<bool> isEmailRegistered(QString email);
    [[nodiscard]] static QCoro::Task<PasswordResetResult> requestPasswordResetCode(QString email);
    [[nodiscard]] static QCoro::Task<PasswordResetResult> verifyPasswordResetCode(QString email, QString code);
    [[nodiscard]] static QCoro::Task<PasswordResetResult> confirmPasswordReset(QString email, QString code,
                                                                              QString newPassword);
    /// The sentence shown for a refused sign-up.
    [[nodiscard]] static QString signupErrorMessage(const QString &backendMessage);
    /// Where the confirmation e-mail leads.
    [[nodiscard]] static QString confirmationLinkTarget();

    // --- Profile ------------------------------------------------------------------------------------------
    [[nodiscard]] static QCoro::Task<std::optional<json::Json>> fetchUserProfile(BackendUser user);
    [[nodiscard]] static QCoro::Task<BackendUser> updateProfile(std::optional<QString> avatarUrl, QString displayName);
    [[nodiscard]] static QCoro::Task<std::optional<QString>> pickAndUploadAvatar();
    [[nodiscard]] static QCoro::Task<bool> requestAccountDeletion();

    /// Writes a session to the credential store (and drops the older session file).
    [[nodiscard]] static QCoro::Task<> saveSession(Session session);

private:
    [[nodiscard]] static QCoro::Task<BackendUser> openOAuthUrl(QString provider);
    [[nodiscard]] static QCoro::Task<> handleDeepLink(QString link, std::function<void(QString)> onError,
                                                      std::function<void(BackendUser)> onUser);
    [[nodiscard]] static QCoro::Task<PasswordResetResult> invokePasswordReset(json::Json body);
};
