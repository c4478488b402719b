#pragma once

#include "core/JsonReaders.h"
#include "services/PasswordResetResult.h"
#include "services/backend/AuthResponse.h"

#include <QCoroTask>
#include <QString>

// Sign-in with e-mail and password, sign-up, the confirmation e-mail and the password reset by code.
class EmailAuth
{
public:
    /// Signs in on the shared client, saves the session and withdraws a pending account deletion. Throws
    /// BackendError (a refusal carries the backend's message).
    [[nodiscard]] static QCoro::Task<AuthResponse> signIn(QString email, QString password);
    /// Withdraws the signed-in account's pending deletion; a failure is left for the next sign-in. Never throws.
    [[nodiscard]] static QCoro::Task<> cancelAccountDeletionIfPending();

    // The operations below return an outcome (success, or the Korean sentence to show) and never throw. A password
    // reset step whose answer came back but not in JSON has no sentence: the dialog words it.
    [[nodiscard]] static QCoro::Task<PasswordResetResult> signUp(QString email, bool marketingOptIn, QString password);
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

private:
    [[nodiscard]] static QCoro::Task<PasswordResetResult> invokePasswordReset(json::Json body);
};
