/*
 * Checks how a Session is read from and written to JSON, when it counts as expired, how a claim is
 * taken out of its access token, and how a failed HTTP answer becomes a BackendError. Nothing here
 * touches the network: most cases start from one well-formed session, change a single field and
 * compare what the parser makes of it. The data functions supply the rows and the function of the
 * same name without _data runs once per row. Expiry depends on the current time, so a manual clock
 * stands in for the real one and must be installed before a Session is asked whether it has
 * expired.
 */
#include "TestTokens.h"
#include "core/Clock.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"
#include "services/backend/Session.h"

#include <nlohmann/json.hpp>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the session that the other cases damage or alter. Its token carries no exp claim, so
// expires_at is the one place a reader can find the expiry, and a case that erases it has to add
// exp itself if it wants one. The order of the keys matters too: the round trip compares the
// written text with this one byte for byte.
json::Json validSession(qint64 expiresAt)
{
    return {{"access_token", json::str(test_tokens::jwt({{"sub", "user-1"}, {"session_id", "s-42"}}))},
            {"expires_in", 3600},
            {"expires_at", expiresAt},
            {"refresh_token", "r-1"},
            {"token_type", "bearer"},
            {"provider_token", nullptr},
            {"provider_refresh_token", nullptr},
            {"user", test_tokens::user()}};
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test row, not just once per function. isExpired() takes no
    // time argument, so the clock has to be in place before the row's body runs.
    void init() { Clock::setInstance(&m_clock); }
    // Takes the pointer back after each row, so the global clock does not refer to a member of
    // this object once the tests are over.
    void cleanup() { Clock::setInstance(nullptr); }
    void fromJsonRefusesMalformed_data();
    void fromJsonRefusesMalformed();
    void roundTripKeepsEveryField();
    void expiry_data();
    void expiry();
    void missingExpiryComesFromTheToken();
    void outlandishExpiryIsHeldToTheCalendar_data();
    void outlandishExpiryIsHeldToTheCalendar();
    void tokenClaim_data();
    void tokenClaim();
    void httpErrorBodies_data();
    void httpErrorBodies();
    void refreshRejection_data();
    void refreshRejection();

private:
    // Shared by all rows and never advanced here, so "now" is the same second throughout. One
    // expected expiry below is written as 1'767'225'600 minus the limit and holds only while the
    // clock stands at that second.
    ManualClock m_clock;
};

void TestSession::fromJsonRefusesMalformed_data()
{
    QTest::addColumn<QString>("key");
    // Kept as raw JSON rather than text, so a row can give a field the wrong type: 12 is a number,
    // while the same digits in quotes would be a string.
    QTest::addColumn<QByteArray>("value");  // JSON; "-" removes the key
    QTest::addColumn<bool>("valid");
    QTest::newRow("complete session") << u""_s << QByteArray() << true;
    QTest::newRow("provider tokens as text") << u"provider_token"_s << QByteArray(R"("gp-1")") << true;
    // Still valid, because the expiry is optional: it may come from the token or stay unknown.
    QTest::newRow("no expires_at") << u"expires_at"_s << QByteArray("-") << true;
    QTest::newRow("access_token missing") << u"access_token"_s << QByteArray("-") << false;
    QTest::newRow("access_token a number") << u"access_token"_s << QByteArray("12") << false;
    QTest::newRow("access_token empty") << u"access_token"_s << QByteArray(R"("")") << false;
    QTest::newRow("refresh_token missing") << u"refresh_token"_s << QByteArray("-") << false;
    QTest::newRow("refresh_token null") << u"refresh_token"_s << QByteArray("null") << false;
    QTest::newRow("token_type an object") << u"token_type"_s << QByteArray("{}") << false;
    // Digits in quotes are not converted: the field must be a JSON number or the whole session is
    // refused.
    QTest::newRow("expires_at a text") << u"expires_at"_s << QByteArray(R"("1767229200")") << false;
    QTest::newRow("expires_in a flag") << u"expires_in"_s << QByteArray("true") << false;
    QTest::newRow("provider_token a number") << u"provider_token"_s << QByteArray("7") << false;
    QTest::newRow("user missing") << u"user"_s << QByteArray("-") << false;
    // An email alone does not identify the user; without an id the session is refused.
    QTest::newRow("user without id") << u"user"_s << QByteArray(R"({"email":"a@b.c"})") << false;
    QTest::newRow("user a list") << u"user"_s << QByteArray("[]") << false;
}

void TestSession::fromJsonRefusesMalformed()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, valid);
    json::Json session = validSession(1'767'229'200);
    // Three cases: "-" erases the key, an empty key leaves the session whole, and otherwise the
    // value replaces the field. The parse result is dereferenced without a check, so a new row's
    // value must be valid JSON.
    if (value == "-")
        session.erase(key.toStdString());
    else if (!key.isEmpty())
        session[key.toStdString()] = *json::parse(value);
    QCOMPARE(Session::fromJson(session).has_value(), valid);
}

void TestSession::roundTripKeepsEveryField()
{
    QVERIFY(!Session::fromJsonText(u"not json"_s));
    // Valid JSON is not enough; the top level must be an object.
    QVERIFY(!Session::fromJsonText(u"[1,2]"_s));

    json::Json saved = validSession(1'767'229'200);
    // One provider token is set and the other stays null, so the checks below cover both a present
    // value and a null read as no value.
    saved["provider_token"] = "google-access";
    const std::optional<Session> session = Session::fromJsonText(QString::fromUtf8(json::dump(saved)));
    QVERIFY(session);
    QCOMPARE(session->refreshToken, u"r-1"_s);
    QCOMPARE(session->expiresAt, std::optional<qint64>(1'767'229'200));
    QCOMPARE(session->providerToken, std::optional<QString>(u"google-access"_s));
    QVERIFY(!session->providerRefreshToken);
    QCOMPARE(session->user.email, u"minji@velmora.test"_s);
    QCOMPARE(json::textAt(session->user.userMetadata, "full_name"), u"김민지"_s);
    QCOMPARE(json::textAt(session->user.appMetadata, "provider"), u"email"_s);
    QCOMPARE(session->user.identities.size(), 1);
    QCOMPARE(session->user.identities[0].provider, u"email"_s);
    QCOMPARE(json::textAt(session->user.identities[0].identityData, "email"), u"minji@velmora.test"_s);

    // The saved form lists its keys in one order and keeps what the app does not read (aud, created_at).
    const json::Json written = session->toJson();
    QStringList keys;
    for (const auto &item : written.items())
        keys << QString::fromStdString(item.key());
    QCOMPARE(keys, (QStringList{u"access_token"_s, u"expires_in"_s, u"expires_at"_s, u"refresh_token"_s,
                                u"token_type"_s, u"provider_token"_s, u"provider_refresh_token"_s, u"user"_s}));
    // Equal text means equal order and equal values at every depth, including the user's nested
    // fields that Session has no member for.
    QCOMPARE(json::dump(written), json::dump(saved));
}

void TestSession::expiry_data()
{
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<bool>("expired");
    QTest::newRow("an hour left") << qint64(3600) << false;
    QTest::newRow("31 s left") << qint64(31) << false;
    // The boundary itself: a session expires early, once fewer than 30 s are left, so 30 is still
    // good and 29 is not.
    QTest::newRow("exactly 30 s left") << qint64(30) << false;
    QTest::newRow("29 s left counts as expired") << qint64(29) << true;
    QTest::newRow("already past") << qint64(-10) << true;
}

void TestSession::expiry()
{
    QFETCH(qint64, secondsLeft);
    QFETCH(bool, expired);
    // expires_at is in whole seconds and the clock in milliseconds, hence the division. For the 29
    // s row the session ends at now + 29, inside the 30 s margin, and counts as expired.
    std::optional<Session> session = Session::fromJson(validSession(m_clock.nowMs() / 1000 + secondsLeft));
    QVERIFY(session);
    QCOMPARE(session->isExpired(), expired);
}

void TestSession::missingExpiryComesFromTheToken()
{
    // The 0 is never read, since the key is erased on the next line.
    json::Json saved = validSession(0);
    saved.erase("expires_at");
    saved["access_token"] = json::str(test_tokens::jwt({{"exp", m_clock.nowMs() / 1000 + 10}}));
    std::optional<Session> session = Session::fromJson(saved);
    QVERIFY(session);
    QCOMPARE(session->expiresAt, std::optional<qint64>(m_clock.nowMs() / 1000 + 10));
    // Ten seconds left is inside the 30 s margin, so this also shows that an expiry taken from the
    // token is judged like a saved one.
    QVERIFY(session->isExpired());

    // Neither expires_at nor exp: no known expiry, so never counted as expired.
    saved["access_token"] = json::str(test_tokens::jwt({{"sub", "u"}}));
    session = Session::fromJson(saved);
    QVERIFY(session);
    // expires_in is still 3600 in this copy, but a lifetime means nothing without the time of
    // issue, which fromJson is not given.
    QVERIFY(!session->expiresAt);
    QVERIFY(!session->isExpired());
}

// Seconds far outside any calendar (a broken backend, a tampered saved copy) are read as the last or first second
// of year 9999: the expiry test and the renewal multiply them into milliseconds, which overflowed before, so a
// session that lasts for ever counted as expired and was renewed every 10 s.
void TestSession::outlandishExpiryIsHeldToTheCalendar_data()
{
    QTest::addColumn<bool>("tokenAnswer");   // read as a fresh token answer, else as the saved copy
    QTest::addColumn<QString>("key");        // set on a valid session; "exp" sets the access token's claim
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("expiresAt");
    QTest::addColumn<bool>("expired");
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    QTest::newRow("saved expires_at past year 9999 is far off, not expired")
        << false << u"expires_at"_s << kMax << Session::kMaxSeconds << false;
    QTest::newRow("saved expires_at before year -9999 is long expired")
        << false << u"expires_at"_s << kMin << -Session::kMaxSeconds << true;
    QTest::newRow("answer's lifetime past year 9999 is far off, not expired")
        << true << u"expires_in"_s << kMax << Session::kMaxSeconds << false;
    // The lifetime is held to the limit first and then added to now, which gives 1'767'225'600 -
    // kMaxSeconds rather than the limit itself. In the positive row above, now + kMaxSeconds would
    // pass the limit, so the sum is held as well.
    QTest::newRow("answer's negative lifetime past the calendar is expired")
        << true << u"expires_in"_s << kMin << qint64(1'767'225'600 - Session::kMaxSeconds) << true;
    QTest::newRow("token's exp claim past year 9999 is far off, not expired")
        << false << u"exp"_s << kMax << Session::kMaxSeconds << false;
}

void TestSession::outlandishExpiryIsHeldToTheCalendar()
{
    QFETCH(bool, tokenAnswer);
    QFETCH(QString, key);
    QFETCH(qint64, value);
    QFETCH(qint64, expiresAt);
    QFETCH(bool, expired);
    json::Json answer = validSession(m_clock.nowMs() / 1000 + 3600);
    // Without expires_at the reader has to work the expiry out from expires_in and the time of the
    // answer, which is the sum these rows are about.
    if (tokenAnswer)
        answer.erase("expires_at");
    if (key == u"exp"_s) {
        // A saved expires_at would give the session an expiry of its own, so it goes and the claim
        // is the only source left.
        answer.erase("expires_at");
        answer["access_token"] = json::str(test_tokens::jwt({{"sub", "user-1"}, {"exp", value}}));
    } else {
        answer[key.toStdString()] = value;
    }
    const std::optional<Session> session =
        tokenAnswer ? Session::fromTokenAnswer(answer, m_clock.nowMs()) : Session::fromJson(answer);
    QVERIFY(session);
    QCOMPARE(session->isExpired(), expired);
    if (!expired) {
        using namespace std::chrono_literals;
        // Only a fresh answer has a known time of issue; a saved copy passes none.
        const std::optional<qint64> issuedMs = tokenAnswer ? std::optional<qint64>(m_clock.nowMs()) : std::nullopt;
        // An overflow in the milliseconds would make the delay short or negative. A year is far
        // below the distance to year 9999, so the bound needs no exact value.
        QVERIFY(BackendClient::renewalDelay(*session, issuedMs, m_clock.nowMs()) > 24h * 365);
    }
    QCOMPARE(session->expiresAt, std::optional<qint64>(expiresAt));
}

void TestSession::tokenClaim_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("claim");  // text form, or "<none>"
    const QString good = test_tokens::jwt({{"session_id", "s-42"}, {"exp", 99}});
    // The part between the two dots, the token's payload, still in base64url.
    const QString middle = good.section(u'.', 1, 1);
    QTest::newRow("session_id") << good << u"s-42"_s;
    QTest::newRow("payload needing padding") << test_tokens::jwt({{"session_id", "ab"}}) << u"ab"_s;
    // Adds the "=" signs that bring the length to a multiple of four: 26 characters need two, 27
    // need one, and 28 need none, which the outer % 4 turns from 4 into 0.
    QTest::newRow("padded payload") << (u"h."_s + middle + u"=="_s.left((4 - middle.size() % 4) % 4) + u".s"_s) << u"s-42"_s;
    QTest::newRow("claim absent") << test_tokens::jwt({{"sub", "u"}}) << u"<none>"_s;
    QTest::newRow("empty text") << QString() << u"<none>"_s;
    QTest::newRow("two parts") << good.section(u'.', 0, 1) << u"<none>"_s;
    QTest::newRow("four parts") << good + u".x"_s << u"<none>"_s;
    QTest::newRow("not base64") << u"a.!!!!.c"_s << u"<none>"_s;
    QTest::newRow("payload not JSON") << (u"a."_s + QString::fromLatin1(QByteArray("hello").toBase64(QByteArray::Base64UrlEncoding)) + u".c"_s) << u"<none>"_s;
    // This decodes and parses, but a list has no named claims, so it counts as no claim rather
    // than as an error.
    QTest::newRow("payload a list") << (u"a."_s + QString::fromLatin1(QByteArray("[1]").toBase64(QByteArray::Base64UrlEncoding)) + u".c"_s) << u"<none>"_s;
    QTest::newRow("non-Latin text") << u"a.세션.c"_s << u"<none>"_s;
}

void TestSession::tokenClaim()
{
    QFETCH(QString, token);
    QFETCH(QString, claim);
    const std::optional<json::Json> value = Session::tokenClaim(token, "session_id");
    QCOMPARE(value ? json::text(*value) : u"<none>"_s, claim);
}

void TestSession::httpErrorBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details");
    // The body has both a numeric code and an error_code; the textual one is taken.
    QTest::newRow("GoTrue with error_code and msg")
        << QByteArray(R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})")
        << u"invalid_credentials"_s << u"Invalid login credentials"_s << QString();
    QTest::newRow("GoTrue OAuth style")
        << QByteArray(R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Already Used"})")
        << u"invalid_grant"_s << u"Invalid Refresh Token: Already Used"_s << QString();
    QTest::newRow("PostgREST")
        << QByteArray(R"({"code":"PGRST116","details":"The result contains 0 rows","hint":null,"message":"JSON object requested, multiple (or no) rows returned"})")
        << u"PGRST116"_s << u"JSON object requested, multiple (or no) rows returned"_s << u"The result contains 0 rows"_s;
    // Here "error" serves as the code because the body has its own message. The body's statusCode
    // of 409 is not used: status() is still the 502 passed in.
    QTest::newRow("storage")
        << QByteArray(R"({"statusCode":"409","error":"Duplicate","message":"The resource already exists"})")
        << u"Duplicate"_s << u"The resource already exists"_s << QString();
    QTest::newRow("function with message only")
        << QByteArray(R"({"success":false,"message":"요청을 처리하지 못했습니다."})")
        << QString() << u"요청을 처리하지 못했습니다."_s << QString();
    // A body that is not JSON gives no code, and the message is made from the HTTP status instead
    // of showing the page's markup.
    QTest::newRow("HTML error page leaves the status")
        << QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>") << QString() << u"HTTP 502"_s << QString();
    QTest::newRow("empty body") << QByteArray() << QString() << u"HTTP 502"_s << QString();
}

void TestSession::httpErrorBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, details);
    const BackendError error = BackendError::fromHttp(BackendError::Area::Rest, 502, body);
    QCOMPARE(error.kind(), BackendError::Kind::Http);
    QCOMPARE(error.status(), 502);
    QCOMPARE(error.code(), code);
    QCOMPARE(error.message(), message);
    QCOMPARE(error.details(), details);
    QCOMPARE(QString::fromUtf8(error.what()), message);
}

void TestSession::refreshRejection_data()
{
    // The kind travels as an int and is cast back to the enum in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("rejected");
    QTest::newRow("400 invalid_grant") << int(BackendError::Kind::Http) << 400 << true;
    QTest::newRow("401") << int(BackendError::Kind::Http) << 401 << true;
    // A 4xx status alone is not a refusal: a rate limit passes, and the same refresh token can be
    // used again later.
    QTest::newRow("429 rate limit keeps the token") << int(BackendError::Kind::Http) << 429 << false;
    QTest::newRow("503 keeps the token") << int(BackendError::Kind::Http) << 503 << false;
    // Status 0 stands for no HTTP answer at all, which says nothing about whether the token is
    // still good.
    QTest::newRow("time-out keeps the token") << int(BackendError::Kind::Timeout) << 0 << false;
    QTest::newRow("network keeps the token") << int(BackendError::Kind::Network) << 0 << false;
}

void TestSession::refreshRejection()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(bool, rejected);
    // The error carries only a message, no code, so the verdict rests on kind, area and status.
    const BackendError error(BackendError::Kind(kind), BackendError::Area::Auth, u"x"_s, status);
    QCOMPARE(error.isRefreshTokenRejected(), rejected);
    // The same answer from a table read says nothing about a refresh token.
    QVERIFY(!BackendError(BackendError::Kind(kind), BackendError::Area::Rest, u"x"_s, status).isRefreshTokenRejected());
}

// Supplies main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSession)
#include "TestSession.moc"
