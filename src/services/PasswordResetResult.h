#pragma once

#include <QString>

#include <optional>

// The answer of sign-up, of resending the confirmation e-mail and of each password-reset step.
struct PasswordResetResult
{
    bool success = false;
    std::optional<QString> message;
};
