#pragma once

#include "services/backend/Session.h"

#include <optional>

// The answer of a sign-in, sign-up, refresh or recovery: either part may be absent (a sign-up that waits for
// its confirmation e-mail gives a user and no session).
struct AuthResponse
{
    std::optional<Session> session;
    std::optional<BackendUser> user;

    /// Whether a sign-up was answered for an address that already has a confirmed account. With e-mail
    /// confirmation on, the auth service does not say so: it answers as for a new address, with a made-up user
    /// whose identity list is empty, and sends no e-mail.
    [[nodiscard]] bool isExistingAccountSignUp() const
    {
        if (session || !user)
            return false;
        const auto identities = user->raw.find("identities");
        return identities != user->raw.end() && identities->is_array() && identities->empty();
    }
};
