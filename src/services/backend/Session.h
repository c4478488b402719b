#pragma once

#include "services/backend/BackendUser.h"

#include <QString>

#include <optional>

// The backend client's sign-in session. Its JSON form (toJson) is what the app saves in the credential store and
// what recoverSession reads back: `access_token`, `expires_in`, `expires_at` (seconds since the epoch),
// `refresh_token`, `token_type`, `provider_token`, `provider_refresh_token`, `user`.
struct Session
{
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;              // lifetime in seconds, as the backend gave it
    std::optional<qint64> expiresAt;   // seconds since the epoch
    std::optional<QString> providerToken;
    std::optional<QString> providerRefreshToken;
    BackendUser user;

    /// Counts as expired from this long before expiresAt, so a request never leaves with a token that dies on
    /// the way.
    static constexpr qint64 kExpiryMarginSeconds = 30;
    /// Lifetimes and expiries are read within the dates a clock can show (up to 9999-12-31T23:59:59Z), so the
    /// millisecond sums the expiry test and the renewal make of them never overflow, whatever an answer, a saved
    /// copy or a deep link says.
    static constexpr qint64 kMaxSeconds = 253'402'300'799;
    [[nodiscard]] static qint64 boundedSeconds(qint64 seconds);

    /// Reads the JSON form. Anything malformed gives nullopt and never throws: not an object, `access_token`,
    /// `refresh_token` or `token_type` missing or not text, an empty access token, `expires_in`/`expires_at`
    /// present but not numbers, provider tokens neither text nor null, `user` not a user record. A missing
    /// `expires_at` is taken from the access token's `exp` claim.
    [[nodiscard]] static std::optional<Session> fromJson(const json::Json &value);
    [[nodiscard]] static std::optional<Session> fromJsonText(const QString &text);
    /// Reads the auth service's token answer (a sign-in, sign-up or refresh): the JSON form, where an answer
    /// without `expires_at` has it counted from `expires_in` at nowMs.
    [[nodiscard]] static std::optional<Session> fromTokenAnswer(const json::Json &answer, qint64 nowMs);
    [[nodiscard]] json::Json toJson() const;
    [[nodiscard]] QString toJsonText() const;

    /// True when expiresAt is known and less than kExpiryMarginSeconds away at nowMs (default: the clock).
    [[nodiscard]] bool isExpired() const;
    [[nodiscard]] bool isExpired(qint64 nowMs) const;

    /// A claim of the access token's payload (`session_id`, `sub`, `exp`), or nullopt.
    [[nodiscard]] std::optional<json::Json> accessTokenClaim(const char *name) const;
    /// A claim of any JWT's payload. The signature is not checked (only the backend can); input that is not
    /// three dot-separated parts with a base64url JSON object in the middle gives nullopt.
    [[nodiscard]] static std::optional<json::Json> tokenClaim(const QString &token, const char *name);
};
