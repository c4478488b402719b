#pragma once

#include "services/backend/Session.h"

#include <optional>

// The answer of a sign-in, sign-up, refresh or recovery: either part may be absent (a sign-up that waits for
// its confirmation e-mail gives a user and no session).
struct AuthResponse
{
    std::optional<Session> session;
    std::optional<BackendUser> user;
};
