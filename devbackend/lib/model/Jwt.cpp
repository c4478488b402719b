/*
 * Builds and checks HS256 tokens of three base64url parts joined by dots: header, claims and an
 * HMAC over the first two. Signing and verifying share the same HMAC helper, and verifying stops
 * at the first failure, testing form, then signature, then expiry. The caller supplies the secret
 * and the current time, so no state is held here.
 */
#include "model/Jwt.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>

namespace devbackend {

namespace {

constexpr auto kBase64UrlOptions = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray hmac(const QByteArray &data, const QByteArray &secret)
{
    return QMessageAuthenticationCode::hash(data, secret, QCryptographicHash::Sha256);
}

// Compares without an early exit, so the time taken says nothing about how much of a signature matched.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Leaving early here reveals only the length, which is the same 32 bytes for every SHA-256
    // HMAC.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::optional<Json> decodePart(const QByteArray &part)
{
    // Without the abort option Qt skips characters outside the alphabet, and differently written
    // parts would decode to the same bytes.
    const auto decoded = QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding
                                                                  | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    auto json = parseJson(*decoded);
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

} // namespace

QByteArray Jwt::base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(kBase64UrlOptions);
}

QString Jwt::sign(const Json &claims, const QByteArray &secret)
{
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray signingInput = base64Url(dumpJson(header)) + '.' + base64Url(dumpJson(claims));
    return QString::fromLatin1(signingInput + '.' + base64Url(hmac(signingInput, secret)));
}

Jwt::Check Jwt::verify(const QString &token, const QByteArray &secret, qint64 now)
{
    Check check;
    const QByteArray raw = token.toUtf8();
    const QList<QByteArray> parts = raw.split('.');
    check.partCount = int(parts.size());
    if (parts.size() != 3) {
        check.failure = Failure::Malformed;
        return check;
    }
    const auto header = decodePart(parts[0]);
    const auto claims = decodePart(parts[1]);
    // The algorithm is fixed here rather than taken from the token, so a header naming another
    // one, "none" included, is refused before its signature is looked at.
    if (!header || !claims || textAt(*header, "alg") != QLatin1String("HS256")) {
        check.failure = Failure::Malformed;
        return check;
    }
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding
                                                                        | QByteArray::AbortOnBase64DecodingErrors);
    // The HMAC covers the parts as received; serialising the JSON again could give other bytes and
    // break a valid signature.
    if (!signature || !sameBytes(*signature, hmac(parts[0] + '.' + parts[1], secret))) {
        check.failure = Failure::BadSignature;
        return check;
    }
    // Filled only once the signature matches, so an expired token still hands its claims to the
    // caller while a forged one leaves them empty.
    check.claims = *claims;
    const Json expiry = claims->value("exp", Json());
    // A token without a numeric expiry would never expire: every token this service signs has one.
    if (!expiry.is_number()) {
        check.failure = Failure::Malformed;
        return check;
    }
    // The expiry second itself counts as expired: with exp 1000, a now of 1000 fails with 0
    // seconds ago, and 1060 with 60.
    if (expiry.get<double>() <= double(now)) {
        check.failure = Failure::Expired;
        check.expiredSecondsAgo = now - qint64(expiry.get<double>());
    }
    return check;
}

} // namespace devbackend
