/*
 * Converts a sign-in session between JSON and its struct form, judges its expiry and reads claims
 * out of its access token. Saved text and token answers both end in fromJson, which checks the
 * fields before it fills a Session, so a caller gets a complete session or nullopt. Seconds taken
 * from input pass through boundedSeconds on the way in, and the expiry test relies on that when it
 * multiplies by 1000.
 */
#include "services/backend/Session.h"

#include "core/Clock.h"

#include <algorithm>

namespace {

// Null has to pass: toJson writes null for a provider token the session lacks, and that saved form
// must read back.
bool isTextOrAbsent(const json::Json &object, const char *key)
{
    const json::Json &value = json::at(object, key);
    return value.is_null() || value.is_string();
}

// An empty string stays a present value, distinct from nullopt. fromJson has already refused other
// types by the time it calls this.
std::optional<QString> optionalText(const json::Json &object, const char *key)
{
    const json::Json &value = json::at(object, key);
    if (!value.is_string())
        return std::nullopt;
    return json::qstr(value.get<std::string>());
}

} // namespace

std::optional<Session> Session::fromJson(const json::Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const json::Json &access = json::at(value, "access_token");
    const json::Json &refresh = json::at(value, "refresh_token");
    const json::Json &type = json::at(value, "token_type");
    // The type test precedes get, which throws on a value that is not a string. Only the access
    // token must be non-empty; an empty refresh token is accepted.
    if (!access.is_string() || access.get<std::string>().empty() || !refresh.is_string() || !type.is_string())
        return std::nullopt;
    const json::Json &expiresIn = json::at(value, "expires_in");
    const json::Json &expiresAt = json::at(value, "expires_at");
    if ((!expiresIn.is_null() && !expiresIn.is_number()) || (!expiresAt.is_null() && !expiresAt.is_number()))
        return std::nullopt;
    if (!isTextOrAbsent(value, "provider_token") || !isTextOrAbsent(value, "provider_refresh_token"))
        return std::nullopt;
    std::optional<BackendUser> user = BackendUser::fromJson(json::at(value, "user"));
    if (!user)
        return std::nullopt;

    Session session;
    session.accessToken = json::qstr(access.get<std::string>());
    session.refreshToken = json::qstr(refresh.get<std::string>());
    session.tokenType = json::qstr(type.get<std::string>());
    session.expiresIn = boundedSeconds(json::integer(expiresIn).value_or(0));
    std::optional<qint64> expiry = json::integer(expiresAt);
    if (!expiry) {
        // The token itself knows when it dies; without this a session saved without expires_at would never
        // count as expired and never be renewed.
        if (auto exp = tokenClaim(session.accessToken, "exp"))
            expiry = json::integer(*exp);
    }
    // With neither expires_at nor a usable exp claim, expiresAt stays unset and isExpired answers
    // false.
    if (expiry)
        session.expiresAt = boundedSeconds(*expiry);
    session.providerToken = optionalText(value, "provider_token");
    session.providerRefreshToken = optionalText(value, "provider_refresh_token");
    session.user = std::move(*user);
    return session;
}

std::optional<Session> Session::fromJsonText(const QString &text)
{
    std::optional<json::Json> value = json::parse(text.toUtf8());
    if (!value)
        return std::nullopt;
    return fromJson(*value);
}

std::optional<Session> Session::fromTokenAnswer(const json::Json &answer, qint64 nowMs)
{
    if (!answer.is_object() || json::integer(json::at(answer, "expires_at")))
        return fromJson(answer);
    const std::optional<qint64> lifetime = json::integer(json::at(answer, "expires_in"));
    if (!lifetime)
        return fromJson(answer);
    json::Json copy = answer;
    // With nowMs 1700000000500 and expires_in 3600, this gives 1700000000 + 3600 = 1700003600.
    // Bounding the lifetime before adding keeps a huge one from overflowing the sum; fromJson
    // bounds the result again.
    copy["expires_at"] = nowMs / 1000 + boundedSeconds(*lifetime);
    return fromJson(copy);
}

qint64 Session::boundedSeconds(qint64 seconds)
{
    return std::clamp(seconds, -kMaxSeconds, kMaxSeconds);
}

json::Json Session::toJson() const
{
    json::Json out = json::Json::object();
    out["access_token"] = json::str(accessToken);
    out["expires_in"] = expiresIn;
    out["expires_at"] = expiresAt ? json::Json(*expiresAt) : json::Json();
    out["refresh_token"] = json::str(refreshToken);
    out["token_type"] = json::str(tokenType);
    out["provider_token"] = providerToken ? json::Json(json::str(*providerToken)) : json::Json();
    out["provider_refresh_token"] = providerRefreshToken ? json::Json(json::str(*providerRefreshToken)) : json::Json();
    out["user"] = user.toJson();
    return out;
}

QString Session::toJsonText() const
{
    return QString::fromUtf8(json::dump(toJson()));
}

bool Session::isExpired() const
{
    return isExpired(Clock::instance().nowMs());
}

bool Session::isExpired(qint64 nowMs) const
{
    if (!expiresAt)
        return false;
    // The comparison is strict: with expiresAt 1000, nowMs 970000 leaves exactly 30000 ms and is
    // not yet expired, while 970001 leaves 29999 and is.
    return *expiresAt * 1000 - nowMs < kExpiryMarginSeconds * 1000;
}

std::optional<json::Json> Session::accessTokenClaim(const char *name) const
{
    return tokenClaim(accessToken, name);
}

std::optional<json::Json> Session::tokenClaim(const QString &token, const char *name)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[1].isEmpty())
        return std::nullopt;
    // Without the abort flag Qt skips illegal characters and would decode a damaged payload into
    // something else.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    std::optional<json::Json> payload = json::parse(*decoded);
    // The contains test must come before the lookup below: operator[] on a mutable object inserts
    // a null for a missing key, so an absent claim would look present.
    if (!payload || !payload->is_object() || !payload->contains(name))
        return std::nullopt;
    return (*payload)[name];
}
