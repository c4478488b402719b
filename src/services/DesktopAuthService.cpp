/*
 * Forwards each call to the part that does the work and keeps no state here. The functions that
 * return a task are plain functions, not coroutines: they hand back the part's own task, so its
 * result or exception reaches the caller's co_await unchanged. Arguments taken by value are moved
 * on, since the parameters here end with the call while the task may still be running. The browser
 * sign-in calls meet in one BrowserSignIn instance, which is how one call can affect another that
 * is still waiting.
 */
#include "services/DesktopAuthService.h"

#include "services/auth/BrowserSignIn.h"
#include "services/auth/EmailAuth.h"
#include "services/auth/ProfileCalls.h"
#include "services/auth/SessionRestore.h"
#include "services/auth/SessionStore.h"
#include "services/auth/SharedBackendClient.h"
#include "services/backend/BackendClient.h"

BackendClient &DesktopAuthService::client()
{
    return SharedBackendClient::get();
}

// The pointer is borrowed: a replacement has to outlive every task still using it, so a test sets
// nullptr before destroying its client.
void DesktopAuthService::setClientForTesting(BackendClient *client)
{
    SharedBackendClient::setForTesting(client);
}

std::optional<BackendUser> DesktopAuthService::currentUser()
{
    // Answers at once from what the client holds and starts no restore, so it can be empty at
    // startup while a saved session still waits for restorePersistedSession().
    return client().currentUser();
}

// --- Session keeping --------------------------------------------------------------------------------------

QCoro::Task<> DesktopAuthService::saveSession(Session session)
{
    return SessionStore::instance().save(std::move(session));
}

QCoro::Task<std::optional<Session>> DesktopAuthService::ensureFreshSession()
{
    return SessionRestore::ensureFresh();
}

QCoro::Task<std::optional<BackendUser>> DesktopAuthService::restorePersistedSession()
{
    return SessionRestore::restore();
}

QCoro::Task<std::optional<BackendUser>> DesktopAuthService::recoveredSession()
{
    // Meant to follow restorePersistedSession() when that gave nothing; unlike it, this task may
    // stay pending for as long as the client keeps trying to renew.
    return SessionRestore::recovered();
}

QCoro::Task<> DesktopAuthService::signOut()
{
    return SessionRestore::signOut();
}

// --- Browser sign-in and deep links -----------------------------------------------------------------------

PaymentReturnEvents *DesktopAuthService::paymentReturnStream()
{
    return BrowserSignIn::paymentReturns();
}

std::optional<QUrl> DesktopAuthService::parseTrustedReturnUri(const QString &text)
{
    return BrowserSignIn::parseTrustedReturnUri(text);
}

QCoro::Task<BackendUser> DesktopAuthService::signInWithGoogle()
{
    // The provider name is the only difference between the two browser sign-ins; the waiting, the
    // deep link and the cancelling are shared.
    return BrowserSignIn::instance().signIn(QStringLiteral("google"));
}

QCoro::Task<BackendUser> DesktopAuthService::signInWithApple()
{
    return BrowserSignIn::instance().signIn(QStringLiteral("apple"));
}

void DesktopAuthService::abandonBrowserSignIn()
{
    // Has to reach the same instance that signIn() runs on, as the waiting sign-in is known only
    // there.
    BrowserSignIn::instance().abandon();
}

void DesktopAuthService::setWorkspaceOpen(bool open)
{
    BrowserSignIn::instance().setWorkspaceOpen(open);
}

QCoro::Task<> DesktopAuthService::attachOAuthCallbackHandler(std::function<void(QString)> onError,
                                                             std::function<void(BackendUser)> onUser)
{
    // The callbacks outlive this call, since links may arrive long after it; whatever they capture
    // must live as long as the listening does.
    return BrowserSignIn::instance().attachCallbackHandler(std::move(onError), std::move(onUser));
}

// --- E-mail sign-in, sign-up, password reset --------------------------------------------------------------

QCoro::Task<AuthResponse> DesktopAuthService::signInWithEmail(QString email, QString password)
{
    return EmailAuth::signIn(std::move(email), std::move(password));
}

QCoro::Task<> DesktopAuthService::cancelAccountDeletionIfPending()
{
    return EmailAuth::cancelAccountDeletionIfPending();
}

QCoro::Task<PasswordResetResult> DesktopAuthService::signUpWithEmail(QString email, bool marketingOptIn,
                                                                    QString password)
{
    return EmailAuth::signUp(std::move(email), marketingOptIn, std::move(password));
}

QCoro::Task<PasswordResetResult> DesktopAuthService::resendSignupConfirmation(QString email)
{
    return EmailAuth::resendSignupConfirmation(std::move(email));
}

QCoro::Task<bool> DesktopAuthService::isEmailRegistered(QString email)
{
    return EmailAuth::isEmailRegistered(std::move(email));
}

QCoro::Task<PasswordResetResult> DesktopAuthService::requestPasswordResetCode(QString email)
{
    return EmailAuth::requestPasswordResetCode(std::move(email));
}

QCoro::Task<PasswordResetResult> DesktopAuthService::verifyPasswordResetCode(QString email, QString code)
{
    return EmailAuth::verifyPasswordResetCode(std::move(email), std::move(code));
}

QCoro::Task<PasswordResetResult> DesktopAuthService::confirmPasswordReset(QString email, QString code,
                                                                         QString newPassword)
{
    // The code is passed again after verifyPasswordResetCode(), so the caller keeps it between the
    // two steps. Three texts in a row also mean the compiler cannot catch a swapped order.
    return EmailAuth::confirmPasswordReset(std::move(email), std::move(code), std::move(newPassword));
}

QString DesktopAuthService::signupErrorMessage(const QString &backendMessage)
{
    return EmailAuth::signupErrorMessage(backendMessage);
}

QString DesktopAuthService::confirmationLinkTarget()
{
    return EmailAuth::confirmationLinkTarget();
}

// --- Profile ----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<json::Json>> DesktopAuthService::fetchUserProfile(BackendUser user)
{
    // The user comes from the caller here, whereas updateProfile() works on whoever is signed in.
    return ProfileCalls::fetchUserProfile(std::move(user));
}

QCoro::Task<BackendUser> DesktopAuthService::updateProfile(std::optional<QString> avatarUrl, QString displayName)
{
    return ProfileCalls::updateProfile(std::move(avatarUrl), std::move(displayName));
}

QCoro::Task<std::optional<QString>> DesktopAuthService::pickAndUploadAvatar()
{
    return ProfileCalls::pickAndUploadAvatar();
}

QCoro::Task<bool> DesktopAuthService::requestAccountDeletion()
{
    // The counterpart is cancelAccountDeletionIfPending(), which withdraws a pending request at a
    // later sign-in.
    return ProfileCalls::requestAccountDeletion();
}

QCoro::Task<QByteArray> DesktopAuthService::fetchProfilePicture(QUrl url)
{
    return ProfileCalls::fetchPicture(std::move(url));
}
