#pragma once

#include "model/DevJson.h"

#include <QByteArray>
#include <QString>

namespace devbackend {

// HS256 JSON web tokens, the form the hosted backend signs its access tokens and its API keys in.
class Jwt
{
public:
    enum class Failure { None, Malformed, BadSignature, Expired };

    struct Check
    {
        Failure failure = Failure::None;
        Json claims = Json::object();
        int partCount = 0;           // for the "Expected 3 parts" wording
        qint64 expiredSecondsAgo = 0;
        [[nodiscard]] bool ok() const { return failure == Failure::None; }
    };

    /// Signs the claims with the secret.
    [[nodiscard]] static QString sign(const Json &claims, const QByteArray &secret);
    /// Verifies form, algorithm, signature and `exp` (compared with `now`, seconds since the epoch).
    [[nodiscard]] static Check verify(const QString &token, const QByteArray &secret, qint64 now);
    /// Base64url without padding, as JWTs use it.
    [[nodiscard]] static QByteArray base64Url(const QByteArray &bytes);
};

} // namespace devbackend
