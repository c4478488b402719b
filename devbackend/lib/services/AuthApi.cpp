/*
 * Answers the auth routes: sign-up with e-mail confirmation, password and refresh-token grants,
 * the caller's own account, logout and an OAuth sign-in that needs no outside provider. Accounts
 * and pending confirmations live in State, sessions and tokens in Sessions, and links go out
 * through Outbox. signup() or resend() records a confirmation, verify() redeems it and starts a
 * session, and passwordGrant() refuses until the address is confirmed. Methods that act on the
 * caller's account go through requireUser() first. A requested redirect address passes
 * redirectTarget() before it reaches a link or a Location header.
 */
#include "services/AuthApi.h"

#include "server/ErrorShapes.h"
#include "services/Outbox.h"
#include "model/Sessions.h"
#include "model/State.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace devbackend {

namespace {

constexpr char kInvalidLogin[] = "Invalid login credentials";
// Applies when the state has no minimum_password_length setting.
constexpr qint64 kDefaultMinPasswordLength = 6;
// The most user metadata one account keeps, as compact JSON; it travels in every access token, so a larger one
// would make every request of that user heavy.
constexpr qsizetype kMaxUserMetadataBytes = 16 * 1024;

// The form encoding the auth service uses for redirect fragments: keys sorted, spaces as "+".
QByteArray formEncode(QList<QPair<QString, QString>> items)
{
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QByteArrayList parts;
    // Percent-encoding turns a real plus sign into %2B, so every "+" in the result stands for a
    // space: "a+b c" becomes "a%2Bb+c".
    for (const auto &[key, value] : items)
        parts << QUrl::toPercentEncoding(key).replace("%20", "+") + '='
                     + QUrl::toPercentEncoding(value).replace("%20", "+");
    return parts.join('&');
}

// Picks the session fields a client reads from the address after a redirect. The answer must hold
// expires_at and expires_in, because indexing a const Json does not add a missing key.
QList<QPair<QString, QString>> sessionFragment(const Json &answer)
{
    QList<QPair<QString, QString>> items = {
        {QStringLiteral("access_token"), textAt(answer, "access_token")},
        {QStringLiteral("expires_at"), textOf(answer["expires_at"])},
        {QStringLiteral("expires_in"), textOf(answer["expires_in"])},
        {QStringLiteral("refresh_token"), textAt(answer, "refresh_token")},
        {QStringLiteral("token_type"), textAt(answer, "token_type")},
    };
    // Only a session started with a provider token has this key, which is the case for authorize()
    // and not for verify().
    if (answer.contains("provider_token"))
        items.append({QStringLiteral("provider_token"), textAt(answer, "provider_token")});
    return items;
}

QByteArray withFragment(const QString &address, const QByteArray &fragment)
{
    QString base = address;
    const qsizetype hash = base.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        base.truncate(hash);
    return base.toUtf8() + '#' + fragment;
}

// A glob of the allow-list: "**" any text, "*" any text without "/" or ".".
bool globMatches(const QString &pattern, const QString &text)
{
    QString regex;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The double star is tested before the single one, otherwise it would be read as two
        // single stars and stop at "/" and ".". The extra increment skips its second character.
        if (pattern.mid(i, 2) == QLatin1String("**")) {
            regex += QStringLiteral(".*");
            ++i;
        } else if (pattern[i] == QLatin1Char('*')) {
            regex += QStringLiteral("[^/.]*");
        } else {
            regex += QRegularExpression::escape(pattern.mid(i, 1));
        }
    }
    return QRegularExpression(QLatin1Char('^') + regex + QLatin1Char('$'),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// An allow-list entry ("http://127.0.0.1:*/**", "app://**") matched part by part against the parsed address,
// never against its text: a glob over the text lets "http://127.0.0.1:x@1.2.3.4/" pass as loopback.
bool matchesAllowEntry(const QString &pattern, const QUrl &address)
{
    // An entry without a scheme before "://" matches nothing. The scheme is compared literally,
    // without globbing.
    const qsizetype schemeEnd = pattern.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0 || pattern.left(schemeEnd).compare(address.scheme(), Qt::CaseInsensitive) != 0)
        return false;
    const QString rest = pattern.mid(schemeEnd + 3);
    if (rest == QLatin1String("**"))
        return true;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? rest : rest.left(slash);
    const QString pathPattern = slash < 0 ? QString() : rest.mid(slash);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    const QString hostPattern = colon < 0 ? authority : authority.left(colon);
    const QString portPattern = colon < 0 ? QString() : authority.mid(colon + 1);
    // QUrl gives the host in lower case and the glob respects case, so host patterns have to be
    // written in lower case.
    if (!globMatches(hostPattern, address.host()))
        return false;
    if (portPattern.isEmpty() ? address.port() != -1
                              : portPattern != QLatin1String("*") && portPattern != QString::number(address.port()))
        return false;
    // The path is compared in its encoded form together with the query, so a path pattern has to
    // allow for the query too: "/done" does not match "/done?x=1", while "/done**" does.
    QString pathAndQuery = address.path(QUrl::FullyEncoded);
    if (address.hasQuery())
        pathAndQuery += QLatin1Char('?') + address.query(QUrl::FullyEncoded);
    // An entry without a path covers only the root of the host, with no query.
    return pathPattern.isEmpty() ? pathAndQuery.isEmpty() || pathAndQuery == QLatin1String("/")
                                 : globMatches(pathPattern, pathAndQuery);
}

bool looksLikeEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(email).hasMatch();
}

} // namespace

// Routes are given without the /auth/v1 prefix seen in the confirmation link. The links to verify
// and authorize are plain GETs that carry all their input in the query, since a browser opening a
// link adds no headers of the client's own.
bool AuthApi::isOpenRoute(const QString &route)
{
    return route == QLatin1String("/verify") || route == QLatin1String("/authorize")
           || route == QLatin1String("/callback");
}

// The method is part of each match, so a known route asked with another method, such as DELETE
// /user, gets the same 404 as an unknown route.
HttpResponse AuthApi::handle(const HttpRequest &request, const QString &route)
{
    const QByteArray &m = request.method;
    if (route == QLatin1String("/token") && m == "POST")
        return token(request);
    if (route == QLatin1String("/signup") && m == "POST")
        return signup(request);
    if (route == QLatin1String("/resend") && m == "POST")
        return resend(request);
    if (route == QLatin1String("/user") && m == "GET")
        return getUser(request);
    if (route == QLatin1String("/user") && m == "PUT")
        return putUser(request);
    if (route == QLatin1String("/logout") && m == "POST")
        return logout(request);
    if (route == QLatin1String("/authorize") && m == "GET")
        return authorize(request);
    if (route == QLatin1String("/verify") && m == "GET")
        return verify(request);
    if (route == QLatin1String("/settings") && m == "GET")
        return settings();
    return errors::auth(request, 404, QStringLiteral("not_found"), QStringLiteral("Not Found"));
}

// Returns the error answer, or nullopt once body is filled; on an error body is left unchanged. On
// success body is always an object, which lets the callers look up keys without checking the type
// again.
std::optional<HttpResponse> AuthApi::readBody(const HttpRequest &request, Json *body) const
{
    // A request without a body counts as an empty object, so the caller's own check can name the
    // field that is missing instead of reporting bad JSON.
    const auto parsed = parseJson(request.body.isEmpty() ? QByteArrayLiteral("{}") : request.body);
    if (!parsed || !parsed->is_object())
        return errors::auth(request, 400, QStringLiteral("bad_json"),
                            QStringLiteral("Could not parse request body as JSON: invalid character"));
    *body = *parsed;
    return std::nullopt;
}

// Returns nullopt when the metadata fits. The limit is inclusive: 16384 bytes pass and 16385 are
// refused.
std::optional<HttpResponse> AuthApi::checkMetadataSize(const HttpRequest &request, const Json &metadata) const
{
    if (dumpJson(metadata).size() <= kMaxUserMetadataBytes)
        return std::nullopt;
    return errors::auth(request, 400, QStringLiteral("validation_failed"),
                        QStringLiteral("User metadata is larger than %1 bytes.").arg(kMaxUserMetadataBytes));
}

// Returns nullopt when the password is long enough. The length is QString's, in UTF-16 units, so a
// character outside the basic plane counts as two.
std::optional<HttpResponse> AuthApi::checkPassword(const HttpRequest &request, const QString &password) const
{
    const qint64 minimum = m_state.authSetting("minimum_password_length", kDefaultMinPasswordLength).get<qint64>();
    if (password.size() >= minimum)
        return std::nullopt;
    const QString message = QStringLiteral("Password should be at least %1 characters.").arg(minimum);
    HttpResponse r = errors::auth(request, 422, QStringLiteral("weak_password"), message);
    // The reasons are added to the finished body because errors::auth() chooses its shape by the
    // request's version header; parsing it again extends either shape without repeating that
    // choice.
    if (auto body = parseJson(r.body)) {
        (*body)["weak_password"] = Json{{"reasons", Json::array({"length"})}};
        r.body = dumpJson(*body);
    }
    return r;
}

// Decides where a redirect may go. It never fails: an address that is empty, malformed or not
// covered by the allow-list is quietly replaced by the site address, so callers can use the result
// as it is.
QString AuthApi::redirectTarget(const QString &requested) const
{
    // A site_url that is missing, empty or not a string falls back to the server's own base
    // address.
    const Json siteSetting = m_state.authSetting("site_url", "");
    const QString site = siteSetting.is_string() && !siteSetting.get<std::string>().empty()
                             ? toQt(siteSetting.get<std::string>()) : m_baseUrl;
    if (requested.isEmpty())
        return site;
    // The address becomes a Location header and a link sent by e-mail: one with control characters (a header
    // of the caller's choosing) or user information (a host hidden behind an allowed-looking prefix) is never
    // taken, whatever the list says.
    const QUrl address(requested, QUrl::StrictMode);
    // An address without a scheme is relative and has no host of its own to compare with the list,
    // so it is refused here as well.
    if (hasControlCharacter(requested) || !address.isValid() || !address.userInfo().isEmpty() || address.scheme().isEmpty())
        return site;
    // One matching entry is enough and entries that are not strings are skipped. The address is
    // returned exactly as the caller wrote it, not in QUrl's normalised form.
    for (const Json &pattern : m_state.authSetting("redirect_allow_list", Json::array()))
        if (pattern.is_string() && matchesAllowEntry(toQt(pattern.get<std::string>()), address))
            return requested;
    return site;
}

// The grant type comes from the query and the credentials from the body. The body is read first,
// so broken JSON is reported as bad_json even when the grant type is unsupported too.
HttpResponse AuthApi::token(const HttpRequest &request)
{
    Json body;
    if (auto error = readBody(request, &body))
        return *error;
    const QString grant = request.queryValue(QStringLiteral("grant_type"));
    if (grant == QLatin1String("password"))
        return passwordGrant(request, body);
    if (grant == QLatin1String("refresh_token"))
        return refreshGrant(request, body);
    return errors::auth(request, 400, QStringLiteral("invalid_credentials"), QStringLiteral("unsupported_grant_type"));
}

HttpResponse AuthApi::passwordGrant(const HttpRequest &request, const Json &body)
{
    const QString email = textAt(body, "email");
    if (email.isEmpty() && textAt(body, "phone").isEmpty())
        return errors::auth(request, 400, QStringLiteral("validation_failed"), QStringLiteral("missing email or phone"));
    Json *user = m_state.findUserByEmail(email);
    // An unknown address and a wrong password share one answer, so a failed login does not show
    // whether the account exists.
    if (!user || !m_state.checkPassword(*user, textAt(body, "password")))
        return errors::auth(request, 400, QStringLiteral("invalid_credentials"), QLatin1String(kInvalidLogin));
    // Tested after the password, so only someone who knows it learns that the account is still
    // waiting for confirmation.
    if ((*user)["email_confirmed_at"].is_null())
        return errors::auth(request, 400, QStringLiteral("email_not_confirmed"), QStringLiteral("Email not confirmed"));
    return HttpResponse::json(200, m_sessions.start(*user, QStringLiteral("password")));
}

HttpResponse AuthApi::refreshGrant(const HttpRequest &request, const Json &body)
{
    const QString refreshToken = textAt(body, "refresh_token");
    if (refreshToken.isEmpty())
        return errors::auth(request, 400, QStringLiteral("validation_failed"), QStringLiteral("refresh_token required"));
    // The two failures get separate codes so a client can tell a token that was never known from
    // one already exchanged. result.answer is read only after the switch has ruled both out.
    const Sessions::RefreshResult result = m_sessions.refresh(refreshToken);
    switch (result.failure) {
    case Sessions::RefreshFailure::NotFound:
        return errors::auth(request, 400, QStringLiteral("refresh_token_not_found"),
                            QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    case Sessions::RefreshFailure::AlreadyUsed:
        return errors::auth(request, 400, QStringLiteral("refresh_token_already_used"),
                            QStringLiteral("Invalid Refresh Token: Already Used"));
    case Sessions::RefreshFailure::None:
        break;
    }
    return HttpResponse::json(200, result.answer);
}

// Records a pending confirmation and sends its link. redirectTo must already have passed
// redirectTarget(), as it does in both callers. Earlier records of the same user are left alone,
// so a second link does not cancel the first.
void AuthApi::sendConfirmation(const Json &user, const QString &redirectTo)
{
    const QString token = State::randomToken(24);
    m_state.doc()["confirmations"].push_back(Json{{"token", toStd(token)},
                                                  {"user_id", user.value("id", Json())},
                                                  {"type", "signup"},
                                                  {"redirect_to", toStd(redirectTo)},
                                                  {"created_at", m_state.now()}});
    // Saved before the link goes out, so the token is on record by the time anyone can follow it.
    // This save also covers what signup() and resend() changed on the user just before the call.
    m_state.save();
    // The redirect address is percent-encoded so that an "&" or "#" inside it does not end the
    // parameter early. verify() prefers this copy and uses the stored one when the link has none.
    const QString link = m_baseUrl + QStringLiteral("/auth/v1/verify?token=") + token
                         + QStringLiteral("&type=signup&redirect_to=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(redirectTo));
    m_outbox.confirmationLink(textAt(user, "email"), link);
}

// Creates an unconfirmed account, or renews one that was never confirmed, and sends a confirmation
// link. All input checks come before the look-up of the address, so a refusal for a weak password
// or large metadata is the same whether or not the address is registered.
HttpResponse AuthApi::signup(const HttpRequest &request)
{
    Json body;
    if (auto error = readBody(request, &body))
        return *error;
    const QString email = textAt(body, "email").trimmed();
    const QString password = textAt(body, "password");
    if (email.isEmpty())
        return errors::auth(request, 400, QStringLiteral("validation_failed"),
                            QStringLiteral("To signup, please provide your email"));
    if (!looksLikeEmail(email))
        return errors::auth(request, 400, QStringLiteral("email_address_invalid"),
                            QStringLiteral("Email address \"%1\" is invalid").arg(email));
    if (auto weak = checkPassword(request, password))
        return *weak;
    // Anything but an object under "data" is ignored rather than refused.
    const Json data = body.contains("data") && body["data"].is_object() ? body["data"] : Json::object();
    if (auto tooLarge = checkMetadataSize(request, data))
        return *tooLarge;
    const QString redirectTo = redirectTarget(request.queryValue(QStringLiteral("redirect_to")));

    Json *existing = m_state.findUserByEmail(email);
    if (existing && !(*existing)["email_confirmed_at"].is_null()) {
        // With e-mail confirmation on, the auth service keeps whether an address is registered to itself: it
        // answers as for a new sign-up, with a made-up user (a new id, no role, an empty identity list) and
        // the caller's data, and sends nothing. The account itself is left untouched.
        const QString now = m_state.nowIso();
        return HttpResponse::json(
            200, Json{{"id", toStd(State::newUuid())},
                      {"aud", "authenticated"},
                      {"role", ""},
                      {"email", toStd(email.toLower())},
                      {"phone", ""},
                      {"confirmation_sent_at", toStd(now)},
                      {"app_metadata", {{"provider", "email"}, {"providers", Json::array({"email"})}}},
                      {"user_metadata", data},
                      {"identities", Json::array()},
                      {"created_at", toStd(now)},
                      {"updated_at", toStd(now)},
                      {"is_anonymous", false}});
    }

    const QString now = m_state.nowIso();
    // Points either at the account still waiting for confirmation or, after the branch below, at
    // the new one. A confirmed account has already returned above.
    Json *user = existing;
    if (!user) {
        const QString id = State::newUuid();
        Json metadata = data;
        // These four keys are written over the copy of the caller's data, so for a new account the
        // server's values win over keys of the same name in the request.
        metadata["email"] = toStd(email.toLower());
        metadata["email_verified"] = false;
        metadata["phone_verified"] = false;
        metadata["sub"] = toStd(id);
        // The identity takes its own copy of the metadata, which is why verify() has to set
        // email_verified in both places. Its id is the user's id, while identity_id is a separate
        // one.
        Json identity = {{"identity_id", toStd(State::newUuid())}, {"id", toStd(id)}, {"user_id", toStd(id)},
                         {"identity_data", metadata}, {"provider", "email"}, {"last_sign_in_at", toStd(now)},
                         {"created_at", toStd(now)}, {"updated_at", toStd(now)}, {"email", toStd(email.toLower())}};
        // addUser returns a reference, so user points at the stored record and the password below
        // is set on that record. The null email_confirmed_at marks the account as pending;
        // passwordGrant(), resend() and a repeated sign-up all test it.
        user = &m_state.addUser(Json{{"id", toStd(id)},
                                     {"aud", "authenticated"},
                                     {"role", "authenticated"},
                                     {"email", toStd(email.toLower())},
                                     {"phone", ""},
                                     {"email_confirmed_at", nullptr},
                                     {"confirmation_sent_at", toStd(now)},
                                     {"app_metadata", {{"provider", "email"}, {"providers", Json::array({"email"})}}},
                                     {"user_metadata", metadata},
                                     {"identities", Json::array({identity})},
                                     {"created_at", toStd(now)},
                                     {"updated_at", toStd(now)},
                                     {"is_anonymous", false}});
    } else {
        // An address that signed up but never confirmed may sign up again: new password and data, a new link.
        for (const auto &[key, value] : data.items())
            (*user)["user_metadata"][key] = value;
        (*user)["confirmation_sent_at"] = toStd(now);
        (*user)["updated_at"] = toStd(now);
    }
    // The password has to be in place before sendConfirmation(), whose save is the only one this
    // method asks for itself.
    m_state.setPassword(*user, password);
    sendConfirmation(*user, redirectTo);
    // The answer is the user without any tokens; a session starts only with verify() or, after
    // that, a password login.
    return HttpResponse::json(200, Sessions::publicUser(*user));
}

HttpResponse AuthApi::resend(const HttpRequest &request)
{
    Json body;
    if (auto error = readBody(request, &body))
        return *error;
    const QString type = textAt(body, "type");
    // Both accepted types take the same path below: the address must belong to a pending sign-up,
    // and the new link has type signup.
    if (type != QLatin1String("signup") && type != QLatin1String("email_change"))
        return errors::auth(request, 400, QStringLiteral("validation_failed"),
                            QStringLiteral("Missing one of these types: signup, email_change, sms, phone_change"));
    const QString email = textAt(body, "email").trimmed();
    if (email.isEmpty())
        return errors::auth(request, 400, QStringLiteral("validation_failed"),
                            QStringLiteral("An email address is required"));
    // Unknown and already confirmed addresses get the same empty answer, so the call tells nobody who has an
    // account; only a pending sign-up is sent a new link.
    Json *user = m_state.findUserByEmail(email);
    if (user && (*user)["email_confirmed_at"].is_null()) {
        (*user)["confirmation_sent_at"] = toStd(m_state.nowIso());
        // The redirect address comes from this request, not from the one stored at sign-up;
        // without one the link leads to the site address.
        sendConfirmation(*user, redirectTarget(request.queryValue(QStringLiteral("redirect_to"))));
    }
    return HttpResponse::json(200, Json::object());
}

// Resolves the bearer token to a stored user in steps: token present, signature and expiry,
// subject, user, session. Callers must test error and not user, because a token whose session has
// ended returns with both set. On success user points into the state, so changes made through it
// change the account itself.
AuthApi::Caller AuthApi::requireUser(const HttpRequest &request)
{
    Caller caller;
    const QString token = request.bearerToken();
    // A missing token is answered with 401, while every token that is present but not accepted
    // gets 403.
    if (token.isEmpty()) {
        caller.error = errors::auth(request, 401, QStringLiteral("no_authorization"),
                                    QStringLiteral("This endpoint requires a valid Bearer token"));
        return caller;
    }
    const Jwt::Check check = m_sessions.verify(token);
    auto badJwt = [&](const QString &detail) {
        caller.error = errors::auth(request, 403, QStringLiteral("bad_jwt"),
                                    QStringLiteral("invalid JWT: unable to parse or verify signature, ") + detail);
    };
    switch (check.failure) {
    case Jwt::Failure::Malformed:
        // "a.b" has two parts and gets the first text; a token with three parts that still cannot
        // be read gets the second.
        badJwt(check.partCount != 3 ? QStringLiteral("token is malformed: token contains an invalid number of segments")
                                    : QStringLiteral("token has invalid claims: token is malformed"));
        return caller;
    case Jwt::Failure::BadSignature:
        badJwt(QStringLiteral("token signature is invalid: signature is invalid"));
        return caller;
    case Jwt::Failure::Expired:
        badJwt(QStringLiteral("token has invalid claims: token is expired"));
        return caller;
    case Jwt::Failure::None:
        break;
    }
    const QString sub = textAt(check.claims, "sub");
    if (sub.isEmpty()) {
        caller.error = errors::auth(request, 403, QStringLiteral("bad_jwt"), QStringLiteral("invalid claim: missing sub claim"));
        return caller;
    }
    caller.user = m_state.findUser(sub);
    if (!caller.user) {
        caller.error = errors::auth(request, 403, QStringLiteral("user_not_found"),
                                    QStringLiteral("User from sub claim in JWT does not exist"));
        return caller;
    }
    const QString sessionId = textAt(check.claims, "session_id");
    // This look-up makes a logout take effect at once, as the access token itself stays validly
    // signed until it expires. A token without a session_id claim skips the check.
    if (!sessionId.isEmpty() && !m_sessions.exists(sessionId)) {
        caller.error = errors::auth(request, 403, QStringLiteral("session_not_found"),
                                    QStringLiteral("Session from session_id claim in JWT does not exist"));
        return caller;
    }
    // Filled in only on full success; logout() reads the session id from here.
    caller.claims = check.claims;
    return caller;
}

HttpResponse AuthApi::getUser(const HttpRequest &request)
{
    Caller caller = requireUser(request);
    if (caller.error)
        return *caller.error;
    return HttpResponse::json(200, Sessions::publicUser(*caller.user));
}

// Updates metadata, password and e-mail address, each only if the body has it. An empty body
// passes and merely renews updated_at.
HttpResponse AuthApi::putUser(const HttpRequest &request)
{
    Caller caller = requireUser(request);
    if (caller.error)
        return *caller.error;
    Json body;
    if (auto error = readBody(request, &body))
        return *error;
    Json &user = *caller.user;
    // Checked before anything changes: a refused update leaves the account as it was.
    Json metadata = user.contains("user_metadata") && user["user_metadata"].is_object() ? user["user_metadata"] : Json::object();
    // Remembered because the merged copy is stored only at the end, after the remaining checks.
    const bool metadataChanges = body.contains("data") && body["data"].is_object();
    if (metadataChanges) {
        // Top-level keys merge into the metadata; a null value removes its key.
        for (const auto &[key, value] : body["data"].items()) {
            // For example {"a":1,"b":2} updated with {"b":null,"c":3} becomes {"a":1,"c":3}.
            // Nested objects are replaced as a whole, not merged.
            if (value.is_null())
                metadata.erase(key);
            else
                metadata[key] = value;
        }
        // The merged result is measured, not just the request, so many small updates cannot add up
        // to more than the limit.
        if (auto tooLarge = checkMetadataSize(request, metadata))
            return *tooLarge;
    }
    if (body.contains("password") && body["password"].is_string()) {
        const QString password = textAt(body, "password");
        if (auto weak = checkPassword(request, password))
            return *weak;
        // The stored password is compared through the state's own check, the same one a login
        // uses.
        if (m_state.checkPassword(user, password))
            return errors::auth(request, 422, QStringLiteral("same_password"),
                                QStringLiteral("New password should be different from the old password."));
        m_state.setPassword(user, password);
    }
    const QString email = textAt(body, "email").trimmed();
    // Stored addresses are in lower case, so sending the present address in other capitals is no
    // change and does not run into the email_exists answer below.
    if (!email.isEmpty() && email.toLower() != textAt(user, "email")) {
        if (!looksLikeEmail(email))
            return errors::auth(request, 400, QStringLiteral("email_address_invalid"),
                                QStringLiteral("Email address \"%1\" is invalid").arg(email));
        if (m_state.findUserByEmail(email))
            return errors::auth(request, 422, QStringLiteral("email_exists"),
                                QStringLiteral("A user with this email address has already been registered"));
        // The new address applies at once: no link is sent and email_confirmed_at stays as it is,
        // so the user can go on logging in.
        user["email"] = toStd(email.toLower());
    }
    // Left until the address checks have passed, so a refused address does not leave half-applied
    // metadata behind.
    if (metadataChanges)
        user["user_metadata"] = std::move(metadata);
    user["updated_at"] = toStd(m_state.nowIso());
    m_state.save();
    return HttpResponse::json(200, Sessions::publicUser(user));
}

// Ends sessions by scope: global ends all of the user's, others all but the one making the call,
// and local, also meant when no scope is given, just that one. An unknown scope is refused and
// ends nothing.
HttpResponse AuthApi::logout(const HttpRequest &request)
{
    Caller caller = requireUser(request);
    if (caller.error)
        return *caller.error;
    const QString scope = request.queryValue(QStringLiteral("scope"));
    const QString sessionId = textAt(caller.claims, "session_id");
    const QString userId = textAt(*caller.user, "id");
    if (scope == QLatin1String("global"))
        m_sessions.endAllOf(userId);
    else if (scope == QLatin1String("others"))
        m_sessions.endAllOf(userId, sessionId);
    else if (scope.isEmpty() || scope == QLatin1String("local"))
        m_sessions.end(sessionId);
    else
        return errors::auth(request, 400, QStringLiteral("validation_failed"),
                            QStringLiteral("Unsupported logout scope \"%1\"").arg(scope));
    return HttpResponse::empty(204);
}

// Plays both the provider and its consent page: the browser is sent straight back with a session
// for the demo account set for that provider. Success and refusal both travel in the fragment of
// the redirect, while an unknown provider or a missing account is answered directly with a JSON
// error.
HttpResponse AuthApi::authorize(const HttpRequest &request)
{
    const QString provider = request.queryValue(QStringLiteral("provider"));
    // Maps a provider's name to the id of the user it signs in; settings() reports the same keys
    // as enabled.
    const Json accounts = m_state.authSetting("oauth_accounts", Json::object());
    if (provider.isEmpty() || !accounts.contains(toStd(provider)))
        return errors::auth(request, 400, QStringLiteral("validation_failed"),
                            QStringLiteral("Unsupported provider: provider is not enabled"));
    const QString target = redirectTarget(request.queryValue(QStringLiteral("redirect_to")));

    // The control surface can make the provider refuse, as a user who declines consent makes it.
    const Json refusals = m_state.authSetting("oauth_refusals", Json::object());
    // The value stored for the provider becomes the error_description the client sees. This is
    // tested before a session is started, so a refusal leaves none behind.
    if (refusals.contains(toStd(provider))) {
        const QByteArray fragment = formEncode({{QStringLiteral("error"), QStringLiteral("access_denied")},
                                                {QStringLiteral("error_code"), QStringLiteral("provider_error")},
                                                {QStringLiteral("error_description"),
                                                 textOf(refusals[toStd(provider)])}});
        return HttpResponse::redirect(302, withFragment(target, fragment));
    }

    Json *user = m_state.findUser(textOf(accounts[toStd(provider)]));
    if (!user)
        return errors::auth(request, 500, QStringLiteral("unexpected_failure"),
                            QStringLiteral("The devbackend seed names no demo account for %1").arg(provider));
    // The provider token is made up: for a provider named "x" it is "demo-x-provider-token-" and a
    // random part. It ends up in the fragment as provider_token.
    const Json answer = m_sessions.start(*user, QStringLiteral("oauth"),
                                         QStringLiteral("demo-%1-provider-token-").arg(provider) + State::randomToken(12));
    return HttpResponse::redirect(302, withFragment(target, formEncode(sessionFragment(answer))));
}

// Redeems a confirmation link: finds the record, removes it, marks the account confirmed and
// redirects with a new session. Whatever goes wrong, the browser is still redirected, with
// otp_expired in the fragment, so the client has one place to read the outcome.
HttpResponse AuthApi::verify(const HttpRequest &request)
{
    const QString token = request.queryValue(QStringLiteral("token"));
    const QString type = request.queryValue(QStringLiteral("type"));
    // A reference into the state, so the erase below removes the record itself. If the list does
    // not exist yet this yields null, over which the loop runs zero times.
    Json &confirmations = m_state.doc()["confirmations"];
    for (auto it = confirmations.begin(); it != confirmations.end(); ++it) {
        // An empty token is turned away before any comparison, so it cannot match a record that
        // lacks one. The type must match as well; a link with another type leaves the record
        // usable.
        if (token.isEmpty() || textAt(*it, "token") != token || textAt(*it, "type") != type)
            continue;
        const QString asked = request.queryValue(QStringLiteral("redirect_to"));
        // Checked again although it was checked when the link was made, as the query of a link can
        // be edited and the allow-list can change in between.
        const QString redirectTo = redirectTarget(asked.isEmpty() ? textAt(*it, "redirect_to") : asked);
        Json *user = m_state.findUser(textAt(*it, "user_id"));
        // Erasing invalidates the iterator, so the redirect address and the user are read from the
        // record before this point and the loop is always left after it. Removing the record first
        // makes the link work once only.
        confirmations.erase(it);
        if (!user)
            break;
        const QString now = m_state.nowIso();
        (*user)["email_confirmed_at"] = toStd(now);
        (*user)["confirmed_at"] = toStd(now);
        (*user)["user_metadata"]["email_verified"] = true;
        // Keeps the copies inside the identities in step with the user's own metadata.
        for (Json &identity : (*user)["identities"])
            if (identity.contains("identity_data"))
                identity["identity_data"]["email_verified"] = true;
        Json answer = m_sessions.start(*user, QStringLiteral("otp"));
        QList<QPair<QString, QString>> items = sessionFragment(answer);
        // Tells the client which kind of link brought the session; formEncode() sorts it in with
        // the other keys.
        items.append({QStringLiteral("type"), type});
        return HttpResponse::redirect(303, withFragment(redirectTo, formEncode(items)));
    }
    // Reached when no record matched or when the matched record's user is gone; in the second case
    // this save keeps the removal of the record.
    m_state.save();
    const QByteArray fragment = formEncode({{QStringLiteral("error"), QStringLiteral("access_denied")},
                                            {QStringLiteral("error_code"), QStringLiteral("otp_expired")},
                                            {QStringLiteral("error_description"),
                                             QStringLiteral("Email link is invalid or has expired")}});
    return HttpResponse::redirect(303, withFragment(redirectTarget(request.queryValue(QStringLiteral("redirect_to"))),
                                                    fragment));
}

// Reports the sign-in methods on offer. The fixed values agree with the other methods: sign-up is
// open and, with mailer_autoconfirm false, an address has to be confirmed by link.
HttpResponse AuthApi::settings() const
{
    Json external = {{"email", true}, {"phone", false}};
    // A local: items() of the returned temporary would walk an object already destroyed.
    const Json accounts = m_state.authSetting("oauth_accounts", Json::object());
    for (const auto &[provider, id] : accounts.items()) {
        (void)id;
        // Having an account entry is what enables a provider, the same test authorize() makes.
        external[provider] = true;
    }
    return HttpResponse::json(200, Json{{"external", external},
                                        {"disable_signup", false},
                                        {"mailer_autoconfirm", false},
                                        {"phone_autoconfirm", false},
                                        {"sms_provider", ""}});
}

} // namespace devbackend
