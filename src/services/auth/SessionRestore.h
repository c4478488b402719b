#pragma once

#include "services/backend/BackendUser.h"
#include "services/backend/Session.h"

#include <QCoroTask>

#include <optional>

// Bringing the saved session back into the shared client and keeping it fresh. A restore that fails for a
// network reason (offline, a time-out, the backend's own trouble) keeps the saved copy for the next try; one
// the backend refuses, or a saved text that cannot be used, clears it.
class SessionRestore
{
public:
    /// The current session, restored from the saved copy when none is loaded and renewed when it is about to
    /// expire. A failed renewal throws BackendError and leaves the saved copy as it was.
    [[nodiscard]] static QCoro::Task<std::optional<Session>> ensureFresh();
    /// The user of the saved session, restored (and renewed when expired); nothing when there is none or it
    /// cannot be restored. Never throws.
    [[nodiscard]] static QCoro::Task<std::optional<BackendUser>> restore();
    /// After a restore that found the backend unreachable and so left the saved session current but unrenewed
    /// (the client keeps retrying on its own): its user once that session is renewed, by the client's retry or any
    /// other renewal. Nothing once it ends otherwise (signed out, its refresh token refused, another sign-in made
    /// current, the client gone), and at once when no restore was left so. Never throws.
    [[nodiscard]] static QCoro::Task<std::optional<BackendUser>> recovered();
    /// Clears the saved copy and the client's session, then ends the sign-in on the backend; that last call's
    /// BackendError is thrown after the local state is already cleared.
    [[nodiscard]] static QCoro::Task<> signOut();
};
