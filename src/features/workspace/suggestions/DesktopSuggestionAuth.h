#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The signed header set every request to the maker's REST API carries: who this desktop is (a device id derived
// from the host name), that the request was made now by this client for this method and path (a timestamp and an
// HMAC-SHA-256 signature), a token that changes every five minutes, and the signed-in user's access token.
//
// The signing key and the two salts are settings shared with the REST API (Settings: rest_signing_key,
// rest_device_salt, rest_window_salt). The header values are credentials: never log or show them.
class DesktopSuggestionAuth
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    static constexpr qint64 kWindowMs = 300'000;

    /// The headers for one request, in the order the API expects: Content-Type, Authorization, X-Device-ID,
    /// X-Client-Version, X-Timestamp, X-Signature and, when a session gives a token, X-Supabase-Auth. method in
    /// upper case; path as sent, beginning with "/", without host and query. Never fails.
    [[nodiscard]] static QCoro::Task<Headers> headers(QByteArray method, QString path);

    /// The pieces of the header set, computed from explicit inputs; headers() feeds them from the clock, the
    /// settings and the host name. Digests are lowercase hexadecimal.
    [[nodiscard]] static QString deviceIdFor(const QString &hostName, qint64 deviceSalt);
    [[nodiscard]] static QString windowToken(const QString &deviceId, qint64 nowMs, qint64 windowSalt);
    [[nodiscard]] static QString signature(const QString &signingKey, qint64 timestampSeconds, const QString &deviceId,
                                           const QByteArray &method, const QString &path);

    /// This desktop's id: computed on first use from the host name and kept for the life of the process.
    [[nodiscard]] static QString deviceId();
    /// Forgets the kept device id and uses hostName in place of the system's (tests); an empty name goes back
    /// to the system's.
    static void resetForTesting(const QString &hostName = {});

private:
    [[nodiscard]] static QCoro::Task<std::optional<QString>> accessToken();
};
