/*
 * Builds the headers that identify and sign one REST request. headers() reads the clock once,
 * combines the device id, the window token and the signature with the settings, and adds the
 * user's token if accessToken() yields one. The three derivations depend only on their arguments
 * and fixed constants. Shared state is limited to the device id, kept after its first use, and the
 * host name override for tests. Separators, field order, number bases and digest lengths are all
 * part of what is hashed or sent, so changing one changes the values the API receives.
 */
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"

#include "core/AppConstants.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace {

std::optional<QString> g_deviceId;
QString g_hostNameOverride;

QString sha256Hex(const QString &message)
{
    return QString::fromLatin1(QCryptographicHash::hash(message.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString DesktopSuggestionAuth::deviceIdFor(const QString &hostName, qint64 deviceSalt)
{
    const QString message = QString::fromLatin1(app_constants::kPlatform) + QLatin1Char('_') + hostName +
                            QString::number(deviceSalt);
    // Keeps 16 of the 64 hex digits, which are the first 8 bytes of the digest.
    return sha256Hex(message).left(16);
}

QString DesktopSuggestionAuth::windowToken(const QString &deviceId, qint64 nowMs, qint64 windowSalt)
{
    // Integer division drops the remainder: 1,000,000 / 300,000 is 3, and 3 * 300,000 gives
    // 900,000. All calls within the same five minutes thus get the same start and, for one device,
    // the same token.
    const qint64 windowStart = nowMs / kWindowMs * kWindowMs;
    // The salt is written in hexadecimal here but in decimal in deviceIdFor(); the two must not be
    // made alike.
    const QString intermediate =
        sha256Hex(deviceId + QLatin1Char(':') + QString::number(windowStart) + QLatin1Char(':') +
                  QString::number(windowSalt, 16))
            .left(32);
    return sha256Hex(intermediate + QLatin1Char(':') + deviceId + QStringLiteral(":stt")).left(24);
}

QString DesktopSuggestionAuth::signature(const QString &signingKey, qint64 timestampSeconds, const QString &deviceId,
                                         const QByteArray &method, const QString &path)
{
    const QString message = QString::number(timestampSeconds) + QLatin1Char(':') + deviceId + QLatin1Char(':') +
                            QString::fromLatin1(method) + QLatin1Char(':') + path;
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message.toUtf8(), signingKey.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString DesktopSuggestionAuth::deviceId()
{
    // Kept for the process: a host name changed while the app runs must not change the identity mid-session.
    if (!g_deviceId) {
        // The salt is read only at this point, so a later change of the setting leaves the id as
        // it is until resetForTesting().
        const QString host = g_hostNameOverride.isEmpty() ? QSysInfo::machineHostName() : g_hostNameOverride;
        g_deviceId = deviceIdFor(host, Settings::current().restDeviceSalt);
    }
    return *g_deviceId;
}

void DesktopSuggestionAuth::resetForTesting(const QString &hostName)
{
    g_deviceId.reset();
    g_hostNameOverride = hostName;
}

QCoro::Task<DesktopSuggestionAuth::Headers> DesktopSuggestionAuth::headers(QByteArray method, QString path)
{
    const qint64 nowMs = Clock::instance().nowMs();
    // The token, the timestamp header and the signature share one clock reading, so they cannot
    // fall on different sides of a second or window boundary.
    const qint64 timestamp = nowMs / 1000;
    const Settings &settings = Settings::current();
    const QString device = deviceId();

    Headers headers;
    auto add = [&headers](const char *name, const QByteArray &value) { headers.append({QByteArray(name), value}); };
    add("Content-Type", "application/json");
    add("Authorization", "Bearer " + windowToken(device, nowMs, settings.restWindowSalt).toLatin1());
    add("X-Device-ID", device.toLatin1());
    add("X-Client-Version", app_constants::kRestClientVersion);
    add("X-Timestamp", QByteArray::number(timestamp));
    add("X-Signature", signature(settings.restSigningKey, timestamp, device, method, path).toLatin1());

    const std::optional<QString> token = co_await accessToken();
    // Without a token the header is left out entirely instead of being sent with nothing after
    // "Bearer ".
    if (token && !token->isEmpty())
        add("X-Supabase-Auth", "Bearer " + token->toUtf8());
    co_return headers;
}

QCoro::Task<std::optional<QString>> DesktopSuggestionAuth::accessToken()
{
    std::optional<Session> current;
    try {
        current = DesktopAuthService::client().currentSession();
    } catch (...) {
        co_return std::nullopt;  // no readable session: the request goes without a token and the API decides
    }
    if (current && !current->isExpired())
        co_return current->accessToken;

    // No session or an expired one: a renewal is worth one try. When it fails, the old token still goes along;
    // the API decides what it accepts.
    std::optional<QString> fallback = current ? std::optional<QString>(current->accessToken) : std::nullopt;
    try {
        const AuthResponse renewed = co_await DesktopAuthService::client().refreshSession();
        if (renewed.session)
            co_return renewed.session->accessToken;
        // A renewal can succeed without handing over a session; then the session the client holds
        // now is used, if there is one.
        const std::optional<Session> now = DesktopAuthService::client().currentSession();
        co_return now ? std::optional<QString>(now->accessToken) : std::nullopt;
    } catch (...) {
        co_return fallback;  // the renewal failed: the old token goes along, as said above
    }
}
