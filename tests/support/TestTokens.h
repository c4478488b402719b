#pragma once

#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

// Tokens and answers in the auth service's shapes, for tests that play the backend themselves.
namespace test_tokens {

/// A JWT with the given payload; the signature is a placeholder, the client never checks it.
inline QString jwt(const json::Json &payload)
{
    const auto part = [](const QByteArray &bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' + part(json::dump(payload)) + ".c2ln");
}

inline json::Json user(const QString &id = QStringLiteral("user-1"))
{
    return {{"id", json::str(id)},
            {"aud", "authenticated"},
            {"email", "minji@velmora.test"},
            {"app_metadata", {{"provider", "email"}}},
            {"user_metadata", {{"full_name", "김민지"}}},
            {"identities", json::Json::array({{{"id", "identity-1"},
                                               {"provider", "email"},
                                               {"identity_data", {{"email", "minji@velmora.test"}}},
                                               {"created_at", "2026-01-01T00:00:00Z"}}})},
            {"created_at", "2026-01-01T00:00:00Z"}};
}

/// The answer of /token: a session whose access token dies expiresIn seconds after nowSeconds.
inline QByteArray tokenAnswer(qint64 nowSeconds, const QString &refreshToken, qint64 expiresIn = 3600,
                              const QString &sessionId = QStringLiteral("session-1"))
{
    const json::Json answer = {
        {"access_token", json::str(jwt({{"sub", "user-1"}, {"exp", nowSeconds + expiresIn}, {"session_id", json::str(sessionId)}, {"role", "authenticated"}}))},
        {"token_type", "bearer"},
        {"expires_in", expiresIn},
        {"expires_at", nowSeconds + expiresIn},
        {"refresh_token", json::str(refreshToken)},
        {"user", user()}};
    return json::dump(answer);
}

} // namespace test_tokens
