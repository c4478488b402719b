#pragma once

#include "services/HandlerResult.h"

#include <QString>

#include <optional>

namespace devbackend {

class State;

// The codes of the hosted function password-reset-code, kept in the private table password_reset_codes (one
// row per address) and shared by its three actions.
class PasswordResetCodes
{
public:
    static constexpr char kFunction[] = "password-reset-code";
    static constexpr char kTable[] = "password_reset_codes";
    static constexpr qint64 kLifetimeSeconds = 10 * 60;
    static constexpr int kMaxAttempts = 5;

    /// The function's answer {"success", "message"?}, always status 200.
    static HandlerResult answer(bool success, const char *message = nullptr);
    /// The pending code row of the address, or null.
    static Json *pending(State &state, const QString &email);
    /// Checks the code given for the address, counting a wrong one; the answer to send when it fails.
    static std::optional<HandlerResult> check(State &state, const QString &email, const QString &code);
    /// The same rule the password-reset dialog shows: 8 or more characters with a digit and a special character.
    static bool acceptablePassword(const QString &password);
};

} // namespace devbackend
