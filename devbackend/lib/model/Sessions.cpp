#include "model/Sessions.h"

#include "model/State.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace devbackend {

namespace {

constexpr qint64 kDefaultLifetime = 3600;
// A spent refresh token is kept this long, so its reuse is still recognised (and ends its session).
constexpr qint64 kSpentTokenKeepSeconds = 24 * 3600;
// A session not renewed for this long has expired (setting session_inactivity_timeout, seconds).
constexpr qint64 kDefaultSessionInactivity = 90LL * 24 * 3600;
// A user keeps at most this many sessions (setting max_sessions_per_user): one that signs in again and again
// without signing out (every test run, a client that lost its saved session) would otherwise keep every one of
// them for the inactivity limit, and every sign-in would write them all again.
constexpr qint64 kDefaultMaxSessionsPerUser = 20;

} // namespace

Json Sessions::publicUser(const Json &user)
{
    Json shown = user;
    shown.erase("password_hash");
    shown.erase("password_salt");
    return shown;
}

QString Sessions::accessToken(const Json &user, const QString &sessionId, const QString &method,
                              qint64 expiresAt) const
{
    const qint64 now = m_state.now();
    const Json claims = {
        {"iss", toStd(m_issuer)},
        {"sub", user.value("id", Json())},
        {"aud", "authenticated"},
        {"exp", expiresAt},
        {"iat", now},
        {"email", user.value("email", "")},
        {"phone", user.value("phone", "")},
        {"app_metadata", user.value("app_metadata", Json::object())},
        {"user_metadata", user.value("user_metadata", Json::object())},
        {"role", user.value("role", "authenticated")},
        {"aal", "aal1"},
        {"amr", Json::array({Json{{"method", toStd(method)}, {"timestamp", now}}})},
        {"session_id", toStd(sessionId)},
        {"is_anonymous", false},
    };
    return Jwt::sign(claims, m_state.jwtSecret());
}

Json Sessions::answer(const Json &user, const QString &sessionId, const QString &method,
                      const QString &refreshToken) const
{
    const qint64 lifetime = m_state.authSetting("access_token_lifetime", kDefaultLifetime).get<qint64>();
    const qint64 expiresAt = m_state.now() + lifetime;
    return Json{
        {"access_token", toStd(accessToken(user, sessionId, method, expiresAt))},
        {"token_type", "bearer"},
        {"expires_in", lifetime},
        {"expires_at", expiresAt},
        {"refresh_token", toStd(refreshToken)},
        {"user", publicUser(user)},
    };
}

QString Sessions::issueRefreshToken(const QString &userId, const QString &sessionId, const QString &parent)
{
    const QString token = State::randomToken(16);
    m_state.doc()["refresh_tokens"].push_back(Json{{"token", toStd(token)},
                                                   {"user_id", toStd(userId)},
                                                   {"session_id", toStd(sessionId)},
                                                   {"parent", parent.isEmpty() ? Json() : Json(toStd(parent))},
                                                   {"revoked", false},
                                                   {"updated_at", m_state.now()}});
    return token;
}

void Sessions::prune()
{
    const qint64 now = m_state.now();
    const qint64 inactivity = m_state.authSetting("session_inactivity_timeout", kDefaultSessionInactivity).get<qint64>();
    Json &tokens = m_state.doc()["refresh_tokens"];
    QHash<QString, qint64> lastUse; // session id -> the newest token's time
    for (const Json &t : tokens) {
        qint64 &last = lastUse[textAt(t, "session_id")];
        last = std::max(last, t.value("updated_at", qint64(0)));
    }
    Json keptTokens = Json::array();
    for (Json &t : tokens) {
        const qint64 updated = t.value("updated_at", qint64(0));
        const bool spentLongAgo = t.value("revoked", false) && now - updated > kSpentTokenKeepSeconds;
        const bool sessionExpired = now - lastUse.value(textAt(t, "session_id")) > inactivity;
        if (!spentLongAgo && !sessionExpired)
            keptTokens.push_back(std::move(t));
    }
    tokens = std::move(keptTokens);
    // Every session gets its first token when it starts, so one without any has nothing left to renew with.
    Json &sessions = m_state.doc()["sessions"];
    Json keptSessions = Json::array();
    for (Json &session : sessions) {
        const auto last = lastUse.constFind(textAt(session, "id"));
        if (last != lastUse.constEnd() && now - *last <= inactivity)
            keptSessions.push_back(std::move(session));
    }
    sessions = std::move(keptSessions);
}

void Sessions::makeRoomFor(const QString &userId)
{
    const qint64 limit = std::max<qint64>(
        1, m_state.authSetting("max_sessions_per_user", kDefaultMaxSessionsPerUser).get<qint64>());
    QHash<QString, qint64> lastUse; // the user's session ids -> the newest token's time
    for (const Json &t : m_state.doc()["refresh_tokens"])
        if (textAt(t, "user_id") == userId) {
            qint64 &last = lastUse[textAt(t, "session_id")];
            last = std::max(last, t.value("updated_at", qint64(0)));
        }
    QList<QPair<qint64, QString>> own; // renewed at, id; in the order started
    for (const Json &s : m_state.doc()["sessions"])
        if (textAt(s, "user_id") == userId)
            own.append({lastUse.value(textAt(s, "id")), textAt(s, "id")});
    if (own.size() < limit)
        return;
    // The ones renewed longest ago go; among equals the older one.
    std::stable_sort(own.begin(), own.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QSet<QString> dropped;
    for (qsizetype i = 0; i < own.size() - limit + 1; ++i)
        dropped.insert(own.at(i).second);
    auto keep = [&](Json &list, const char *key) {
        Json kept = Json::array();
        for (Json &item : list)
            if (!dropped.contains(textAt(item, key)))
                kept.push_back(std::move(item));
        list = std::move(kept);
    };
    keep(m_state.doc()["sessions"], "id");
    keep(m_state.doc()["refresh_tokens"], "session_id");
}

Json Sessions::start(Json &user, const QString &method, const QString &providerToken)
{
    prune();
    makeRoomFor(textAt(user, "id"));
    const QString sessionId = State::newUuid();
    const QString now = m_state.nowIso();
    m_state.doc()["sessions"].push_back(
        Json{{"id", toStd(sessionId)}, {"user_id", user["id"]}, {"created_at", toStd(now)}, {"method", toStd(method)}});
    user["last_sign_in_at"] = toStd(now);
    const QString refreshToken = issueRefreshToken(textAt(user, "id"), sessionId, {});
    Json result = answer(user, sessionId, method, refreshToken);
    if (!providerToken.isEmpty())
        result["provider_token"] = toStd(providerToken);
    m_state.save();
    return result;
}

Sessions::RefreshResult Sessions::refresh(const QString &refreshToken)
{
    prune();
    Json &tokens = m_state.doc()["refresh_tokens"];
    Json *found = nullptr;
    for (Json &t : tokens)
        if (textAt(t, "token") == refreshToken)
            found = &t;
    if (!found || refreshToken.isEmpty())
        return {RefreshFailure::NotFound, {}};

    const QString sessionId = textAt(*found, "session_id");
    Json *user = m_state.findUser(textAt(*found, "user_id"));
    if (!user || !exists(sessionId))
        return {RefreshFailure::NotFound, {}};

    if (found->value("revoked", false)) {
        // A spent token inside the reuse interval gives the session's current token again (the real service's
        // allowance for two tabs refreshing at once); the devbackend's interval is 0 unless set, so a client
        // that refreshes twice is caught. Outside it the reuse ends the session.
        const qint64 interval = m_state.authSetting("refresh_token_reuse_interval", 0).get<qint64>();
        if (interval > 0 && m_state.now() - found->value("updated_at", qint64(0)) <= interval) {
            for (const Json &t : tokens)
                if (textAt(t, "parent") == refreshToken && !t.value("revoked", false))
                    return {RefreshFailure::None, answer(*user, sessionId, QStringLiteral("token_refresh"),
                                                         textAt(t, "token"))};
        }
        end(sessionId);
        return {RefreshFailure::AlreadyUsed, {}};
    }

    (*found)["revoked"] = true;
    (*found)["updated_at"] = m_state.now();
    const QString next = issueRefreshToken(textAt(*user, "id"), sessionId, refreshToken);
    m_state.save();
    return {RefreshFailure::None, answer(*user, sessionId, QStringLiteral("token_refresh"), next)};
}

void Sessions::end(const QString &sessionId)
{
    auto removeWhere = [](Json &list, const char *key, const QString &value) {
        Json kept = Json::array();
        for (Json &item : list)
            if (textAt(item, key) != value)
                kept.push_back(std::move(item));
        list = std::move(kept);
    };
    removeWhere(m_state.doc()["sessions"], "id", sessionId);
    removeWhere(m_state.doc()["refresh_tokens"], "session_id", sessionId);
    m_state.save();
}

void Sessions::endAllOf(const QString &userId, const QString &keepSessionId)
{
    QStringList ids;
    for (const Json &s : m_state.doc()["sessions"])
        if (textAt(s, "user_id") == userId && textAt(s, "id") != keepSessionId)
            ids << textAt(s, "id");
    for (const QString &id : ids)
        end(id);
}

bool Sessions::exists(const QString &sessionId) const
{
    for (const Json &s : m_state.doc()["sessions"])
        if (textAt(s, "id") == sessionId)
            return true;
    return false;
}

Jwt::Check Sessions::verify(const QString &token) const
{
    return Jwt::verify(token, m_state.jwtSecret(), m_state.now());
}

} // namespace devbackend
