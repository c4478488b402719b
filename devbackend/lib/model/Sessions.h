#pragma once

#include "model/DevJson.h"
#include "model/Jwt.h"

#include <QString>

namespace devbackend {

class State;

// Sign-in sessions of the auth service: signed access tokens, single-use refresh tokens that rotate, the end of a
// session. A refresh token used a second time ends its whole session, as the real service does on reuse.
class Sessions
{
public:
    explicit Sessions(State &state) : m_state(state) {}

    void setIssuer(const QString &issuer) { m_issuer = issuer; }

    /// Starts a session for the user (sign-in method "password", "oauth", "otp") and gives the token answer:
    /// access_token, token_type, expires_in, expires_at, refresh_token, user, and the provider tokens if given.
    Json start(Json &user, const QString &method, const QString &providerToken = {});

    enum class RefreshFailure { None, NotFound, AlreadyUsed };
    struct RefreshResult
    {
        RefreshFailure failure = RefreshFailure::None;
        Json answer;
    };
    /// Spends the refresh token and gives the next token answer of the same session.
    RefreshResult refresh(const QString &refreshToken);

    /// Ends one session: its refresh tokens stop working and its access tokens are refused by the auth service.
    void end(const QString &sessionId);
    /// Ends the user's sessions except `keepSessionId` (which may be empty).
    void endAllOf(const QString &userId, const QString &keepSessionId = {});
    [[nodiscard]] bool exists(const QString &sessionId) const;

    /// Checks a bearer token against the signing secret and the clock.
    [[nodiscard]] Jwt::Check verify(const QString &token) const;

    /// The user record as the auth service shows it (no password fields).
    [[nodiscard]] static Json publicUser(const Json &user);

    /// Drops spent refresh tokens past the reuse check's memory and sessions (with their tokens) not renewed
    /// within the inactivity limit; sign-ins and renewals call it.
    void prune();
    /// Ends the user's sessions renewed longest ago, so that with the one about to start they hold at most the
    /// per-user limit.
    void makeRoomFor(const QString &userId);

private:
    QString accessToken(const Json &user, const QString &sessionId, const QString &method, qint64 expiresAt) const;
    Json answer(const Json &user, const QString &sessionId, const QString &method, const QString &refreshToken) const;
    QString issueRefreshToken(const QString &userId, const QString &sessionId, const QString &parent);

    State &m_state;
    QString m_issuer = QStringLiteral("http://127.0.0.1/auth/v1");
};

} // namespace devbackend
