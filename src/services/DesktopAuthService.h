#pragma once

#include "core/JsonReaders.h"
#include "services/PasswordResetResult.h"
#include "services/backend/AuthResponse.h"
#include "services/backend/BackendUser.h"
#include "services/auth/PaymentReturnEvents.h"
#include "services/backend/Session.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <optional>

class BackendClient;

// The app's one door to the hosted backend: a facade over the parts in services/auth/ (the shared client, the
// saved session and its restore, the browser sign-in, e-mail sign-in and sign-up, profile calls), which own the
// state. All share the process-wide backend client, created at its first use.
//
// The signed-in session is kept only in the host's credential store under `supabase_session_json`. Every
// session the client comes to hold (sign-in, restore, each renewal, the client's own automatic ones included)
// is written there, in order, because the backend's refresh tokens are single-use: a saved copy that missed one
// renewal could never be renewed again. It is cleared on sign-out, when the backend refuses its refresh token,
// and when the saved text is unusable; a restore that fails for a network reason keeps it.
//
// Failures: each operation says below whether it throws (AuthException: a Korean sentence of the app;
// BackendError: the client's own; HostChannelError: the host's code and message) or returns an outcome.
// UserMessage turns what they throw into the sentence a screen shows.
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
    /// After a restore that gave nothing because the backend could not be reached (the saved session is kept and
    /// the client renews it on its own): the user once that session is renewed; nothing once it ends otherwise
    /// (signed out, refused, another sign-in) and at once when no restore was left waiting. Never throws.
    [[nodiscard]] static QCoro::Task<std::optional<BackendUser>> recoveredSession();
    /// Clears the saved copy and the client's session, then ends the sign-in on the backend; that last call's
    /// failure is thrown after the local state is already cleared.
    [[nodiscard]] static QCoro::Task<> signOut();
    /// The shared client's user; never throws.
    [[nodiscard]] static std::optional<BackendUser> currentUser();

    // --- Browser sign-in and deep links -------------------------------------------------------------------
    /// Sign-in in the default browser, returning by deep link. Throw AuthException (cancelled, no result, an
    /// untrusted return), HostChannelError (the host refused or could not open the browser) or BackendError.
    [[nodiscard]] static QCoro::Task<BackendUser> signInWithGoogle();
    [[nodiscard]] static QCoro::Task<BackendUser> signInWithApple();
    /// Listens for deep links the host pushes and handles the ones it queued before the app listened, in order.
    /// Sign-in returns reach onUser; payment returns raise the payment-return event; failures reach onError.
    /// Throws HostChannelError when the host refuses its queue.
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
    /// Throws BackendError (a refusal carries the backend's message).
    [[nodiscard]] static QCoro::Task<AuthResponse> signInWithEmail(QString email, QString password);
    /// Never throws: a deletion not withdrawn now is withdrawn at the next sign-in.
    [[nodiscard]] static QCoro::Task<> cancelAccountDeletionIfPending();
    // These return an outcome (success, or the Korean sentence to show) and never throw.
    [[nodiscard]] static QCoro::Task<PasswordResetResult> signUpWithEmail(QString email, bool marketingOptIn,
                                                                         QString password);
    [[nodiscard]] static QCoro::Task<PasswordResetResult> resendSignupConfirmation(QString email);
    /// False also when the backend could not be asked.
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
    /// Throws BackendError.
    [[nodiscard]] static QCoro::Task<std::optional<json::Json>> fetchUserProfile(BackendUser user);
    /// Throws AuthException (nobody signed in) or BackendError (the profile row was not stored).
    [[nodiscard]] static QCoro::Task<BackendUser> updateProfile(std::optional<QString> avatarUrl, QString displayName);
    /// Nothing when no picture was picked. Throws AuthException (nobody signed in, unreadable, past 10 MB),
    /// HostChannelError (the picker refused) or BackendError (the upload).
    [[nodiscard]] static QCoro::Task<std::optional<QString>> pickAndUploadAvatar();
    /// False when nobody is signed in. Throws BackendError.
    [[nodiscard]] static QCoro::Task<bool> requestAccountDeletion();
    /// The bytes of the profile picture at an outside address, within the picture's size limit (the sidebar's and
    /// the profile dialog's one fetch). Throws BackendError.
    [[nodiscard]] static QCoro::Task<QByteArray> fetchProfilePicture(QUrl url);

    /// Writes a session to the credential store (and drops the older session file). Never throws.
    [[nodiscard]] static QCoro::Task<> saveSession(Session session);
};
