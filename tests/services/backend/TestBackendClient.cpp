// The client against the devbackend, which speaks the hosted backend's wire protocol.
#include "PositiveWait.h"
#include "RunTask.h"
#include "CountingProxy.h"
#include "DevBackendLauncher.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/backend/BackendClient.h"
#include "services/backend/RealtimeChannel.h"
#include "services/backend/RealtimeClient.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Kind = BackendError::Kind;
using AuthEvent = BackendClient::AuthEvent;

namespace {

const QString kDemoEmail = u"demo@velmora.example"_s;
const QString kDemoPassword = u"velmora1234"_s;
// The ids are compared with what the backend answers, so they must match the accounts it holds
// after a reset. The admin's id serves as the other user whose data must stay out of reach.
const QString kDemoId = u"5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60"_s;
const QString kAdminId = u"6a1d2b3f-9e4c-4d72-8b8f-2c3d4e5f6071"_s;
// Its percent-encoded form is written out in the addresses that oauthAddressAndReturn() expects,
// so the two change together.
const QString kLoginCallback = u"rovedizoz://login-callback"_s;

} // namespace

// One backend process serves the whole class, while each test gets a reset backend, a manual clock
// and a new client. Time limits, expiry, heartbeats and back-off move only when m_clock is
// advanced, but answers cross a real socket; that is why advance() is mixed with QTRY waits.
// m_events gathers the client's auth events since it was last cleared, so a test compares the
// whole sequence and an extra event fails it.
class TestBackendClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function, and around each row of the
    // data-driven ones.
    void init();
    void cleanup();
    void cleanupTestCase();

    void passwordSignIn_data();
    void passwordSignIn();
    void concurrentRefreshesSendOneRequest();
    void refreshRefusedByTheBackendEndsTheSession();
    void signUpAndResend();
    void signUpRefusals_data();
    void signUpRefusals();
    void userUpdate();
    void signOutEndsTheBackendSession();
    void oauthAddressAndReturn();
    void oauthRefusalSurfacesTheDescription();
    void savedSessionIsRecoveredAndRenewed();
    void tableReadWithSelectFiltersOrderAndLimit();
    void procedureTimeout();
    void hostedFunctionAnswer();
    void badAnswers_data();
    void badAnswers();
    void storageUpload();
    void realtimeUpdateReachesTheSubscriberAndSurvivesACut();

private:
    void makeClient(const QString &baseUrl);
    void signInDemo();

    ManualClock m_clock{QDateTime::currentMSecsSinceEpoch()};
    std::unique_ptr<DevBackendLauncher> m_emulator;
    // Declared before m_client, which is given a raw pointer to it, so the client is destroyed
    // first by default too.
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<BackendClient> m_client;
    QList<AuthEvent> m_events;
};

void TestBackendClient::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), "velmora-devbackend did not start");
}

void TestBackendClient::init()
{
    // First: a failing check in init() skips cleanup(), so no seam may be set before it.
    QVERIFY(m_emulator->reset());
    // An earlier test may have moved the clock. The backend runs in a process of its own and
    // cannot follow it, so each test starts again from the present.
    m_clock.setNow(QDateTime::currentMSecsSinceEpoch());
    // Installed before the client is made, so that no timer of the client is armed on another
    // clock.
    Clock::setInstance(&m_clock);
    makeClient(m_emulator->baseUrl());
}

void TestBackendClient::cleanup()
{
    // The order matters: the client uses the network manager, and the clock is withdrawn last,
    // when nothing of theirs can still use it.
    m_client.reset();
    m_network.reset();
    Clock::setInstance(nullptr);
}

void TestBackendClient::cleanupTestCase()
{
    m_emulator.reset();
}

// Tests call this again in mid-run to point the client at a proxy or to act out a restart. The old
// client, with its session and its signal connection, is gone before its network manager is
// replaced, and the event list starts empty.
void TestBackendClient::makeClient(const QString &baseUrl)
{
    m_client.reset();
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<BackendClient>(baseUrl, Settings::load({}, {}).anonKey, m_network.get());
    m_events.clear();
    connect(m_client.get(), &BackendClient::authStateChanged, this,
            [this](AuthEvent event, const std::optional<Session> &) { m_events << event; });
}

void TestBackendClient::signInDemo()
{
    AWAIT(answer, m_client->signInWithPassword(kDemoEmail, kDemoPassword));
    QVERIFY(answer.session);
    // Drops the SignedIn event, so the tests compare only the events they cause themselves.
    m_events.clear();
}

void TestBackendClient::passwordSignIn_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("code");  // empty: signed in
    QTest::newRow("demo account") << kDemoEmail << kDemoPassword << QString();
    // The expected code is empty for a sign-in that succeeds; any other value sends
    // passwordSignIn() into its refusal branch.
    QTest::newRow("e-mail in capitals") << u"DEMO@velmora.example"_s << kDemoPassword << QString();
    QTest::newRow("wrong password") << kDemoEmail << u"velmora12345"_s << u"invalid_credentials"_s;
    // The refusal shows that the password is compared as typed, with the trailing space kept.
    QTest::newRow("password with a trailing space") << kDemoEmail << kDemoPassword + u' ' << u"invalid_credentials"_s;
    QTest::newRow("unknown account") << u"nobody@velmora.example"_s << kDemoPassword << u"invalid_credentials"_s;
}

void TestBackendClient::passwordSignIn()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, code);
    auto pending = startTask(m_client->signInWithPassword(email, password));
    QVERIFY(finishTask(pending));
    // A refused sign-in must leave nothing behind: no session in the client and no event for its
    // listeners.
    if (!code.isEmpty()) {
        QVERIFY(pending->error);
        QCOMPARE(pending->errorAs<BackendError>()->kind(), Kind::Http);
        QCOMPARE(pending->errorAs<BackendError>()->status(), 400);
        QCOMPARE(pending->errorAs<BackendError>()->code(), code);
        QVERIFY(pending->errorAs<BackendError>()->isAuthError());
        QVERIFY(!m_client->currentSession());
        QVERIFY(m_events.isEmpty());
        return;
    }
    QVERIFY2(pending->value, pending->describe().constData());
    const Session session = *pending->value->session;
    QCOMPARE(session.user.id, kDemoId);
    // Compared with the lower-case address also in the row that signs in with capitals.
    QCOMPARE(session.user.email, kDemoEmail);
    QCOMPARE(json::textAt(session.user.userMetadata, "full_name"), u"김하늘"_s);
    QCOMPARE(json::textAt(session.user.appMetadata, "provider"), u"email"_s);
    QVERIFY(!session.isExpired());
    QVERIFY(!session.refreshToken.isEmpty());
    // A claim that is missing becomes null and then an empty text, so this one check covers both a
    // missing and an empty session id.
    QVERIFY(!json::text(session.accessTokenClaim("session_id").value_or(json::Json())).isEmpty());
    QCOMPARE(m_client->currentUser()->id, kDemoId);
    QCOMPARE(m_events, QList<AuthEvent>{AuthEvent::SignedIn});

    AWAIT(user, m_client->getUser());
    QCOMPARE(user.email, kDemoEmail);
    // What the app saves reads back as the same session.
    const std::optional<Session> saved = Session::fromJsonText(session.toJsonText());
    QVERIFY(saved);
    QCOMPARE(saved->refreshToken, session.refreshToken);
    QCOMPARE(saved->expiresAt, session.expiresAt);
}

void TestBackendClient::concurrentRefreshesSendOneRequest()
{
    // Sits between client and backend and counts the requests that contain a given text, which the
    // client itself could not show.
    CountingProxy proxy(m_emulator->port());
    makeClient(proxy.baseUrl());
    signInDemo();
    const QString spent = m_client->currentSession()->refreshToken;
    // Fetched before the refresh, so the comparison at the end proves that an existing realtime
    // client is handed the new token.
    RealtimeClient *realtime = m_client->realtime();

    // Both calls start before either is waited for, so the second finds the first one's request
    // still open and has to share its answer. Two requests would offer the same refresh token
    // twice.
    auto first = startTask(m_client->refreshSession());
    auto second = startTask(m_client->refreshSession());
    QVERIFY(finishTask(first) && finishTask(second));
    QVERIFY2(first->value && second->value, (first->describe() + " / " + second->describe()).constData());
    QCOMPARE(proxy.count("grant_type=refresh_token"), 1);
    QCOMPARE(first->value->session->accessToken, second->value->session->accessToken);
    QVERIFY(first->value->session->refreshToken != spent);
    // Two callers, one renewal, one event.
    QCOMPARE(m_events, QList<AuthEvent>{AuthEvent::TokenRefreshed});
    // The renewed token works, and the realtime connection carries it from now on.
    AWAIT(user, m_client->getUser());
    QCOMPARE(user.id, kDemoId);
    QCOMPARE(realtime->accessToken(), m_client->currentSession()->accessToken);
}

void TestBackendClient::refreshRefusedByTheBackendEndsTheSession()
{
    signInDemo();
    // The same sign-in session ended elsewhere (its saved copy signed out on another client).
    BackendClient other(m_emulator->baseUrl(), Settings::load({}, {}).anonKey, m_network.get());
    // Recovering the saved text gives the second client the same backend session, so its sign-out
    // ends the one m_client still holds.
    AWAIT(recovered, other.recoverSession(m_client->currentSession()->toJsonText()));
    AWAIT(otherSignedOut, other.signOut());

    AWAIT_ERROR(error, m_client->refreshSession());
    QCOMPARE(error.status(), 400);
    QCOMPARE(error.code(), u"refresh_token_not_found"_s);
    QVERIFY(error.isRefreshTokenRejected());
    // A rejected refresh token cannot be used again, so the client must drop the session and
    // report SignedOut besides failing the call.
    QVERIFY(!m_client->currentSession());
    QCOMPARE(m_events, QList<AuthEvent>{AuthEvent::SignedOut});
}

void TestBackendClient::signUpAndResend()
{
    const QString email = u"new.member@velmora.example"_s;
    const QString confirmTarget = m_emulator->baseUrl() + u"/functions/v1/confirm-email"_s;
    AWAIT(answer, m_client->signUp(email, u"secret123"_s, json::Json{{"marketing_opt_in", true}}, confirmTarget));
    // Confirmation is required: a user, no session.
    QVERIFY(!answer.session);
    QVERIFY(answer.user);
    QCOMPARE(answer.user->email, email);
    QVERIFY(json::flagAt(answer.user->userMetadata, "marketing_opt_in"));
    QVERIFY(!m_client->currentSession());
    QVERIFY(m_events.isEmpty());
    const QString link = json::textAt(m_emulator->outbox(), "last_confirmation_link");
    // The target address is itself a parameter of the link, so it is looked for in percent-encoded
    // form.
    QVERIFY2(link.contains(QString::fromLatin1(QUrl::toPercentEncoding(confirmTarget))), qPrintable(link));

    AWAIT(resent, m_client->resend(u"signup"_s, email, confirmTarget));
    const json::Json links = json::array(json::at(m_emulator->outbox(), "confirmation_links"));
    // One link from the sign-up and one from the resend; the second must be a new link and not a
    // repeat of the first.
    QCOMPARE(links.size(), 2u);
    QVERIFY(json::textAt(links[1], "link") != link);
    QVERIFY(!answer.isExistingAccountSignUp());

    // An address with a confirmed account is answered like a new one, with an empty identity list and no e-mail:
    // the one sign the app has that nothing will arrive.
    AWAIT(taken, m_client->signUp(kDemoEmail, u"secret123"_s, json::Json::object(), confirmTarget));
    QVERIFY(taken.isExistingAccountSignUp());
    // The answer's user is not the real account: its id differs from the demo account's.
    QVERIFY(taken.user->id != kDemoId);
    // Still the two links from before, so this sign-up sent nothing.
    QCOMPARE(json::array(json::at(m_emulator->outbox(), "confirmation_links")).size(), 2u);
    QVERIFY(!m_client->currentSession());
}

// Status and code are both listed because the two refusals differ in both: 422 for the password,
// 400 for the address.
void TestBackendClient::signUpRefusals_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("weak password") << u"weak@velmora.example"_s << u"123"_s << 422 << u"weak_password"_s;
    QTest::newRow("not an address") << u"no-at-sign"_s << u"secret123"_s << 400 << u"email_address_invalid"_s;
}

void TestBackendClient::signUpRefusals()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, code);
    AWAIT_ERROR(error, m_client->signUp(email, password));
    QCOMPARE(error.status(), status);
    QCOMPARE(error.code(), code);
    QVERIFY(error.isAuthError());
    QVERIFY(!error.message().isEmpty());
}

void TestBackendClient::userUpdate()
{
    // Made before any sign-in: without a session the call fails with kind Auth and not with an
    // HTTP refusal.
    AWAIT_ERROR(signedOut, m_client->updateUser(json::Json{{"data", {{"display_name", "x"}}}}));
    QCOMPARE(signedOut.kind(), Kind::Auth);

    signInDemo();
    AWAIT(user, m_client->updateUser(json::Json{{"data", {{"display_name", "김하늘2"}, {"avatar_url", "https://a/b.png"}}}}));
    QCOMPARE(json::textAt(user.userMetadata, "display_name"), u"김하늘2"_s);
    // The client's own copy of the user must change with the answer, without another fetch.
    QCOMPARE(json::textAt(m_client->currentUser()->userMetadata, "display_name"), u"김하늘2"_s);
    QCOMPARE(m_events, QList<AuthEvent>{AuthEvent::UserUpdated});
    // Asks the backend again, which shows that the change was stored there and not only echoed in
    // the answer.
    AWAIT(fetched, m_client->getUser());
    QCOMPARE(json::textAt(fetched.userMetadata, "avatar_url"), u"https://a/b.png"_s);

    // Sends the password the account already has, which the backend refuses with a code of its
    // own.
    AWAIT_ERROR(samePassword, m_client->updateUser(json::Json{{"password", json::str(kDemoPassword)}}));
    QCOMPARE(samePassword.code(), u"same_password"_s);
}

void TestBackendClient::signOutEndsTheBackendSession()
{
    signInDemo();
    // Kept aside because signOut() drops the session; getUser() is later given this token
    // explicitly to see how the backend treats it.
    const QString accessToken = m_client->currentSession()->accessToken;
    AWAIT(done, m_client->signOut());
    QVERIFY(!m_client->currentSession());
    QCOMPARE(m_events, QList<AuthEvent>{AuthEvent::SignedOut});
    // Only this sign-in is over on the backend: its token is refused from now on.
    AWAIT_ERROR(refused, m_client->getUser(accessToken));
    QCOMPARE(refused.status(), 403);
    QCOMPARE(refused.code(), u"session_not_found"_s);
    // Signing out again has nothing to do.
    AWAIT(again, m_client->signOut());
    // Still one event: a sign-out without a session must not announce SignedOut a second time.
    QCOMPARE(m_events.size(), 1);
}

void TestBackendClient::oauthAddressAndReturn()
{
    const QUrl address = m_client->oauthSignInUrl(u"google"_s, kLoginCallback, {{u"prompt"_s, u"select_account"_s}});
    // Compared fully encoded, as a browser would receive it: ":" and "/" of the callback become
    // %3A and %2F, and the extra parameter follows redirect_to.
    QCOMPARE(address.toString(QUrl::FullyEncoded),
             m_emulator->baseUrl()
                 + u"/auth/v1/authorize?provider=google&redirect_to=rovedizoz%3A%2F%2Flogin-callback&prompt=select_account"_s);
    QCOMPARE(m_client->oauthSignInUrl(u"apple"_s, kLoginCallback).toString(QUrl::FullyEncoded),
             m_emulator->baseUrl() + u"/auth/v1/authorize?provider=apple&redirect_to=rovedizoz%3A%2F%2Flogin-callback"_s);

    // Plays the browser's part: the address is requested once, and the redirect target is what the
    // app would be opened with.
    const QString returned = m_emulator->redirectOf(address);
    // The callback has 26 characters and "#" is the 27th, so the first 40 show the prefix being
    // tested and little of the fragment, which carries the session.
    QVERIFY2(returned.startsWith(kLoginCallback + u'#'), qPrintable(returned.left(40)));
    AWAIT(session, m_client->sessionFromUrl(QUrl(returned)));
    QCOMPARE(session.user.email, u"google.demo@velmora.example"_s);
    QCOMPARE(json::textAt(session.user.appMetadata, "provider"), u"google"_s);
    // providerToken is optional, so its presence is checked before it is read.
    QVERIFY(session.providerToken && session.providerToken->startsWith(u"demo-google-provider-token-"_s));
    QVERIFY(!session.isExpired());
    QCOMPARE(m_client->currentSession()->accessToken, session.accessToken);
    QCOMPARE(m_events, QList<AuthEvent>{AuthEvent::SignedIn});
}

void TestBackendClient::oauthRefusalSurfacesTheDescription()
{
    // Holds Korean text, spaces, brackets and a plus sign, so a decoding slip shows; the plus must
    // come back as a plus and not as a space.
    const QString description = u"사용자가 로그인을 취소했습니다 (access denied + more)"_s;
    // Has to be set before the sign-in address is requested, since the refusal is delivered in
    // that redirect.
    m_emulator->controlJson(u"/oauth"_s, json::Json{{"provider", "apple"}, {"error_description", json::str(description)}});
    const QString returned = m_emulator->redirectOf(m_client->oauthSignInUrl(u"apple"_s, kLoginCallback));
    QVERIFY2(returned.contains(u"error_description="_s), qPrintable(returned));
    AWAIT_ERROR(error, m_client->sessionFromUrl(QUrl(returned)));
    QCOMPARE(error.kind(), Kind::Auth);
    QCOMPARE(error.message(), description);
    QCOMPARE(error.code(), u"provider_error"_s);
    // A refusal must not leave a half-made session in the client.
    QVERIFY(!m_client->currentSession());
}

void TestBackendClient::savedSessionIsRecoveredAndRenewed()
{
    signInDemo();
    const Session original = *m_client->currentSession();
    // A new client knows nothing of the sign-in; only the saved text carries over, as after a
    // restart of the app.
    makeClient(m_emulator->baseUrl());

    AWAIT(fresh, m_client->recoverSession(original.toJsonText()));
    // The token is still valid, so it must be taken over as it is; a renewal here would change it.
    QCOMPARE(fresh.session->accessToken, original.accessToken);
    QCOMPARE(m_events, QList<AuthEvent>{AuthEvent::SignedIn});

    // The same saved text an hour later: expired, so it is renewed with its refresh token.
    makeClient(m_emulator->baseUrl());
    // expiresAt is in seconds and the clock in milliseconds: an expiry of 5000 would put the clock
    // at 4,990,000, ten seconds before it. The client must count that as expired already, so that
    // a token does not run out on its way.
    m_clock.setNow(*original.expiresAt * 1000 - 10'000);
    AWAIT(renewed, m_client->recoverSession(original.toJsonText()));
    QVERIFY(renewed.session->refreshToken != original.refreshToken);
    QCOMPARE(renewed.user->id, kDemoId);
    // The saved session is announced first and its renewal after it, in this order.
    QCOMPARE(m_events, (QList<AuthEvent>{AuthEvent::SignedIn, AuthEvent::TokenRefreshed}));

    // The access token is a number here and not a text, so the saved session cannot be read and
    // the call fails with kind Auth.
    AWAIT_ERROR(damaged, m_client->recoverSession(u"{\"access_token\": 5}"_s));
    QCOMPARE(damaged.kind(), Kind::Auth);
}

void TestBackendClient::tableReadWithSelectFiltersOrderAndLimit()
{
    // Registered in the order B, C, A, which is neither ascending nor descending, so the sorted
    // answer can only come from the query's order().
    for (const char *name : {"B", "C", "A"}) {
        // Each sign-in is a session of its own, and a desktop registers only its own session.
        signInDemo();
        // The register call takes the id of the sign-in session, which the client finds as a claim
        // inside its access token.
        const std::optional<json::Json> session = m_client->currentSession()->accessTokenClaim("session_id");
        QVERIFY(session && session->is_string());
        AWAIT(registered, m_client->rpc(u"desktop_device_register"_s,
                                        json::Json{{"p_device_id", std::string("device-") + name},
                                                   {"p_device_name", name},
                                                   {"p_platform", "windows"},
                                                   {"p_session_id", *session}}));
        QVERIFY(json::flagAt(registered, "success"));
    }
    AWAIT(rows, m_client->select(TableQuery(u"desktop_devices"_s)
                                     .select(u"device_name,platform"_s)
                                     .eq(u"user_id"_s, kDemoId)
                                     .eq(u"platform"_s, u"windows"_s)
                                     .order(u"device_name"_s, TableQuery::Descending)
                                     .limit(2)));
    // Descending order gives C, B, A and the limit of 2 cuts off A. The whole text is compared, so
    // a column that was not selected would show as well.
    QCOMPARE(json::dump(rows), QByteArray(R"([{"device_name":"C","platform":"windows"},{"device_name":"B","platform":"windows"}])"));

    // Row access: another user's rows stay out of the answer, whatever the filter says.
    AWAIT(foreign, m_client->select(TableQuery(u"ai_usage_accounts"_s).eq(u"user_id"_s, kAdminId)));
    QCOMPARE(foreign.size(), 0u);
    AWAIT_ERROR(unknownColumn, m_client->select(TableQuery(u"desktop_devices"_s).select(u"no_such_column"_s)));
    QCOMPARE(unknownColumn.status(), 400);
    // PostgreSQL's code for an undefined column, which must reach the caller unchanged.
    QCOMPARE(unknownColumn.code(), u"42703"_s);
}

void TestBackendClient::procedureTimeout()
{
    const json::Json params = {{"p_platform", "windows"}};
    // The same call without a delay succeeds, so the failure below comes from the delay alone.
    AWAIT(gate, m_client->rpc(u"get_app_release_gate"_s, params, 5s));
    QVERIFY(json::flagAt(gate, "success"));

    // A delay of 60 seconds keeps the answer away for the whole test, so only the client's limit
    // can end the call.
    m_emulator->controlJson(u"/delay"_s, json::Json{{"path", "/rest/v1/rpc/get_app_release_gate"}, {"ms", 60'000}});
    auto slow = startTask(m_client->rpc(u"get_app_release_gate"_s, params, 5s));
    // The limit is armed as the request goes out; timers fire inside advance(), so the same ones still armed
    // after it mean it has not run out.
    QVERIFY(positive_wait::until([this]() { return m_clock.pendingTimers() > 0; }));
    const int armed = m_clock.pendingTimers();
    m_clock.advance(4999ms);
    QCOMPARE(m_clock.pendingTimers(), armed);
    QVERIFY(!slow->done);
    // 4999 ms and 1 ms make 5000 ms, exactly the 5 seconds passed to rpc().
    m_clock.advance(1ms);
    AWAIT_STARTED_ERROR(error, slow);
    QCOMPARE(error.kind(), Kind::Timeout);
    QCOMPARE(error.area(), BackendError::Area::Rest);
}

void TestBackendClient::hostedFunctionAnswer()
{
    AWAIT(answer, m_client->invokeFunction(u"password-reset-code"_s, json::Json{{"action", "request"}, {"email", "demo@velmora.example"}}));
    QVERIFY(json::flagAt(answer, "success"));
    // The function's answer does not carry the code; the backend's outbox proves that one was
    // issued.
    QVERIFY(!json::textAt(m_emulator->outbox(), "last_reset_code").isEmpty());

    AWAIT_ERROR(unknown, m_client->invokeFunction(u"no-such-function"_s, json::Json::object()));
    QCOMPARE(unknown.kind(), Kind::Http);
    QCOMPARE(unknown.status(), 404);
}

// fault and status are what the backend is told to do; kind and reportedStatus are what the client
// must make of it. status is 0 for the faults that do not take one.
void TestBackendClient::badAnswers_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reportedStatus");
    QTest::newRow("400 with the function's message") << u"status"_s << 400 << int(Kind::Http) << 400;
    QTest::newRow("5xx") << u"status"_s << 503 << int(Kind::Http) << 503;
    // The page is not JSON either, but the failing status comes first: 502 makes it Http, while
    // the 200 answers below, which cannot be used, are Malformed.
    QTest::newRow("HTML error page") << u"html"_s << 0 << int(Kind::Http) << 502;
    QTest::newRow("malformed JSON") << u"malformed_json"_s << 0 << int(Kind::Malformed) << 200;
    QTest::newRow("empty JSON body") << u"empty"_s << 0 << int(Kind::Malformed) << 200;
    QTest::newRow("wrong content type") << u"wrong_content_type"_s << 0 << int(Kind::Malformed) << 200;
    // No answer arrived, so there is no status to report and it stays 0.
    QTest::newRow("reset connection") << u"reset"_s << 0 << int(Kind::Network) << 0;
}

void TestBackendClient::badAnswers()
{
    QFETCH(QString, fault);
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(int, reportedStatus);
    // Bound to the path of the function called next, so the fault meets that request.
    m_emulator->controlJson(u"/fault"_s, json::Json{{"path", "/functions/v1/password-reset-code"},
                                                {"kind", json::str(fault)}, {"status", status}});
    AWAIT_ERROR(error, m_client->invokeFunction(u"password-reset-code"_s, json::Json{{"action", "request"}, {"email", "demo@velmora.example"}}));
    QCOMPARE(int(error.kind()), kind);
    QCOMPARE(error.status(), reportedStatus);
    QCOMPARE(error.area(), BackendError::Area::Functions);
    // Only this fault answers with a JSON body that has a message; the error's message must be
    // taken from it.
    if (fault == u"status"_s)
        QCOMPARE(json::textAt(error.body(), "message"), error.message());
}

void TestBackendClient::storageUpload()
{
    signInDemo();
    // The space in the name tests the encoding: the key keeps it as it is, while the public
    // address must carry %20.
    const QString path = kDemoId + u"/avatar 1.png"_s;
    // The length is given because the bytes are binary: 1 for \x89, 3 for PNG, 1 for the space and
    // 5 for "first" make 10.
    const QByteArray first("\x89PNG first", 10);
    AWAIT(key, m_client->uploadObject(u"avatars"_s, path, first, u"image/png"_s));
    QCOMPARE(key, u"avatars/"_s + path);
    const QUrl publicUrl = m_client->publicObjectUrl(u"avatars"_s, path);
    QCOMPARE(publicUrl.toString(QUrl::FullyEncoded),
             m_emulator->baseUrl() + u"/storage/v1/object/public/avatars/"_s + kDemoId + u"/avatar%201.png"_s);
    // Read back through the launcher and not through the client, so the check does not rest on the
    // client's own download.
    QCOMPARE(m_emulator->get(publicUrl), first);

    // Upsert replaces the object; without it the second upload is refused.
    const QByteArray second("\x89PNG second", 11);
    AWAIT(replaced, m_client->uploadObject(u"avatars"_s, path, second, u"image/png"_s, true));
    QCOMPARE(m_emulator->get(publicUrl), second);
    // Upsert is off, so the object from the step before must stand and the upload must fail.
    AWAIT_ERROR(duplicate, m_client->uploadObject(u"avatars"_s, path, first, u"image/png"_s, false));
    QCOMPARE(duplicate.kind(), Kind::Http);
    QCOMPARE(duplicate.area(), BackendError::Area::Storage);
    // Another user's folder is refused.
    AWAIT_ERROR(foreign, m_client->uploadObject(u"avatars"_s, kAdminId + u"/a.png"_s, first, u"image/png"_s));
    QCOMPARE(foreign.kind(), Kind::Http);
}

void TestBackendClient::realtimeUpdateReachesTheSubscriberAndSurvivesACut()
{
    signInDemo();
    RealtimeChannel *channel = m_client->realtime()->channel(u"ai-usage"_s);
    channel->onPostgresChanges(u"UPDATE"_s, u"public"_s, u"ai_usage_accounts"_s, u"user_id=eq."_s + kDemoId);
    QList<PostgresChange> changes;
    connect(channel, &RealtimeChannel::postgresChange, this, [&](const PostgresChange &change) { changes << change; });
    channel->subscribe();
    // Updates are sent only after the join is complete, because a change made earlier might not be
    // delivered.
    QTRY_COMPARE(channel->state(), RealtimeChannel::State::Joined);

    auto update = [this](const QString &userId, int seconds) {
        m_emulator->controlJson(u"/tables/ai_usage_accounts/update"_s,
                            json::Json{{"match", {{"user_id", json::str(userId)}}}, {"set", {{"free_used_seconds", seconds}}}});
    };
    // Sent before the demo row's update on purpose: if the filter let it through, 999 would arrive
    // ahead of 1500 and the checks below would fail.
    update(kAdminId, 999);  // someone else's row: filtered out
    update(kDemoId, 1500);
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes[0].type, u"UPDATE"_s);
    QCOMPARE(changes[0].table, u"ai_usage_accounts"_s);
    QCOMPARE(json::textAt(changes[0].record, "user_id"), kDemoId);
    QCOMPARE(json::integerAt(changes[0].record, "free_used_seconds"), 1500);
    QCOMPARE(json::integerAt(changes[0].oldRecord, "id"), json::integerAt(changes[0].record, "id"));

    // Heartbeats keep a healthy connection up.
    for (int beat = 0; beat < 2; ++beat) {
        // The heartbeat goes out inside advance(), so the client must be waiting for its answer at
        // once; the answer itself takes real time.
        m_clock.advance(RealtimeClient::kHeartbeatInterval);
        QVERIFY(m_client->realtime()->awaitingHeartbeat());
        QTRY_VERIFY(!m_client->realtime()->awaitingHeartbeat());  // answered before the next one is due
    }
    // A missed heartbeat would have led to a second connection, so 1 shows that the first one
    // lasted.
    QCOMPARE(m_client->realtime()->connectionCount(), 1);
    QVERIFY(m_client->realtime()->isConnected());

    // The server cuts the socket: after the back-off the client connects again and joins the channel again.
    m_emulator->controlJson(u"/realtime/drop"_s, json::Json{{"mode", "abort"}});
    QTRY_VERIFY(!m_client->realtime()->isConnected());
    // The channel stays in Joining without a socket, which is how it is known that it has to be
    // joined again after the reconnect.
    QCOMPARE(channel->state(), RealtimeChannel::State::Joining);
    const int armed = m_clock.pendingTimers();
    m_clock.advance(999ms);
    QCOMPARE(m_clock.pendingTimers(), armed);  // the back-off's timer has not fired: no new socket opened
    QVERIFY(!m_client->realtime()->isConnected());
    // 999 ms and 1 ms make the full back-off of 1000 ms; only now may a new socket be opened.
    m_clock.advance(1ms);
    QTRY_COMPARE(channel->state(), RealtimeChannel::State::Joined);
    // One join at the start and one after the cut; the test did not call subscribe() a second
    // time.
    QCOMPARE(channel->joinCount(), 2);
    QCOMPARE(m_client->realtime()->connectionCount(), 2);

    // Shows that the filter and the signal connection set up before the cut still work on the new
    // socket.
    update(kDemoId, 1800);
    QTRY_COMPARE(changes.size(), 2);
    QCOMPARE(json::integerAt(changes[1].record, "free_used_seconds"), 1800);

    // After leaving, changes stop. A second channel on the same rows sees the change arrive: the first one would
    // have had it by then.
    RealtimeChannel *witness = m_client->realtime()->channel(u"ai-usage-witness"_s);
    witness->onPostgresChanges(u"UPDATE"_s, u"public"_s, u"ai_usage_accounts"_s, u"user_id=eq."_s + kDemoId);
    int witnessed = 0;
    // Declared after witnessed, so it is destroyed first and the lambda is disconnected before its
    // counter goes away.
    QObject counting;  // the count's connection ends with this function
    connect(witness, &RealtimeChannel::postgresChange, &counting, [&witnessed](const PostgresChange &) { ++witnessed; });
    witness->subscribe();
    QTRY_COMPARE(witness->state(), RealtimeChannel::State::Joined);
    // The update follows at once, without a wait for the channel to report that it has left.
    channel->unsubscribe();
    update(kDemoId, 2000);
    // Waits for the witness first; checking changes right away would pass merely because nothing
    // had arrived yet. It must still hold just the 1500 and 1800 updates.
    QTRY_COMPARE(witnessed, 1);
    QCOMPARE(changes.size(), 2);
}

QTEST_GUILESS_MAIN(TestBackendClient)
#include "TestBackendClient.moc"
