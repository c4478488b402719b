// The client against a hand-written fake backend, for the answers and failures a real one gives only rarely:
// broken bodies, resets, silence, refused or lost renewals.
#include "FakeHttpServer.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "TestTokens.h"
#include "core/Clock.h"
#include "services/backend/BackendClient.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTest>

#include <limits>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Kind = BackendError::Kind;
using Response = FakeHttpServer::Response;
using Action = FakeHttpServer::Action;

// Each test builds a fresh server, network manager and client in init(), puts a handler on the
// server that scripts its answers, and then drives the client through its coroutine calls.
// Requests travel through Qt's event loop, while time-outs, renewals and back-off run on a
// ManualClock that moves just when a test advances it. Tests therefore wait for a request or an
// event to arrive first and move the clock second. Signals from the client are collected in
// m_events, and the requests the server saw are kept for checking headers, bodies and counts. Most
// session tests begin with signIn(), which empties the event list so that later counts start from
// zero.
Q_DECLARE_METATYPE(FakeHttpServer::Response)
Q_DECLARE_METATYPE(TableQuery)

namespace {

// Goes out as the apikey header in all requests, and also as the bearer token while no user token
// applies.
const QString kAnon = u"anon-key"_s;

// One authStateChanged signal as the test saw it. accessToken is empty when the signal carried no
// session.
struct Event
{
    BackendClient::AuthEvent event;
    QString accessToken;
};

} // namespace

class TestBackendClientFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void headersFollowTheSession();
    void badAnswersBecomeTypedErrors_data();
    void badAnswersBecomeTypedErrors();
    void procedureTimeoutIsItsOwn();
    void functionErrorsCarryTheirBody();
    void concurrentRefreshesSendOneRequest();
    void lostRenewalKeepsTheSession();
    void refusedRenewalEndsTheSession();
    void automaticRenewalRunsBeforeExpiry();
    void renewalDelay_data();
    void renewalDelay();
    void shortLifetimeRenewsAtItsPace();
    void deadOnArrivalRenewalBacksOff();
    void signOutClearsFirstAndIgnoresGoneSessions_data();
    void signOutClearsFirstAndIgnoresGoneSessions();
    void signOutDiscardsARenewalOnItsWay();
    void returnAddressFailures_data();
    void returnAddressFailures();
    void tableQueryIsEncoded_data();
    void tableQueryIsEncoded();
    void clientGoneWhileARequestIsOnItsWay();

private:
    void signIn(qint64 expiresIn = 3600);
    // Server-side tokens are stamped from the same manual clock the client reads, so both agree on
    // the time unless a test shifts the stamp on purpose. Milliseconds are cut down to whole
    // seconds.
    [[nodiscard]] qint64 nowSeconds() const { return m_clock.nowMs() / 1000; }

    // Shared by all tests of the run and never set back: time advanced in one test is still there
    // in the next. Tests must work with differences from the current time, not with fixed values.
    ManualClock m_clock;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<BackendClient> m_client;
    // Filled by the connection made in init(). Its size also tells a test that the client has
    // taken an answer, which the server's request count alone cannot show.
    QList<Event> m_events;
    // Counts the refresh answers handed out by handlers that increment it, and numbers their
    // tokens: the first is r-1, the second r-2. Handlers with a fixed refresh token leave it
    // alone.
    int m_refreshes = 0;
};

// QTest runs this before each test function and before each data row, so no session, event or
// request carries over between rows.
void TestBackendClientFaults::init()
{
    // The clock is installed before the client exists, so that anything the client schedules lands
    // on the manual clock and not on real time.
    Clock::setInstance(&m_clock);
    m_refreshes = 0;
    m_server = std::make_unique<FakeHttpServer>([this](const FakeHttpServer::Request &request) {
        if (request.target == "/auth/v1/token?grant_type=password")
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r-0"_s));
        if (request.target == "/auth/v1/token?grant_type=refresh_token")
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r-%1"_s.arg(++m_refreshes)));
        // Anything that is not a token request gets an empty list of rows, which is enough for
        // reads that do not care about content.
        return FakeHttpServer::json(200, "[]");
    });
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<BackendClient>(m_server->baseUrl(), kAnon, m_network.get());
    m_events.clear();
    connect(m_client.get(), &BackendClient::authStateChanged, this,
            [this](BackendClient::AuthEvent event, const std::optional<Session> &session) {
                m_events << Event{event, session ? session->accessToken : QString()};
            });
}

// Tears down in the reverse order of init(). The client holds a plain pointer to the network
// manager, so it has to go first, and the clock is withdrawn last because the objects before it
// may still use it.
void TestBackendClientFaults::cleanup()
{
    m_client.reset();
    m_network.reset();
    m_server.reset();
    Clock::setInstance(nullptr);
}

// Signs in through the real password call rather than planting a session, so the client also plans
// its automatic renewal. The handler is replaced to make expiresIn apply to the sign-in and to
// later refreshes alike, and it stays in place until a test sets another.
void TestBackendClientFaults::signIn(qint64 expiresIn)
{
    m_server->setHandler([this, expiresIn, previous = m_server.get()](const FakeHttpServer::Request &request) {
        Q_UNUSED(previous);
        if (request.target == "/auth/v1/token?grant_type=password")
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r-0"_s, expiresIn));
        if (request.target == "/auth/v1/token?grant_type=refresh_token")
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r-%1"_s.arg(++m_refreshes), expiresIn));
        return FakeHttpServer::json(200, "[]");
    });
    AWAIT(signedIn, m_client->signInWithPassword(u"minji@velmora.test"_s, u"pw"_s));
    QVERIFY(signedIn.session);
    QVERIFY(m_client->currentSession());
    // Drops the event of the sign-in itself, so a test that expects one event afterwards can
    // compare with 1.
    m_events.clear();
}

// Makes one call of each sort and checks them by position: 0 is the anonymous read, 1 the sign-in,
// 2 the read as a user, 3 the procedure, 4 the function, 5 the upload, 6 the refresh. Adding or
// moving a call shifts the indexes used below.
void TestBackendClientFaults::headersFollowTheSession()
{
    AWAIT(anonymousRows, m_client->select(TableQuery(u"profiles"_s)));
    signIn();
    // Copied before the refresh at the end replaces the session's token.
    const QByteArray userBearer = "Bearer " + m_client->currentSession()->accessToken.toUtf8();
    AWAIT(rows, m_client->select(TableQuery(u"profiles"_s)));
    AWAIT(result, m_client->rpc(u"check"_s));
    AWAIT(answer, m_client->invokeFunction(u"sync-membership"_s));
    AWAIT(key, m_client->uploadObject(u"avatars"_s, u"u/a.png"_s, "png", u"image/png"_s));
    AWAIT(renewed, m_client->refreshSession());
    QCOMPARE(rows.size(), 0u);
    // The server answered the upload with an empty list, so this key is put together from the
    // bucket and the path given to the call, not read from the answer.
    QCOMPARE(key, u"avatars/u/a.png"_s);

    const QList<FakeHttpServer::Request> &requests = m_server->requests();
    QCOMPARE(requests.size(), 7);
    for (const auto &request : requests)
        QCOMPARE(request.headers.value("apikey"), kAnon.toUtf8());
    // Sign-in and refresh use the anon key even though a session exists by the time of the
    // refresh: the refresh token in the body is what identifies the user there.
    const QList<QByteArray> expected{"Bearer anon-key", "Bearer anon-key", userBearer, userBearer,
                                     userBearer, userBearer, "Bearer anon-key"};
    for (qsizetype i = 0; i < requests.size(); ++i)
        QCOMPARE(requests[i].headers.value("authorization"), expected[i]);
    QCOMPARE(requests[3].headers.value("content-type"), "application/json");
    // A procedure called without arguments still sends an empty JSON object, unlike the function
    // call that follows.
    QCOMPARE(requests[3].body, "{}");
    QCOMPARE(requests[4].body, QByteArray());  // a function called without a body sends none
    QCOMPARE(requests[4].headers.value("content-type"), QByteArray());
    QCOMPARE(requests[5].headers.value("x-upsert"), "true");
    const QByteArray refreshBody = R"({"refresh_token":"r-0"})";
    QCOMPARE(requests[6].body, refreshBody);
}

// The kinds split by how far the answer got. A complete 200 with an unusable body is Malformed and
// keeps its status, an error status is Http whatever its body holds, and a connection that fails
// before a whole answer arrived is Network with status 0.
void TestBackendClientFaults::badAnswersBecomeTypedErrors_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    // Builds an ordinary answer. The last field stays empty here; the rows that fill it supply the
    // raw bytes to put on the wire in place of a well-formed response.
    const auto answer = [](int status, QByteArray type, QByteArray body) {
        return Response{Action::Answer, status, std::move(type), std::move(body), {}};
    };
    QTest::newRow("HTML page with status 200") << answer(200, "text/html", "<html><body>Welcome</body></html>") << int(Kind::Malformed) << 200;
    QTest::newRow("empty body") << answer(200, "application/json", "") << int(Kind::Malformed) << 200;
    QTest::newRow("cut-off JSON") << answer(200, "application/json", R"([{"id":1},)") << int(Kind::Malformed) << 200;
    QTest::newRow("an object where rows belong") << answer(200, "application/json", R"({"id":1})") << int(Kind::Malformed) << 200;
    QTest::newRow("HTML 502 from a proxy") << answer(502, "text/html", "<html>Bad Gateway</html>") << int(Kind::Http) << 502;
    QTest::newRow("PostgREST refusal") << answer(400, "application/json", R"({"code":"42703","message":"column x does not exist"})") << int(Kind::Http) << 400;
    QTest::newRow("503 without body") << answer(503, "", "") << int(Kind::Http) << 503;
    QTest::newRow("connection reset") << Response{Action::Reset, 0, {}, {}, {}} << int(Kind::Network) << 0;
    // The header promises 200 bytes and 9 follow. Although the status line said 200, the expected
    // status is 0, because the answer never became complete.
    QTest::newRow("body cut short by the server")
        << Response{Action::Answer, 0, {}, {}, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n[{\"id\":1}"}
        << int(Kind::Network) << 0;
    QTest::newRow("not HTTP at all") << Response{Action::Answer, 0, {}, {}, "SSH-2.0-OpenSSH_9.2\r\n"} << int(Kind::Network) << 0;
    QTest::newRow("no answer within 30 s") << Response{Action::Hang, 0, {}, {}, {}} << int(Kind::Timeout) << 0;
}

void TestBackendClientFaults::badAnswersBecomeTypedErrors()
{
    QFETCH(Response, response);
    QFETCH(int, kind);
    QFETCH(int, status);
    m_server->setHandler([response](const FakeHttpServer::Request &) { return response; });
    auto task = startTask(m_client->select(TableQuery(u"recordings"_s)));
    if (response.action == Action::Hang) {
        // The request has to reach the server before the clock moves; only then is the count of
        // armed timers taken below a steady one to compare with.
        QTRY_COMPARE(m_server->requests().size(), 1);
        // Timers fire inside advance(): the same ones still armed after it mean the limit has not run out.
        const int armed = m_clock.pendingTimers();
        m_clock.advance(29'999ms);
        QCOMPARE(m_clock.pendingTimers(), armed);
        QVERIFY(!task->done);
        // 29,999 ms plus this one makes exactly 30,000 ms, which pins the limit from both sides.
        m_clock.advance(1ms);
    }
    AWAIT_STARTED_ERROR(error, task);
    QCOMPARE(int(error.kind()), kind);
    QCOMPARE(error.status(), status);
    QCOMPARE(error.area(), BackendError::Area::Rest);
    QVERIFY(!error.message().isEmpty());
    // Guards the proxy page row above all: an error message may be shown to people, so it must not
    // contain raw markup from the body.
    QVERIFY2(!error.message().contains(u"<html"_s), qPrintable(error.message()));
}

// The third argument of rpc() replaces the general 30 s limit for this one call. The clock goes to
// 4,999 ms, where nothing may have fired, and then 1 ms further to 5,000 ms, where the call must
// fail.
void TestBackendClientFaults::procedureTimeoutIsItsOwn()
{
    m_server->setHandler([](const FakeHttpServer::Request &) { return Response{Action::Hang, 0, {}, {}, {}}; });
    auto task = startTask(m_client->rpc(u"get_ai_usage_status"_s, json::Json::object(), 5s));
    QTRY_COMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests()[0].target, "/rest/v1/rpc/get_ai_usage_status");
    const int armed = m_clock.pendingTimers();
    m_clock.advance(4999ms);
    QCOMPARE(m_clock.pendingTimers(), armed);  // the 5 s limit still armed, not run out
    QVERIFY(!task->done);
    m_clock.advance(1ms);
    AWAIT_STARTED_ERROR(error, task);
    QCOMPARE(error.kind(), Kind::Timeout);
    // Time-outs leave no timer behind that could fire into a finished request.
    QCOMPARE(m_clock.pendingTimers(), 0);
}

// Covers both outcomes of a function call: a success returns the whole JSON answer, envelope
// included, and a refusal keeps the parsed body in the error so that callers can read fields from
// it.
void TestBackendClientFaults::functionErrorsCarryTheirBody()
{
    const QByteArray success = R"({"success":true,"data":{"url":"https://checkout"},"message":null})";
    const QByteArray sent = R"({"plan":"annual"})";
    m_server->setHandler([success](const FakeHttpServer::Request &request) {
        if (request.path() == "/functions/v1/stripe-checkout")
            return FakeHttpServer::json(409, R"({"success":false,"message":"이미 같은 플랜입니다."})");
        return FakeHttpServer::json(200, success);
    });
    AWAIT(ok, m_client->invokeFunction(u"stripe-resume"_s, json::Json{{"plan", "annual"}}));
    // Compares the text byte for byte, so the JSON type must keep keys in the order received:
    // success, data, message. Sorting them would put data first and fail here.
    QCOMPARE(json::dump(ok), success);
    QCOMPARE(m_server->requests().last().body, sent);

    AWAIT_ERROR(error, m_client->invokeFunction(u"stripe-checkout"_s, json::Json{{"plan", "annual"}}));
    QCOMPARE(error.kind(), Kind::Http);
    QCOMPARE(error.area(), BackendError::Area::Functions);
    QCOMPARE(error.status(), 409);
    QCOMPARE(json::textAt(error.body(), "message"), u"이미 같은 플랜입니다."_s);
    // The error's own message is taken from the body's message field, not made from the status.
    QCOMPARE(error.message(), u"이미 같은 플랜입니다."_s);
}

// Both calls start before the event loop gets to deliver an answer, so the second finds the first
// still under way and must share its result. Two separate requests would present the same refresh
// token twice, which a backend that rotates tokens can refuse.
void TestBackendClientFaults::concurrentRefreshesSendOneRequest()
{
    signIn();
    auto first = startTask(m_client->refreshSession());
    auto second = startTask(m_client->refreshSession());
    QVERIFY(finishTask(first) && first->value && finishTask(second) && second->value);
    const AuthResponse a = *first->value;
    const AuthResponse b = *second->value;
    QVERIFY(a.session);
    QVERIFY(b.session);
    // count() takes the path without its query, so the password sign-in and the refresh are added
    // together.
    QCOMPARE(m_server->count("/auth/v1/token"), 2);  // the sign-in and one refresh
    QCOMPARE(a.session->refreshToken, u"r-1"_s);
    QCOMPARE(b.session->accessToken, a.session->accessToken);
    // Two callers, one renewal: listeners hear of it once.
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].event, BackendClient::AuthEvent::TokenRefreshed);

    // A later call is a new renewal with the new token.
    AWAIT(later, m_client->refreshSession());
    QCOMPARE(m_server->count("/auth/v1/token"), 3);
    QCOMPARE(m_client->currentSession()->refreshToken, u"r-2"_s);
}

// Runs three failures that say nothing about the token itself: a reset, a 503 and a 429. The 429
// matters most, since it shows that a status in the 400 range is not enough to treat the token as
// refused. The clock stands still, so no planned retry mixes into the loop.
void TestBackendClientFaults::lostRenewalKeepsTheSession()
{
    signIn();
    const Session before = *m_client->currentSession();
    for (const Response &failure : {Response{Action::Reset, 0, {}, {}, {}}, FakeHttpServer::json(503, R"({"message":"upstream"})"),
                                    FakeHttpServer::json(429, R"({"error_code":"over_request_rate_limit","msg":"slow down"})")}) {
        m_server->setHandler([failure](const FakeHttpServer::Request &) { return failure; });
        AWAIT_ERROR(error, m_client->refreshSession());
        QVERIFY(!error.isRefreshTokenRejected());
        QVERIFY(m_client->currentSession());
        // The stored token must still be r-0, or the next attempt would have nothing valid to
        // present.
        QCOMPARE(m_client->currentSession()->refreshToken, before.refreshToken);
    }
    QVERIFY(m_events.isEmpty());
}

// The counterpart of a lost renewal: here the backend has judged the token, so keeping the session
// would only repeat the refusal. The session ends just when the refused token is its own.
void TestBackendClientFaults::refusedRenewalEndsTheSession()
{
    signIn();
    m_server->setHandler([](const FakeHttpServer::Request &) {
        return FakeHttpServer::json(400, R"({"code":400,"error_code":"refresh_token_already_used","msg":"Invalid Refresh Token: Already Used"})");
    });
    // A refused token that is not the current session's leaves the session alone.
    AWAIT_ERROR(older, m_client->refreshSession(u"some-older-token"_s));
    QVERIFY(older.isRefreshTokenRejected());
    QVERIFY(m_client->currentSession());

    AWAIT_ERROR(error, m_client->refreshSession());
    // The code comes from the textual error_code field, not from the number 400 in the code field
    // beside it.
    QCOMPARE(error.code(), u"refresh_token_already_used"_s);
    QVERIFY(error.isAuthError());
    QVERIFY(!m_client->currentSession());
    // This single event also proves that the earlier refusal of the other token announced nothing.
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].event, BackendClient::AuthEvent::SignedOut);
}

// An hour's lifetime with a margin of 60 s puts the renewal at 3,540 s. The test stops at 3,539 s
// to see that nothing was sent, lets the renewal fail one second later, and then expects the retry
// after 5 s to succeed.
void TestBackendClientFaults::automaticRenewalRunsBeforeExpiry()
{
    signIn(3600);
    const int armed = m_clock.pendingTimers();
    m_clock.advance(std::chrono::seconds(3600 - 61));
    QCOMPARE(m_clock.pendingTimers(), armed);  // the renewal's timer has not fired yet
    QCOMPARE(m_server->count("/auth/v1/token"), 1);

    // The network is down when the renewal falls due: the session stays, and the renewal is tried again.
    m_server->setHandler([](const FakeHttpServer::Request &) { return Response{Action::Reset, 0, {}, {}, {}}; });
    m_clock.advance(1s);
    // Qt sends a request again by itself when a reused connection closes under it, so count at least one.
    QTRY_VERIFY(m_server->count("/auth/v1/token") >= 2);
    QTRY_COMPARE(m_client->renewalFailures(), 1);  // the failure has been taken and a retry planned
    QVERIFY(m_client->currentSession());
    QVERIFY(m_events.isEmpty());

    m_server->setHandler([this](const FakeHttpServer::Request &) {
        return FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r-renewed"_s));
    });
    // The first step of the back-off. Waiting for renewalFailures() above matters here: had the
    // clock moved before the retry was planned, its 5 s would start too late to be reached.
    m_clock.advance(5s);
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].event, BackendClient::AuthEvent::TokenRefreshed);
    QCOMPARE(m_client->currentSession()->refreshToken, u"r-renewed"_s);
    QVERIFY(!m_client->currentSession()->isExpired());
}

// When the automatic renewal runs: from the lifetime the backend gave, a margin that suits the lifetime, never
// sooner than the floor (a 60 s token, or a client clock ahead of the server's, renewed in a tight loop).
void TestBackendClientFaults::renewalDelay_data()
{
    QTest::addColumn<qint64>("expiresIn");
    QTest::addColumn<qint64>("expiresAtFromNow"); // seconds; kNoExpiry: none
    QTest::addColumn<bool>("justIssued");
    QTest::addColumn<qint64>("delaySeconds");     // -1: no renewal
    // A marker that cannot be mistaken for a real offset, since negative offsets such as -600 are
    // valid rows.
    constexpr qint64 kNoExpiry = std::numeric_limits<qint64>::min();

    QTest::newRow("an hour renews a minute ahead") << qint64(3600) << qint64(3600) << true << qint64(3540);
    QTest::newRow("a minute renews a quarter ahead, not at once") << qint64(60) << qint64(60) << true << qint64(45);
    QTest::newRow("client clock an hour ahead of the server") << qint64(3600) << qint64(0) << true << qint64(3540);
    QTest::newRow("client clock an hour behind the server") << qint64(3600) << qint64(7200) << true << qint64(3540);
    QTest::newRow("one-second lifetime waits the floor") << qint64(1) << qint64(1) << true << qint64(10);
    QTest::newRow("no lifetime waits the floor") << qint64(0) << qint64(0) << true << qint64(10);
    QTest::newRow("saved session timed by its expiry") << qint64(3600) << qint64(1800) << false << qint64(1740);
    QTest::newRow("saved session already past due waits the floor") << qint64(3600) << qint64(-600) << false << qint64(10);
    QTest::newRow("no expiry, no renewal") << qint64(0) << kNoExpiry << false << qint64(-1);
}

// Calls the calculation directly, with no server and no timer involved. An empty second argument
// stands for a session whose time of issue is unknown.
void TestBackendClientFaults::renewalDelay()
{
    QFETCH(qint64, expiresIn);
    QFETCH(qint64, expiresAtFromNow);
    QFETCH(bool, justIssued);
    QFETCH(qint64, delaySeconds);
    const qint64 now = m_clock.nowMs();
    Session session;
    session.expiresIn = expiresIn;
    // For the marker value expiresAt is left as the Session default. Otherwise the offset is added
    // in seconds, while now is in milliseconds.
    if (expiresAtFromNow != std::numeric_limits<qint64>::min())
        session.expiresAt = now / 1000 + expiresAtFromNow;
    const auto delay = BackendClient::renewalDelay(session, justIssued ? std::optional<qint64>(now) : std::nullopt, now);
    // Negative results are mapped to -1 before dividing, as integer division would turn -1 ms into
    // 0 and make "no renewal" look like "at once".
    QCOMPARE(delay.count() < 0 ? qint64(-1) : qint64(delay.count() / 1000), delaySeconds);
}

// A 60 s token is renewed once every 45 s, each renewal a positive event: nothing runs in between.
void TestBackendClientFaults::shortLifetimeRenewsAtItsPace()
{
    signIn(60);
    positive_wait::drainPostedEvents();
    QCOMPARE(m_server->count("/auth/v1/token"), 1);
    for (int round = 1; round <= 3; ++round) {
        m_clock.advance(44s);
        positive_wait::drainPostedEvents();
        QCOMPARE(m_refreshes, round - 1);
        m_clock.advance(1s);
        // Waits for the client's event rather than the server's count: the next renewal is planned
        // when the answer is taken, and the clock must not move before that, or the following 44 s
        // would be measured from the wrong point.
        QVERIFY(positive_wait::until([&]() { return m_events.size() == round; }));
        positive_wait::drainPostedEvents();
        QCOMPARE(m_refreshes, round);
    }
}

// A renewal that hands back a token already past its exp keeps the new refresh token (the old one is spent) but
// counts as a failure: retried with the back-off, never at once.
void TestBackendClientFaults::deadOnArrivalRenewalBacksOff()
{
    signIn(3600);
    m_server->setHandler([this](const FakeHttpServer::Request &) {
        // Stamps the token two hours in the past, so it is expired on arrival although the answer
        // itself is a well-formed 200.
        return FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds() - 7200, u"r-dead-%1"_s.arg(++m_refreshes)));
    });
    AWAIT_ERROR(dead, m_client->refreshSession());
    QCOMPARE(dead.kind(), Kind::Auth);
    // The call failed, yet the session already holds the new refresh token; going back to r-0
    // would leave the client with a token that has been used up.
    QCOMPARE(m_client->currentSession()->refreshToken, u"r-dead-1"_s);
    // Each retry is awaited until the client has taken its answer (the session it keeps is announced), so the
    // next wait is measured from there.
    for (const auto wait : {5s, 10s, 30s}) {
        const int before = m_refreshes;
        const qsizetype announced = m_events.size();
        m_clock.advance(wait - 100ms);
        positive_wait::drainPostedEvents();
        QCOMPARE(m_refreshes, before);
        m_clock.advance(100ms);
        QVERIFY2(positive_wait::until([&]() { return m_events.size() == announced + 1; }),
                 qPrintable(u"no renewal %1 s after the failure"_s.arg(wait.count())));
        QCOMPARE(m_refreshes, before + 1);
    }
}

// 401, 403 and 404 mean the backend no longer accepts the session, which is what signing out
// wanted, so they count as success. A 500 leaves the outcome open and is passed on.
void TestBackendClientFaults::signOutClearsFirstAndIgnoresGoneSessions_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fails");
    QTest::newRow("204 ended") << 204 << false;
    QTest::newRow("401 already expired") << 401 << false;
    QTest::newRow("403") << 403 << false;
    QTest::newRow("404 session unknown") << 404 << false;
    QTest::newRow("500 reaches the caller") << 500 << true;
}

// In all rows, the failing one included, the local session must be gone and the request must still
// carry the old bearer token. The client therefore has to take the token out before it clears the
// session.
void TestBackendClientFaults::signOutClearsFirstAndIgnoresGoneSessions()
{
    QFETCH(int, status);
    QFETCH(bool, fails);
    signIn();
    const QByteArray bearer = "Bearer " + m_client->currentSession()->accessToken.toUtf8();
    m_server->setHandler([status](const FakeHttpServer::Request &) { return FakeHttpServer::json(status, status == 204 ? "" : "{}"); });
    bool clearedBeforeAnswer = false;
    // Runs at the moment of the signal. A logout count of 0 then shows that the session was
    // cleared before the server had seen the request. The flag is overwritten by each signal, so a
    // later one of another kind would turn it back to false.
    connect(m_client.get(), &BackendClient::authStateChanged, this, [&](BackendClient::AuthEvent event) {
        clearedBeforeAnswer = event == BackendClient::AuthEvent::SignedOut && m_server->count("/auth/v1/logout") == 0;
    });
    auto task = startTask(m_client->signOut());
    // finishTask() reports that the task has ended, not that it succeeded; the outcome is read
    // from errorAs() next.
    QVERIFY(finishTask(task));
    QCOMPARE(task->errorAs<BackendError>().has_value(), fails);
    if (fails)
        QCOMPARE(task->errorAs<BackendError>()->status(), status);
    QVERIFY(clearedBeforeAnswer);
    QVERIFY(!m_client->currentSession());
    QCOMPARE(m_server->requests().last().target, "/auth/v1/logout?scope=local");
    QCOMPARE(m_server->requests().last().headers.value("authorization"), bearer);
}

// A refresh is held open at the server while the user signs out, and its valid answer is let go
// afterwards. Storing that answer would sign the user in again, so the renewal must end as an Auth
// error.
void TestBackendClientFaults::signOutDiscardsARenewalOnItsWay()
{
    signIn();
    m_server->setHandler([](const FakeHttpServer::Request &request) {
        if (request.path() == "/auth/v1/token")
            return Response{Action::Hang, 0, {}, {}, {}};
        return FakeHttpServer::json(204, "");
    });
    auto renewal = startTask(m_client->refreshSession());
    // The sign-in is the first request counted and the held refresh the second. Signing out before
    // it arrived would not test the overlap.
    QTRY_COMPARE(m_server->count("/auth/v1/token"), 2);
    AWAIT(signedOut, m_client->signOut());
    m_server->releaseHung(FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r-late"_s)));
    AWAIT_STARTED_ERROR(error, renewal);
    QCOMPARE(error.kind(), Kind::Auth);
    QVERIFY(!m_client->currentSession());
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].event, BackendClient::AuthEvent::SignedOut);
}

// Errors in the address come first: the message is the description, decoded with + as a space and
// %21 as an exclamation mark, and the code is error_code. Where one is absent, the plain error
// value fills in, so the row without a description gives access_denied for both. The other rows
// leave out or empty one required field and expect it to be named.
void TestBackendClientFaults::returnAddressFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    const QString user = u"#access_token=a.b.c&expires_in=3600&refresh_token=r&token_type=bearer"_s;
    QTest::newRow("consent refused")
        << u"rovedizoz://login-callback#error=access_denied&error_code=provider_error&error_description=The+user+denied+access%21"_s
        << u"The user denied access!"_s << u"provider_error"_s;
    QTest::newRow("error in the query") << u"rovedizoz://login-callback?error=server_error&error_description=Unable+to+exchange"_s
                                        << u"Unable to exchange"_s << u"server_error"_s;
    QTest::newRow("error without description") << u"rovedizoz://login-callback#error=access_denied"_s
                                               << u"access_denied"_s << u"access_denied"_s;
    QTest::newRow("no fragment") << u"rovedizoz://login-callback"_s << u"No access_token detected."_s << QString();
    QTest::newRow("no expires_in") << u"rovedizoz://login-callback#access_token=a&refresh_token=r&token_type=bearer"_s
                                   << u"No expires_in detected."_s << QString();
    QTest::newRow("no refresh_token") << u"rovedizoz://login-callback#access_token=a&expires_in=1&token_type=bearer"_s
                                      << u"No refresh_token detected."_s << QString();
    QTest::newRow("empty token_type") << u"rovedizoz://login-callback#access_token=a&expires_in=1&refresh_token=r&token_type="_s
                                      << u"No token_type detected."_s << QString();
    QTest::newRow("backend knows no user") << u"rovedizoz://login-callback"_s + user << u"No user found."_s << QString();
}

void TestBackendClientFaults::returnAddressFailures()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    QFETCH(QString, code);
    // An empty object holds no user. Only the last row, whose address has all its fields, gets its
    // message from this answer.
    m_server->setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, "{}"); });
    AWAIT_ERROR(error, m_client->sessionFromUrl(QUrl(address)));
    QCOMPARE(error.kind(), Kind::Auth);
    QVERIFY(error.isAuthError());
    QCOMPARE(error.message(), message);
    QCOMPARE(error.code(), code);
    QVERIFY(!m_client->currentSession());
    QVERIFY(m_events.isEmpty());
}

// Compares the exact request target, so the order of parameters counts too: select, filters,
// order, limit. The comma in a column list becomes %2C, filters repeat as separate parameters, and
// several orders are joined into one.
void TestBackendClientFaults::tableQueryIsEncoded_data()
{
    QTest::addColumn<TableQuery>("query");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("all columns by default") << TableQuery(u"recordings"_s) << QByteArray("/rest/v1/recordings?select=*");
    QTest::newRow("select, filter, order, limit")
        << TableQuery(u"recordings"_s).select(u"id,title"_s).eq(u"user_id"_s, u"u1"_s).order(u"created_at"_s, TableQuery::Descending).limit(20)
        << QByteArray("/rest/v1/recordings?select=id%2Ctitle&user_id=eq.u1&order=created_at.desc&limit=20");
    // The &, =, # and + inside the value are escaped and the space becomes +, so the text stays
    // one filter and the limit=1 in it has no effect. The Korean characters are sent as UTF-8
    // bytes, three to a character.
    QTest::newRow("a value cannot add parameters")
        << TableQuery(u"recordings"_s).eq(u"title"_s, u"a&limit=1 #x+회의"_s)
        << QByteArray("/rest/v1/recordings?select=*&title=eq.a%26limit%3D1+%23x%2B%ED%9A%8C%EC%9D%98");
    QTest::newRow("two filters and two orders")
        << TableQuery(u"desktop_devices"_s).eq(u"user_id"_s, u"u1"_s).eq(u"platform"_s, u"windows"_s).order(u"a"_s).order(u"b"_s, TableQuery::Descending)
        << QByteArray("/rest/v1/desktop_devices?select=*&user_id=eq.u1&platform=eq.windows&order=a.asc%2Cb.desc");
    QTest::newRow("embedded resource") << TableQuery(u"notes"_s).select(u"id,owner(name)"_s)
                                       << QByteArray("/rest/v1/notes?select=id%2Cowner%28name%29");
}

void TestBackendClientFaults::tableQueryIsEncoded()
{
    QFETCH(TableQuery, query);
    QFETCH(QByteArray, target);
    AWAIT(rows, m_client->select(query));
    QCOMPARE(m_server->requests().last().target, target);
    // Reads name the schema in a header, not in the address.
    QCOMPARE(m_server->requests().last().headers.value("accept-profile"), "public");
}

// Destroys the client under running coroutines, in two forms. With the network manager owned by
// the fixture, the requests outlive the client and their answers still arrive. With a manager of
// the client's own, the requests end together with it. In both, a waiting caller must be resumed
// and not left hanging.
void TestBackendClientFaults::clientGoneWhileARequestIsOnItsWay()
{
    m_server->setHandler([](const FakeHttpServer::Request &) { return Response{Action::Hang, 0, {}, {}, {}}; });
    auto signingIn = startTask(m_client->signInWithPassword(u"a@b.c"_s, u"pw"_s));
    auto reading = startTask(m_client->select(TableQuery(u"profiles"_s)));
    QTRY_COMPARE(m_server->requests().size(), 2);
    m_client.reset();
    m_server->releaseHung(FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r"_s)));
    // The sign-in has nowhere to put its session; the read needs no client to finish.
    AWAIT_STARTED_ERROR(error, signingIn);
    QCOMPARE(error.kind(), Kind::Network);
    // The released answer is a token object, not a list of rows, so the test asks only that the
    // read comes to an end, not that it succeeds.
    QVERIFY(finishTask(reading));
    QCOMPARE(m_clock.pendingTimers(), 0);

    // A client with a network manager of its own takes its requests down with it; they end, as failures.
    auto owning = std::make_unique<BackendClient>(m_server->baseUrl(), kAnon);
    auto orphaned = startTask(owning->select(TableQuery(u"profiles"_s)));
    // The server has kept the two earlier requests in its list, so this one is the third. It hangs
    // as they did, because the handler is unchanged.
    QTRY_COMPARE(m_server->requests().size(), 3);
    owning.reset();
    AWAIT_STARTED_ERROR(orphanError, orphaned);
    QCOMPARE(orphanError.kind(), Kind::Network);
}

// Runs the tests with a QCoreApplication, which provides the event loop that sockets and
// coroutines need without requiring a display.
QTEST_GUILESS_MAIN(TestBackendClientFaults)
#include "TestBackendClientFaults.moc"
