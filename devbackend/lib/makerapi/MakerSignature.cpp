/*
 * Decides whether a request carries valid signed headers by working out the expected signature and
 * bearer token itself and comparing them with what came in. The tests run in a fixed order, header
 * form, timestamp age, signature, then token, and the first that fails answers 401 with its own
 * detail text. Nothing is kept between calls: the clock comes from the state, the key and salt
 * from makerapi.
 */
#include "makerapi/MakerSignature.h"

#include "makerapi/MakerApiKeys.h"
#include "model/State.h"
#include "server/HttpRequest.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace devbackend {

namespace {

QString sha256Hex(const QString &message)
{
    return QString::fromLatin1(QCryptographicHash::hash(message.toUtf8(), QCryptographicHash::Sha256).toHex());
}

HandlerResult refused(const char *detail)
{
    return HandlerResult::withStatus(401, Json{{"detail", detail}});
}

// The path the app signed: the request's path below the REST API's base address.
QString signedPath(const HttpRequest &request)
{
    const QString prefix = QStringLiteral("/maker-api");
    return request.path.startsWith(prefix) ? request.path.mid(prefix.size()) : request.path;
}

} // namespace

QString MakerSignature::windowToken(const QString &deviceId, qint64 windowStartMs, qint64 salt)
{
    // The window start goes in as decimal and the salt as lowercase hex without a prefix, so a
    // salt of 255 is hashed as "ff". Only the first 32 of the 64 hex digits feed the second hash.
    const QString intermediate =
        sha256Hex(deviceId + QLatin1Char(':') + QString::number(windowStartMs) + QLatin1Char(':') +
                  QString::number(salt, 16))
            .left(32);
    return sha256Hex(intermediate + QLatin1Char(':') + deviceId + QStringLiteral(":stt")).left(24);
}

QString MakerSignature::signature(const QByteArray &timestamp, const QString &deviceId, const QByteArray &method,
                                  const QString &path)
{
    // The timestamp enters as the header's own bytes, not as the parsed number, so both sides hash
    // the same text.
    const QByteArray message = timestamp + ':' + deviceId.toUtf8() + ':' + method + ':' + path.toUtf8();
    return QString::fromLatin1(QMessageAuthenticationCode::hash(message, makerapi::signingKey().toUtf8(),
                                                                QCryptographicHash::Sha256)
                                   .toHex());
}

std::optional<HandlerResult> MakerSignature::check(const HandlerContext &ctx)
{
    const HttpRequest &request = ctx.request;
    const QString path = signedPath(request);
    const qint64 nowMs = ctx.state.nowMs();
    static const QRegularExpression kDeviceId(QStringLiteral("^[0-9a-f]{16}$"));
    const QString deviceId = QString::fromLatin1(request.header("x-device-id"));
    const QByteArray timestamp = request.header("x-timestamp");
    const QByteArray given = request.header("x-signature");
    if (!kDeviceId.match(deviceId).hasMatch() || timestamp.isEmpty() || given.isEmpty())
        return refused("Missing or malformed signature headers");

    bool ok = false;
    const qint64 seconds = timestamp.toLongLong(&ok);
    // Both sides are whole seconds, and the limit is inclusive in either direction: 300 seconds
    // early or late passes, 301 does not.
    if (!ok || qAbs(nowMs / 1000 - seconds) > kWindowMs / 1000)
        return refused("Request timestamp expired");
    // Digests of both are compared, so the time the comparison takes tells nothing about the expected value.
    const QByteArray expected = signature(timestamp, deviceId, request.method, path).toLatin1();
    if (QCryptographicHash::hash(expected, QCryptographicHash::Sha256) !=
        QCryptographicHash::hash(given, QCryptographicHash::Sha256))
        return refused("Invalid signature");

    const QString token = request.bearerToken();
    // Integer division rounds down to a multiple of the window: at 1,000,000 ms the window starts
    // at 900,000 and the previous one at 600,000.
    const qint64 windowStart = nowMs / kWindowMs * kWindowMs;
    const qint64 salt = makerapi::windowSalt();
    // A request signed in the last moments of a window may arrive in the next one.
    if (token != windowToken(deviceId, windowStart, salt) && token != windowToken(deviceId, windowStart - kWindowMs, salt))
        return refused("Invalid API key");
    return std::nullopt;
}

} // namespace devbackend
