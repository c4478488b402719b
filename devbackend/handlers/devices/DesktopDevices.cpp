/*
 * Keeps one row per registration in the state's table and derives the active session from them
 * instead of storing a flag. registerSession stamps the row with the current time, and isActive
 * picks the user's row with the latest stamp. Registering a session therefore replaces the earlier
 * one without touching its row.
 */
#include "devices/DesktopDevices.h"

#include "model/State.h"

namespace devbackend {

namespace {

constexpr char kTable[] = "desktop_devices";

} // namespace

Json DesktopDevices::registerSession(State &state, const QString &userId, const QString &sessionId,
                                     const QString &deviceId, const QString &deviceName, const QString &platform)
{
    // registered_ms orders registrations within one second; the newest one is the active session.
    const Json row = {{"session_id", toStd(sessionId)},
                      {"user_id", toStd(userId)},
                      {"device_id", toStd(deviceId)},
                      {"device_name", toStd(deviceName)},
                      {"platform", toStd(platform)},
                      {"registered_at", toStd(state.nowIso())},
                      {"registered_ms", state.nowMs()}};
    return state.upsert(QLatin1String(kTable), row).record;
}

Json DesktopDevices::isActive(State &state, const QString &userId, const QString &sessionId)
{
    const Json *table = state.table(QLatin1String(kTable));
    const Json *newest = nullptr;
    bool known = false;
    if (table) {
        for (const Json &row : (*table)["rows"]) {
            if (textAt(row, "user_id") != userId)
                continue;
            if (textAt(row, "session_id") == sessionId)
                known = true;
            // A tie goes to the row later in the table, hence >= and not >. A row without
            // registered_ms counts as 0.
            if (!newest || row.value("registered_ms", qint64(0)) >= newest->value("registered_ms", qint64(0)))
                newest = &row;
        }
    }
    // An account with no registrations is reported as active, so a desktop that has not registered
    // yet is not taken for a replaced one.
    if (!newest)
        return Json{{"active", true}, {"reason", "not_registered"}};
    if (textAt(*newest, "session_id") == sessionId)
        return Json{{"active", true}, {"reason", "active"}};
    // The session is not the newest; known tells one that was registered and then overtaken from
    // one this user has no row for.
    if (!known)
        return Json{{"active", false}, {"reason", "unknown_session"}};
    return Json{{"active", false}, {"reason", "replaced"}};
}

} // namespace devbackend
