// The devbackend's auth service against the real program: the token grants, sign-up with its printed
// confirmation link, the user record, sign-out and the OAuth stand-in, with the auth service's error shapes.

#include "DevBackendLauncher.h"
#include "model/DevJson.h"
#include "model/Jwt.h"
#include "server/HttpRequest.h"

#include <QDateTime>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using devbackend::Json;
using devbackend::textAt;

namespace {

// The seeded account that most of these tests sign in with. kDemoId is the id its tokens must
// carry as "sub", and the id that a sign-up for a taken address must not reveal.
constexpr char kDemoEmail[] = "demo@velmora.example";
constexpr char kDemoPassword[] = "velmora1234";
constexpr char kDemoId[] = "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60";

// Gives back the claims without the verdict. A test that has to know that the signature and expiry
// hold calls verify() itself and checks ok(), as accessTokenClaims does.
Json claimsOf(const QString &token)
{
    return devbackend::Jwt::verify(token, DevBackendLauncher::jwtSecret(), QDateTime::currentSecsSinceEpoch()).claims;
}

// Makes tokens the server never issued. With the default secret the signature is valid, so a
// refusal must come from the claims; with another secret the token counts as forged.
QString tokenWith(const Json &claims, const QByteArray &secret = DevBackendLauncher::jwtSecret())
{
    return devbackend::Jwt::sign(claims, secret);
}

// The fragment of a redirect as ordered key/value pairs ("+" read as a space).
QList<QPair<QString, QString>> fragmentOf(const QByteArray &location)
{
    // Takes what follows the first '#'. Without one, indexOf() gives -1, the start becomes 0 and
    // the whole location is decoded.
    const QByteArray fragment = location.mid(location.indexOf('#') + 1);
    return devbackend::HttpRequest::decodeQuery(fragment);
}

// Returns the first match. A missing key and an empty value both come back as an empty string, so
// tests that need a value check for non-empty text.
QString valueIn(const QList<QPair<QString, QString>> &items, const QString &key)
{
    for (const auto &[k, v] : items)
        if (k == key)
            return v;
    return {};
}

} // namespace

// The tests share one backend process and talk to it over HTTP, as a client would. State built up
// inside a test, such as sessions, spent tokens or new accounts, is dropped by the reset in
// init(), so a test must create whatever it relies on beyond the seed.
class TestDevBackendAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void publicSettingsAnswerAndTheServerStaysUp();
    void passwordGrant_data();
    void passwordGrant();
    void accessTokenClaims();
    void refreshTokensAreSingleUse();
    void signUpConfirmAndResend();
    void signUpRefusals_data();
    void signUpRefusals();
    void signUpOfAConfirmedAddressTellsNothing();
    void userReadAndUpdate();
    void userTokenRefusals_data();
    void userTokenRefusals();
    void localSignOutEndsOnlyThatSession();
    void authorizeRedirectsWithSession_data();
    void authorizeRedirectsWithSession();
    void authorizeRefusals();

private:
    std::unique_ptr<DevBackendLauncher> m_backend;
};

void TestDevBackendAuth::initTestCase()
{
    // Started once for the class, since init() resets its state between tests. A failure here
    // stops the run with the start error as its message.
    m_backend = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_backend->started(), qPrintable(m_backend->startError()));
    // Pins the loopback host and leaves the port open.
    QVERIFY(m_backend->baseUrl().startsWith(QLatin1String("http://127.0.0.1:")));
}

// Runs before each test function and each data row. Tests here spend refresh tokens, register an
// address and change a user's metadata, so without the reset the outcome would depend on their
// order.
void TestDevBackendAuth::init()
{
    QVERIFY(m_backend->reset());
}

// GET /auth/v1/settings with the public key took the program down (it walked an object already destroyed).
void TestDevBackendAuth::publicSettingsAnswerAndTheServerStaysUp()
{
    // The second round matters: a program that dies while or just after answering may still
    // deliver the first reply, and the loss shows up only on the next request.
    for (int i = 0; i < 2; ++i) {
        const auto reply = m_backend->send("GET", QStringLiteral("/auth/v1/settings"));
        QCOMPARE(reply.status, 200);
        // Copies the object instead of binding a reference, because json() returns a temporary
        // that is gone at the end of this statement.
        const Json external = reply.json()["external"];
        QCOMPARE(external.value("email", false), true);
        QCOMPARE(external.value("google", false), true);
        QCOMPARE(external.value("apple", false), true);
    }
    // A sign-in afterwards shows that the process still serves other routes too.
    QCOMPARE(m_backend->send("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                             R"({"email":"demo@velmora.example","password":"velmora1234"})"_ba)
                 .status,
             200);
}

// Each row holds a raw body, so malformed input can be sent as it stands, plus an optional API
// version and the part of the answer that matters.
void TestDevBackendAuth::passwordGrant_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("apiVersion");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expected"); // JSON object whose keys must match

    QTest::newRow("demo account signs in")
        << R"({"email":"demo@velmora.example","password":"velmora1234"})"_ba << ""_ba << 200
        << R"({"token_type":"bearer","expires_in":3600})"_ba;
    // Capitals in the address must still find the account, and passwordGrant then expects the
    // lower-case form back in the user record.
    QTest::newRow("e-mail compared without case")
        << R"({"email":"Demo@Velmora.example","password":"velmora1234"})"_ba << ""_ba << 200
        << R"({"token_type":"bearer"})"_ba;
    QTest::newRow("wrong password")
        << R"({"email":"demo@velmora.example","password":"velmora12345"})"_ba << ""_ba << 400
        << R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})"_ba;
    // The expected answer is identical to the one for a wrong password, so the reply does not tell
    // whether the address has an account.
    QTest::newRow("unknown address answers like a wrong password")
        << R"({"email":"nobody@velmora.example","password":"velmora1234"})"_ba << ""_ba << 400
        << R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})"_ba;
    // This case has its own error code, so a client can tell the user to confirm the address
    // instead of reporting a wrong password.
    QTest::newRow("unconfirmed address")
        << R"({"email":"pending@velmora.example","password":"velmora1234"})"_ba << ""_ba << 400
        << R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})"_ba;
    QTest::newRow("no e-mail") << R"({"password":"velmora1234"})"_ba << ""_ba << 400
                               << R"({"error_code":"validation_failed","msg":"missing email or phone"})"_ba;
    // Cut off inside a string, so parsing itself fails. The next row is valid JSON but not an
    // object, and both must give the same error code.
    QTest::newRow("malformed JSON") << R"({"email": "demo@)"_ba << ""_ba << 400 << R"({"error_code":"bad_json"})"_ba;
    QTest::newRow("a JSON array is no body") << "[]"_ba << ""_ba << 400 << R"({"error_code":"bad_json"})"_ba;
    // The version header changes the error's shape: "code" holds the text instead of the number
    // 400, and "message" takes the place of "msg".
    QTest::newRow("versioned API uses code and message")
        << R"({"email":"demo@velmora.example","password":"x"})"_ba << "2024-01-01"_ba << 400
        << R"({"code":"invalid_credentials","message":"Invalid login credentials"})"_ba;
}

void TestDevBackendAuth::passwordGrant()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, apiVersion);
    QFETCH(int, status);
    QFETCH(QByteArray, expected);
    DevBackendLauncher::Headers headers;
    // The header is added only for rows that name a version, so the other rows exercise the
    // unversioned error shape.
    if (!apiVersion.isEmpty())
        headers.append({"X-Supabase-Api-Version", apiVersion});
    const auto reply = m_backend->send("POST", QStringLiteral("/auth/v1/token?grant_type=password"), body, headers);
    QCOMPARE(reply.status, status);
    const Json json = reply.json();
    const Json wanted = devbackend::parseJson(expected).value_or(Json::object());
    // Compares just the keys a row lists, so values that change from run to run, such as tokens,
    // need no entry. The dumped form keeps types apart: the number 400 and the string "400"
    // differ. A missing key reads as null and fails.
    for (const auto &[key, value] : wanted.items())
        QCOMPARE(QString::fromStdString(json.value(key, Json()).dump()), QString::fromStdString(value.dump()));
    if (status == 200) {
        QVERIFY(!textAt(json, "access_token").isEmpty());
        QVERIFY(!textAt(json, "refresh_token").isEmpty());
        // Holds for all successful rows because each of them signs in as the demo account, however
        // its address is written.
        QCOMPARE(textAt(json["user"], "email"), QStringLiteral("demo@velmora.example"));
        QVERIFY2(!json["user"].contains("password_hash"), "the user record must not carry the password hash");
    }
}

// Checks the token with the seed's secret, apart from the server, and then ties its claims to the
// session that came with it.
void TestDevBackendAuth::accessTokenClaims()
{
    const Json session = m_backend->signIn(QLatin1String(kDemoEmail), QLatin1String(kDemoPassword));
    const QString token = textAt(session, "access_token");
    const auto check = devbackend::Jwt::verify(token, DevBackendLauncher::jwtSecret(), QDateTime::currentSecsSinceEpoch());
    QVERIFY2(check.ok(), "the access token must be an HS256 JWT signed with the seed's secret");
    QCOMPARE(textAt(check.claims, "sub"), QLatin1String(kDemoId));
    QCOMPARE(textAt(check.claims, "role"), QStringLiteral("authenticated"));
    QCOMPARE(textAt(check.claims, "aud"), QStringLiteral("authenticated"));
    QCOMPARE(textAt(check.claims, "email"), QLatin1String(kDemoEmail));
    QVERIFY(!textAt(check.claims, "session_id").isEmpty());
    // The expiry inside the token and the one the session reports must be the same second, or a
    // client would renew at the wrong time.
    QCOMPARE(check.claims["exp"].get<qint64>(), session["expires_at"].get<qint64>());
    // Measured between the token's own two times, so the clock of the test does not enter into it.
    QCOMPARE(check.claims["exp"].get<qint64>() - check.claims["iat"].get<qint64>(), qint64(3600));
}

// Follows one session through a renewal and a replay. The order is essential: r1 must be spent
// before it can count as reused, and r2 must still be unspent when the replay ends the session.
void TestDevBackendAuth::refreshTokensAreSingleUse()
{
    const Json first = m_backend->signIn(QLatin1String(kDemoEmail), QLatin1String(kDemoPassword));
    const QString r1 = textAt(first, "refresh_token");
    auto refresh = [&](const QString &token) {
        return m_backend->sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                   Json{{"refresh_token", token.toStdString()}});
    };
    const auto renewed = refresh(r1);
    QCOMPARE(renewed.status, 200);
    const QString r2 = textAt(renewed.json(), "refresh_token");
    QVERIFY(!r2.isEmpty());
    QVERIFY(r2 != r1);
    // Renewing changes the tokens but not the session: both access tokens carry the same
    // session_id. That shared id is what lets the reuse of r1 affect r2.
    QCOMPARE(textAt(claimsOf(textAt(renewed.json(), "access_token")), "session_id"),
             textAt(claimsOf(textAt(first, "access_token")), "session_id"));

    // The spent token again: refused, and the reuse ends the whole session, so the newer token dies too.
    const auto reused = refresh(r1);
    QCOMPARE(reused.status, 400);
    QCOMPARE(textAt(reused.json(), "error_code"), QStringLiteral("refresh_token_already_used"));
    QCOMPARE(textAt(reused.json(), "msg"), QStringLiteral("Invalid Refresh Token: Already Used"));
    // r2 has never been used, so its refusal can only come from the ended session. The code is
    // therefore "not found" and not "already used".
    const auto afterReuse = refresh(r2);
    QCOMPARE(afterReuse.status, 400);
    QCOMPARE(textAt(afterReuse.json(), "error_code"), QStringLiteral("refresh_token_not_found"));

    // A token that was never issued gets the not-found message, which keeps it apart from a spent
    // one.
    const auto unknown = refresh(QStringLiteral("not-a-token"));
    QCOMPARE(unknown.status, 400);
    QCOMPARE(textAt(unknown.json(), "msg"), QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
}

// Walks a new account through its whole path: sign-up, refused sign-in, resent link, confirmation,
// landing page, accepted sign-in and a second visit to the used link. The steps build on one
// another, so their order cannot be changed.
void TestDevBackendAuth::signUpConfirmAndResend()
{
    const QString redirect = m_backend->baseUrl() + QStringLiteral("/functions/v1/confirm-email");
    // The target is itself a URL, so it is percent-encoded to pass as one query value.
    const QString path = QStringLiteral("/auth/v1/signup?redirect_to=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(redirect));
    const auto signUp = m_backend->sendJson(
        "POST", path,
        Json{{"email", "new.user@velmora.example"}, {"password", "s3cret!pw"}, {"data", {{"marketing_opt_in", true}}}});
    QCOMPARE(signUp.status, 200);
    const Json user = signUp.json();
    // The reply is the bare user record, still without a confirmation time, and the metadata sent
    // as "data" comes back as user_metadata.
    QVERIFY2(!user.contains("access_token"), "a sign-up that needs confirmation gives no session");
    QVERIFY(user["email_confirmed_at"].is_null());
    QCOMPARE(user["user_metadata"].value("marketing_opt_in", false), true);

    // The printed line has three parts separated by spaces: the marker, the address and the link.
    // The prefix ends with a space so that the address has to match in full.
    const QString firstLine = m_backend->waitForLine(QStringLiteral("CONFIRMATION_LINK new.user@velmora.example "));
    QVERIFY2(!firstLine.isEmpty(), "the confirmation link is printed on standard output");

    // Uses the right password, so the refusal is due to the missing confirmation. signIn() gives
    // null for it, and the same call must succeed further down.
    const Json notYet = m_backend->signIn(QStringLiteral("new.user@velmora.example"), QStringLiteral("s3cret!pw"));
    QVERIFY(notYet.is_null());

    const auto resend = m_backend->sendJson("POST", QStringLiteral("/auth/v1/resend?redirect_to=")
                                                        + QString::fromLatin1(QUrl::toPercentEncoding(redirect)),
                                            Json{{"type", "signup"}, {"email", "new.user@velmora.example"}});
    QCOMPARE(resend.status, 200);
    // A line that differs from the first shows that resending issued a new link and that this is
    // not the earlier line read again.
    const QString line = m_backend->waitForLine(QStringLiteral("CONFIRMATION_LINK new.user@velmora.example "));
    QVERIFY(!line.isEmpty());
    QVERIFY(line != firstLine);

    // Following the link (as a browser would, without any key) confirms and returns to the redirect target.
    const QString link = line.section(QLatin1Char(' '), 2);
    // The link is everything from the third space-separated field on. It has to lie under the base
    // address, because the next step cuts that prefix off to get the path that send() expects.
    QVERIFY(link.startsWith(m_backend->baseUrl() + QStringLiteral("/auth/v1/verify?")));
    const auto followed = m_backend->send("GET", link.mid(m_backend->baseUrl().size()), {}, {}, false);
    // The redirect is not followed, so its status and target can be checked here.
    QCOMPARE(followed.status, 303);
    const QByteArray location = followed.header("location");
    // The '#' must come directly after the target: the session travels in the fragment, which
    // browsers do not send to the server.
    QVERIFY2(location.startsWith(redirect.toUtf8() + '#'), location.constData());
    const auto fragment = fragmentOf(location);
    QCOMPARE(valueIn(fragment, QStringLiteral("type")), QStringLiteral("signup"));
    QVERIFY(!valueIn(fragment, QStringLiteral("access_token")).isEmpty());

    // Opens the landing page as a browser would: without the base address, which send() adds
    // itself, and without the fragment.
    const auto page = m_backend->send("GET", location.mid(m_backend->baseUrl().size()).split('#').front(), {}, {}, false);
    QCOMPARE(page.status, 200);
    QVERIFY(page.header("content-type").startsWith("text/html"));

    QVERIFY(!m_backend->signIn(QStringLiteral("new.user@velmora.example"), QStringLiteral("s3cret!pw")).is_null());

    // The same link a second time: it still redirects, but the fragment now holds an error instead
    // of a session, so a link confirms once.
    const auto again = m_backend->send("GET", link.mid(m_backend->baseUrl().size()), {}, {}, false);
    QCOMPARE(again.status, 303);
    QCOMPARE(valueIn(fragmentOf(again.header("location")), QStringLiteral("error_code")), QStringLiteral("otp_expired"));
    QCOMPARE(valueIn(fragmentOf(again.header("location")), QStringLiteral("error_description")),
             QStringLiteral("Email link is invalid or has expired"));
}

// The rows differ in status as well as text: a password that is too weak gives 422, while a bad or
// missing address gives 400.
void TestDevBackendAuth::signUpRefusals_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("message");
    // Five characters, one below the minimum of six named in the message.
    QTest::newRow("short password") << R"({"email":"short@velmora.example","password":"12345"})"_ba << 422
                                    << "weak_password" << "Password should be at least 6 characters.";
    QTest::newRow("not an address") << R"({"email":"not-an-address","password":"whatever1!"})"_ba << 400
                                    << "email_address_invalid" << "Email address \"not-an-address\" is invalid";
    QTest::newRow("no address") << R"({"password":"whatever1!"})"_ba << 400 << "validation_failed"
                                << "To signup, please provide your email";
}

void TestDevBackendAuth::signUpRefusals()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, message);
    // Sends the row's body as raw bytes and compares the complete message, since the text is part
    // of what a client may show.
    const auto reply = m_backend->send("POST", QStringLiteral("/auth/v1/signup"), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(textAt(reply.json(), "error_code"), errorCode);
    QCOMPARE(textAt(reply.json(), "msg"), message);
}

// With e-mail confirmation on, the auth service answers a sign-up for a confirmed address as if it were new, so
// nobody can probe which addresses have accounts: a made-up user with an empty identity list, no session, no
// e-mail, and the account as it was.
void TestDevBackendAuth::signUpOfAConfirmedAddressTellsNothing()
{
    // The capitals in the address show that a taken address is recognised without regard to case;
    // the answer gives it in lower case.
    const auto reply = m_backend->sendJson("POST", QStringLiteral("/auth/v1/signup"),
                                           Json{{"email", "Demo@Velmora.example"}, {"password", "another-pass1!"},
                                                {"data", {{"marketing_opt_in", true}}}});
    QCOMPARE(reply.status, 200);
    const Json user = reply.json();
    // contains() has to come first: on a const Json, operator[] requires the key to exist. On
    // failure the whole record is printed.
    QVERIFY2(user.contains("identities") && user["identities"].is_array() && user["identities"].empty(),
             qPrintable(QString::fromStdString(user.dump())));
    QVERIFY(!textAt(user, "id").isEmpty());
    // The id must be present yet differ from the real one, since the real id would give away that
    // the account exists.
    QVERIFY(textAt(user, "id") != QLatin1String(kDemoId));
    QCOMPARE(textAt(user, "email"), QStringLiteral("demo@velmora.example"));
    QCOMPARE(textAt(user, "role"), QString());
    QVERIFY(!user.contains("access_token") && !user.contains("email_confirmed_at"));
    QVERIFY(user["user_metadata"].value("marketing_opt_in", false));
    // No confirmation link may have been recorded for this sign-up.
    QVERIFY(m_backend->outbox()["last_confirmation_link"].is_null());
    // The account keeps its password and its record.
    const Json session = m_backend->signIn(QLatin1String(kDemoEmail), QLatin1String(kDemoPassword));
    QCOMPARE(textAt(session["user"], "id"), QLatin1String(kDemoId));
    // The sign-up above sent true, so false shows that the stored metadata was not overwritten.
    // The fallback of true makes a missing key fail as well.
    QVERIFY(session["user"]["user_metadata"].value("marketing_opt_in", true) == false);
}

// Works on the administrator's account with one access token throughout: reads the record, changes
// its metadata, reads it again and then tries a password that is too short.
void TestDevBackendAuth::userReadAndUpdate()
{
    const Json session = m_backend->signIn(QStringLiteral("admin@velmora.example"), QLatin1String(kDemoPassword));
    const auto headers = DevBackendLauncher::bearer(textAt(session, "access_token"));
    const auto read = m_backend->send("GET", QStringLiteral("/auth/v1/user"), {}, headers);
    QCOMPARE(read.status, 200);
    QCOMPARE(textAt(read.json(), "email"), QStringLiteral("admin@velmora.example"));
    QCOMPARE(textAt(read.json()["app_metadata"], "provider"), QStringLiteral("email"));
    QCOMPARE(textAt(read.json()["identities"][0], "provider"), QStringLiteral("email"));

    // Two keys are set and one is null, so a single request shows both that new values are merged
    // in and that a key is removed.
    const auto update = m_backend->sendJson(
        "PUT", QStringLiteral("/auth/v1/user"),
        Json{{"data", {{"display_name", "이준호 팀장"}, {"avatar_url", "https://x.example/a.png"}, {"full_name", nullptr}}}},
        headers);
    QCOMPARE(update.status, 200);
    const Json metadata = update.json()["user_metadata"];
    QCOMPARE(textAt(metadata, "display_name"), QStringLiteral("이준호 팀장"));
    QCOMPARE(textAt(metadata, "avatar_url"), QStringLiteral("https://x.example/a.png"));
    QVERIFY2(!metadata.contains("full_name"), "a null value removes its metadata key");
    QCOMPARE(metadata.value("marketing_opt_in", false), true); // untouched keys stay

    // The update's own reply could merely echo the request; a separate read shows that the change
    // was stored.
    const auto reread = m_backend->send("GET", QStringLiteral("/auth/v1/user"), {}, headers);
    QCOMPARE(textAt(reread.json()["user_metadata"], "display_name"), QStringLiteral("이준호 팀장"));

    // The password rule of sign-up applies to changes too: three characters give the same status
    // and error code.
    const auto weak = m_backend->sendJson("PUT", QStringLiteral("/auth/v1/user"), Json{{"password", "123"}}, headers);
    QCOMPARE(weak.status, 422);
    QCOMPARE(textAt(weak.json(), "error_code"), QStringLiteral("weak_password"));
}

// The tokens are built when the table is filled, because their expiry depends on the current time.
// Starting from one set of claims, most rows spoil a single thing, so the expected error points to
// a single cause.
void TestDevBackendAuth::userTokenRefusals_data()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Valid for ten minutes, which leaves ample time for the rows to run before the expiry itself
    // would cause a refusal.
    const Json claims = {{"sub", kDemoId}, {"role", "authenticated"}, {"aud", "authenticated"}, {"exp", now + 600}};
    Json expired = claims;
    // Ten seconds in the past and signed with the right secret, so only the expiry can be the
    // reason for refusing it.
    expired["exp"] = now - 10;

    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::newRow("no bearer token") << QByteArray() << 401 << "no_authorization";
    // The claims are good and the secret is wrong, so this row fails on the signature alone.
    QTest::newRow("forged signature") << ("Bearer " + tokenWith(claims, "another-secret").toUtf8()) << 403 << "bad_jwt";
    QTest::newRow("expired") << ("Bearer " + tokenWith(expired).toUtf8()) << 403 << "bad_jwt";
    QTest::newRow("not a JWT") << "Bearer abc"_ba << 403 << "bad_jwt";
    QTest::newRow("anonymous key has no user") << ("Bearer " + DevBackendLauncher::anonKey().toUtf8()) << 403 << "bad_jwt";
    Json ghost = claims;
    ghost["sub"] = "00000000-0000-4000-8000-000000000000";
    // Signature and expiry hold here, so the token passes the checks that give bad_jwt and fails
    // only when its user is looked up.
    QTest::newRow("unknown user") << ("Bearer " + tokenWith(ghost).toUtf8()) << 403 << "user_not_found";
}

void TestDevBackendAuth::userTokenRefusals()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    DevBackendLauncher::Headers headers;
    // An empty value means that no header is sent at all, which is the 401 case; a header that
    // cannot be accepted gives 403.
    if (!authorization.isEmpty())
        headers.append({"Authorization", authorization});
    const auto reply = m_backend->send("GET", QStringLiteral("/auth/v1/user"), {}, headers);
    QCOMPARE(reply.status, status);
    QCOMPARE(textAt(reply.json(), "error_code"), errorCode);
}

// Opens two sessions for the same account, ends the first and checks both, so that a sign-out
// reaching too far or doing nothing would show.
void TestDevBackendAuth::localSignOutEndsOnlyThatSession()
{
    const Json a = m_backend->signIn(QLatin1String(kDemoEmail), QLatin1String(kDemoPassword));
    const Json b = m_backend->signIn(QLatin1String(kDemoEmail), QLatin1String(kDemoPassword));
    const auto aHeaders = DevBackendLauncher::bearer(textAt(a, "access_token"));
    const auto bHeaders = DevBackendLauncher::bearer(textAt(b, "access_token"));

    const auto logout = m_backend->send("POST", QStringLiteral("/auth/v1/logout?scope=local"), {}, aHeaders);
    QCOMPARE(logout.status, 204);

    const auto aUser = m_backend->send("GET", QStringLiteral("/auth/v1/user"), {}, aHeaders);
    // The access token has not expired and its signature is still good, yet it is refused: the
    // server also checks that the session behind it exists.
    QCOMPARE(aUser.status, 403);
    QCOMPARE(textAt(aUser.json(), "error_code"), QStringLiteral("session_not_found"));
    const auto aRefresh = m_backend->sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                              Json{{"refresh_token", a["refresh_token"]}});
    // The refresh token has to die with its session, or the signed-out client could simply obtain
    // a new access token.
    QCOMPARE(aRefresh.status, 400);
    // The other session of the same user goes on working, which is what scope=local promises.
    QCOMPARE(m_backend->send("GET", QStringLiteral("/auth/v1/user"), {}, bHeaders).status, 200);
}

// Each provider has its own account, so the address read back shows which provider the session was
// made for.
void TestDevBackendAuth::authorizeRedirectsWithSession_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("email");
    QTest::newRow("google") << "google" << "google.demo@velmora.example";
    QTest::newRow("apple") << "apple" << "apple.demo@velmora.example";
}

// The address template mixes a %1 marker with percent escapes. arg() replaces only the
// lowest-numbered marker, so %1 takes the provider while %3A and %2F survive; a second arg() call
// would take the %2 of "%2F" for its marker.
void TestDevBackendAuth::authorizeRedirectsWithSession()
{
    QFETCH(QString, provider);
    QFETCH(QString, email);
    // Opened by a browser: no API key; the extra OpenID parameter is accepted and ignored.
    const auto reply = m_backend->send(
        "GET", QStringLiteral("/auth/v1/authorize?provider=%1&redirect_to=rovedizoz%3A%2F%2Flogin-callback&prompt=select_account").arg(provider),
        {}, {}, false);
    QCOMPARE(reply.status, 302);
    const QByteArray location = reply.header("location");
    // The app's own URL scheme is accepted as a return address, and the '#' must follow it
    // directly, as the session travels in the fragment.
    QVERIFY2(location.startsWith("rovedizoz://login-callback#"), location.constData());
    const auto fragment = fragmentOf(location);
    // Collects the names in the order received, so the comparison fixes the exact set as well as
    // the order, which is alphabetical. An added or missing key fails the test.
    QStringList keys;
    for (const auto &[key, value] : fragment)
        keys << key;
    QCOMPARE(keys, (QStringList{"access_token", "expires_at", "expires_in", "provider_token", "refresh_token", "token_type"}));
    QCOMPARE(valueIn(fragment, QStringLiteral("token_type")), QStringLiteral("bearer"));
    QCOMPARE(valueIn(fragment, QStringLiteral("expires_in")), QStringLiteral("3600"));

    // Uses the token from the fragment for a real request, which proves that the session works and
    // belongs to the expected account.
    const auto user = m_backend->send("GET", QStringLiteral("/auth/v1/user"), {},
                                      DevBackendLauncher::bearer(valueIn(fragment, QStringLiteral("access_token"))));
    QCOMPARE(user.status, 200);
    QCOMPARE(textAt(user.json(), "email"), email);
    // The provider must be noted in both places: in the app metadata and in the user's first
    // identity.
    QCOMPARE(textAt(user.json()["app_metadata"], "provider"), provider);
    QCOMPARE(textAt(user.json()["identities"][0], "provider"), provider);
}

// Covers three ways in which a provider sign-in does not go as asked: an unknown provider, a
// refusal by the provider and a return address that is not accepted.
void TestDevBackendAuth::authorizeRefusals()
{
    const auto unknown = m_backend->send("GET", QStringLiteral("/auth/v1/authorize?provider=github&redirect_to=rovedizoz%3A%2F%2Flogin-callback"), {}, {}, false);
    // An unknown provider is answered directly with a JSON error and not with a redirect.
    QCOMPARE(unknown.status, 400);
    QCOMPARE(textAt(unknown.json(), "msg"), QStringLiteral("Unsupported provider: provider is not enabled"));

    // The provider refuses, as when the user declines consent: the error rides in the fragment, spaces as "+".
    QCOMPARE(m_backend->control(QStringLiteral("/oauth"),
                                Json{{"provider", "google"}, {"error_description", "사용자가 로그인을 취소했습니다 (consent)"}})
                 .status,
             200);
    const auto refused = m_backend->send("GET", QStringLiteral("/auth/v1/authorize?provider=google&redirect_to=rovedizoz%3A%2F%2Flogin-callback"), {}, {}, false);
    QCOMPARE(refused.status, 302);
    // These escapes are the UTF-8 bytes of the first three characters of the message, "사용자", at
    // three bytes each.
    QVERIFY(refused.header("location").contains("error_description=%EC%82%AC%EC%9A%A9%EC%9E%90"));
    // Checks the raw form, with the space as "+" and the parentheses escaped; the comparison below
    // then shows that decoding gives back the original text.
    QVERIFY(refused.header("location").contains("+%28consent%29"));
    QCOMPARE(valueIn(fragmentOf(refused.header("location")), QStringLiteral("error_description")),
             QStringLiteral("사용자가 로그인을 취소했습니다 (consent)"));
    // Sends null in place of the message. The request that follows uses the other provider, so it
    // does not depend on the refusal set above.
    m_backend->control(QStringLiteral("/oauth"), Json{{"provider", "google"}, {"error_description", nullptr}});

    // A return address outside the allow list falls back to the site address instead of leaking the tokens.
    const auto foreign = m_backend->send("GET", QStringLiteral("/auth/v1/authorize?provider=apple&redirect_to=https%3A%2F%2Fevil.example%2F"), {}, {}, false);
    // The request is still answered with a redirect, so what counts is the target: it must not
    // begin with the foreign address that was asked for.
    QCOMPARE(foreign.status, 302);
    QVERIFY(!foreign.header("location").startsWith("https://evil.example"));
}

QTEST_GUILESS_MAIN(TestDevBackendAuth)
#include "TestDevBackendAuth.moc"
