#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// Which desktop sign-in session is an account's active one: the one registered last. The registrations live in
// the table desktop_devices, so the control surface's "another desktop" and the procedures agree.
class DesktopDevices
{
public:
    /// Makes the session the user's active desktop session.
    static Json registerSession(State &state, const QString &userId, const QString &sessionId,
                                const QString &deviceId, const QString &deviceName, const QString &platform);
    /// {"active": bool, "reason": "active" | "replaced" | "not_registered" | "unknown_session"}
    static Json isActive(State &state, const QString &userId, const QString &sessionId);
};

} // namespace devbackend
