#include "services/DesktopAuthService.h"

#include "FakeHost.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "AppSeams.h"
#include "services/auth/BrowserSignIn.h"
#include "services/auth/SessionStore.h"
#include "core/Clock.h"
#include "core/channels/HostChannelError.h"
#include "core/Settings.h"
#include "services/AuthException.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"
#include "DevBackendLauncher.h"

#include <QTest>
#include <QUrlQuery>

namespace {

const QString kSessionKey = QStringLiteral("supabase_session_json");
const QString kUntrusted = QStringLiteral("허용되지 않은 로그인 복귀 주소입니다.");
const QString kCancelled = QStringLiteral("로그인이 취소되었습니다.");

// What a host answers a browser sign-in with, as a test states it.
struct HostAnswer
{
    enum Kind { Link, Null, Error } kind = Link;
    QString text;  // the link, or the error code
};

} // namespace

Q_DECLARE_METATYPE(HostAnswer)

// Browser sign-in and the deep links the host hands the app, with the host faked in process and the devbackend
// making the sign-in returns.
class TestBrowserSignIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void trustedReturnAddress_data();
    void trustedReturnAddress();
    void browserSignIn_data();
    void browserSignIn();
    void signInAnswerRefused_data();
    void signInAnswerRefused();

    void queuedLinksHandledInOrder();
    void emptyPushedLink();
    void linkPushedAndQueuedHandledOnce();
    void pushedSignInReturn_data();
    void pushedSignInReturn();
    void abandonedSignInLateAnswer_data();
    void abandonedSignInLateAnswer();
    void pushedLinksAreRememberedBoundedly();
    void repeatedPaymentReturnIsOneEvent();

private:
    // A real sign-in return of the devbackend for the provider's demo account.
    [[nodiscard]] QString signInReturn(const QString &provider = QStringLiteral("google"));
    // Installs the deep-link handler, recording into m_log; waits until the queued links were handled.
    void attach();
    // Starts a browser sign-in whose host keeps the call waiting in m_waiting; null when the host was never asked.
    std::shared_ptr<TaskOutcome<BackendUser>> startWaitingSignIn();

    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<QObject> m_listener;  // scope of the payment-return connection
    QStringList m_log;                    // "payment", "error <message>", "user <e-mail>" in the order they came
    std::optional<engine::MethodResponder> m_waiting;
};

void TestBrowserSignIn::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestBrowserSignIn::init()
{
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
    m_log.clear();
    m_listener = std::make_unique<QObject>();
    QObject::connect(DesktopAuthService::paymentReturnStream(), &PaymentReturnEvents::paymentReturned, m_listener.get(),
                     [this]() { m_log << QStringLiteral("payment"); });
}

void TestBrowserSignIn::cleanup()
{
    // A sign-in left waiting by a test must not count as asked for in the next one.
    DesktopAuthService::abandonBrowserSignIn();
    DesktopAuthService::setWorkspaceOpen(false);
    m_waiting.reset();
    m_listener.reset();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // The client goes first, so no renewal of its own starts another save while the last ones end.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_host.reset();
}

QString TestBrowserSignIn::signInReturn(const QString &provider)
{
    // A second client, so the one under test has no session of its own from making the link.
    BackendClient maker(m_emulator->baseUrl(), Settings::current().anonKey);
    return m_emulator->redirectOf(maker.oauthSignInUrl(provider, QStringLiteral("rovedizoz://login-callback")));
}

void TestBrowserSignIn::attach()
{
    const auto out = runTask(DesktopAuthService::attachOAuthCallbackHandler(
        [this](const QString &message) { m_log << QStringLiteral("error ") + message; },
        [this](const BackendUser &user) { m_log << QStringLiteral("user ") + user.email; }));
    QVERIFY(out.done && !out.error);
}

std::shared_ptr<TaskOutcome<BackendUser>> TestBrowserSignIn::startWaitingSignIn()
{
    m_host->onStartAuthSession = [this](const QString &, engine::MethodResponder responder) { m_waiting = responder; };
    auto out = startTask(DesktopAuthService::signInWithGoogle());
    if (!QTest::qWaitFor([this]() { return m_waiting.has_value(); }, 5000))
        return nullptr;
    return out;
}

void TestBrowserSignIn::trustedReturnAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("sign-in return with tokens") << "rovedizoz://login-callback#access_token=x&token_type=bearer" << true;
    QTest::newRow("host in capitals, path /") << "ROVEDIZOZ://LOGIN-CALLBACK/?a=1" << true;
    QTest::newRow("payment return with a query") << "rovedizoz://payment-return?session_id=cs_1" << true;
    QTest::newRow("checkout return with a fragment") << "rovedizoz://checkout-return#done" << true;
    QTest::newRow("explicit port") << "rovedizoz://login-callback:443#access_token=x" << false;
    QTest::newRow("user information") << "rovedizoz://evil@login-callback#access_token=x" << false;
    QTest::newRow("a path") << "rovedizoz://login-callback/next" << false;
    QTest::newRow("other scheme") << "https://login-callback/#access_token=x" << false;
    QTest::newRow("other host") << "rovedizoz://logout" << false;
    QTest::newRow("look-alike suffix") << "rovedizoz://login-callback.evil.test" << false;
    QTest::newRow("Cyrillic o in the host") << QString::fromUtf8("rovedizoz://l\u043Egin-callback") << false;
    QTest::newRow("single colon, no host") << "rovedizoz:login-callback" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBrowserSignIn::trustedReturnAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, trusted);
    QCOMPARE(DesktopAuthService::parseTrustedReturnUri(text).has_value(), trusted);
}

void TestBrowserSignIn::browserSignIn_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("refusal");  // the provider's error_description; empty: the user consents
    QTest::addColumn<QString>("email");    // empty: the sign-in fails with the refusal
    QTest::addColumn<QString>("query");    // the sign-in address's query
    QTest::newRow("google") << "google" << "" << "google.demo@velmora.example"
                            << "provider=google&redirect_to=rovedizoz%3A%2F%2Flogin-callback&prompt=select_account";
    QTest::newRow("apple") << "apple" << "" << "apple.demo@velmora.example"
                           << "provider=apple&redirect_to=rovedizoz%3A%2F%2Flogin-callback";
    // Spaces travel as "+", a real plus as %2B: the text comes back exactly.
    QTest::newRow("consent refused") << "google" << "User denied access + closed the window" << ""
                                     << "provider=google&redirect_to=rovedizoz%3A%2F%2Flogin-callback&prompt=select_account";
}

void TestBrowserSignIn::browserSignIn()
{
    QFETCH(QString, provider);
    QFETCH(QString, refusal);
    QFETCH(QString, email);
    QFETCH(QString, query);
    if (!refusal.isEmpty())
        QVERIFY(!m_emulator->controlJson(QStringLiteral("/oauth"), json::Json{{"provider", provider.toStdString()},
                                                                          {"error_description", refusal.toStdString()}})
                     .is_null());
    // The browser: follows the address to the backend and comes back with the link it redirects to.
    m_host->onStartAuthSession = [this](const QString &url, engine::MethodResponder responder) {
        responder.success(m_emulator->redirectOf(QUrl(url)));
    };
    const auto out = runTask(provider == QLatin1String("apple") ? DesktopAuthService::signInWithApple()
                                                                : DesktopAuthService::signInWithGoogle());
    QCOMPARE(m_host->startedAuthUrls.size(), 1);
    QCOMPARE(m_host->startedAuthUrls.constFirst(), m_emulator->baseUrl() + QStringLiteral("/auth/v1/authorize?") + query);

    if (email.isEmpty()) {
        const auto error = out.errorAs<BackendError>();
        QVERIFY(error);
        QCOMPARE(error->message(), refusal);
        QVERIFY(!m_client->currentSession());
        QVERIFY(!m_host->keychain.contains(kSessionKey));
        return;
    }
    QVERIFY(out.value);
    QCOMPARE(out.value->email, email);
    QCOMPARE(m_client->currentUser().value_or(BackendUser()).email, email);
    const auto saved = Session::fromJsonText(m_host->keychain.value(kSessionKey));
    QVERIFY(saved);
    QCOMPARE(saved->user.email, email);
    QCOMPARE(m_log, QStringList());
}

void TestBrowserSignIn::signInAnswerRefused_data()
{
    QTest::addColumn<HostAnswer>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty link") << HostAnswer{HostAnswer::Link, ""} << "로그인 결과를 받지 못했습니다.";
    QTest::newRow("null") << HostAnswer{HostAnswer::Null, ""} << "로그인 결과를 받지 못했습니다.";
    QTest::newRow("payment return ends the sign-in, raises no event")
        << HostAnswer{HostAnswer::Link, "rovedizoz://payment-return"} << kUntrusted;
    QTest::newRow("untrusted address with tokens")
        << HostAnswer{HostAnswer::Link, "https://evil.example/#access_token=a&expires_in=1&refresh_token=r&token_type=bearer"}
        << kUntrusted;
    QTest::newRow("access token missing")
        << HostAnswer{HostAnswer::Link, "rovedizoz://login-callback#expires_in=3600&refresh_token=r&token_type=bearer"}
        << "No access_token detected.";
    QTest::newRow("browser could not start") << HostAnswer{HostAnswer::Error, "auth_session_start_failed"}
                                             << "기본 브라우저를 열지 못했습니다.";
}

void TestBrowserSignIn::signInAnswerRefused()
{
    QFETCH(HostAnswer, answer);
    QFETCH(QString, message);
    m_host->onStartAuthSession = [answer, message](const QString &, engine::MethodResponder responder) {
        if (answer.kind == HostAnswer::Error)
            responder.error(answer.text, message);
        else if (answer.kind == HostAnswer::Null)
            responder.success();
        else
            responder.success(answer.text);
    };
    const auto out = runTask(DesktopAuthService::signInWithGoogle());
    QVERIFY(out.done && out.error);
    if (answer.kind == HostAnswer::Error) {
        // The host's own code and sentence, unchanged.
        const auto error = out.errorAs<HostChannelError>();
        QVERIFY(error);
        QCOMPARE(error->code(), answer.text);
        QCOMPARE(error->message(), message);
    } else if (const auto app = out.errorAs<AuthException>()) {
        QCOMPARE(app->message(), message);
    } else {
        const auto backend = out.errorAs<BackendError>();
        QVERIFY(backend);
        QCOMPARE(backend->message(), message);
    }
    QCOMPARE(m_log, QStringList());
    QVERIFY(!m_host->keychain.contains(kSessionKey));
}

void TestBrowserSignIn::queuedLinksHandledInOrder()
{
    // Links the host kept before the app listened. The sign-in return among them was not asked for by this run
    // of the app (a web page can open any deep link), so it signs nobody in.
    m_host->pendingLinks = {QStringLiteral("rovedizoz://payment-return?n=1"), QStringLiteral("https://evil.example/"),
                            signInReturn(), QStringLiteral("rovedizoz://checkout-return#n=2")};
    attach();
    QCOMPARE(m_log, (QStringList{QStringLiteral("payment"), QStringLiteral("error ") + kUntrusted,
                                 QStringLiteral("error ") + kUntrusted, QStringLiteral("payment")}));
    QVERIFY(m_host->pendingLinks.isEmpty());
    QVERIFY(!m_client->currentSession());
    QVERIFY(!m_host->keychain.contains(kSessionKey));
}

void TestBrowserSignIn::emptyPushedLink()
{
    attach();
    m_host->pushDeepLink(QString());
    QTRY_COMPARE(m_log, QStringList{QStringLiteral("error 로그인 결과 URL이 비어 있습니다.")});
}

void TestBrowserSignIn::linkPushedAndQueuedHandledOnce()
{
    ManualClock clock(QDateTime::currentMSecsSinceEpoch());
    SeamScope clockSeam = app_seams::clock(clock);
    // The host pushes a link that arrives after the app installed its handler and also keeps it in the queue that
    // the app's drain is taking at that moment.
    const QString link = QStringLiteral("rovedizoz://payment-return?once=1");
    m_host->pendingLinks = {link};
    auto out = startTask(DesktopAuthService::attachOAuthCallbackHandler(
        [this](const QString &message) { m_log << QStringLiteral("error ") + message; },
        [this](const BackendUser &user) { m_log << QStringLiteral("user ") + user.email; }));
    m_host->pushDeepLink(link);
    QTRY_VERIFY(out->done);
    QVERIFY(positive_wait::until([this]() { return m_host->pushesAnswered == 1; }));  // the push was handled
    QCOMPARE(m_log, QStringList{QStringLiteral("payment")});

    // The same link arriving again later is a new return and counts again.
    clock.advance(BrowserSignIn::kPaymentReturnGap);
    m_host->pushDeepLink(link);
    QTRY_COMPARE(m_log, (QStringList{QStringLiteral("payment"), QStringLiteral("payment")}));
}

void TestBrowserSignIn::pushedSignInReturn_data()
{
    QTest::addColumn<bool>("signInWaiting");
    QTest::addColumn<bool>("workspaceOpen");
    QTest::addColumn<bool>("signsIn");
    QTest::newRow("no browser sign-in asked for") << false << false << false;
    QTest::newRow("workspace already open") << true << true << false;
    QTest::newRow("asked for, no workspace") << true << false << true;
}

void TestBrowserSignIn::pushedSignInReturn()
{
    QFETCH(bool, signInWaiting);
    QFETCH(bool, workspaceOpen);
    QFETCH(bool, signsIn);
    const QString link = signInReturn();
    attach();
    if (signInWaiting)
        QVERIFY(startWaitingSignIn());
    DesktopAuthService::setWorkspaceOpen(workspaceOpen);
    m_host->pushDeepLink(link);
    QTRY_COMPARE(m_log.size(), 1);
    if (signsIn) {
        QCOMPARE(m_log, QStringList{QStringLiteral("user google.demo@velmora.example")});
        QVERIFY(Session::fromJsonText(m_host->keychain.value(kSessionKey)));
        return;
    }
    QCOMPARE(m_log, QStringList{QStringLiteral("error ") + kUntrusted});
    QVERIFY(!m_client->currentSession());
    QVERIFY(!m_host->keychain.contains(kSessionKey));
}

void TestBrowserSignIn::abandonedSignInLateAnswer_data()
{
    QTest::addColumn<bool>("paymentReturn");
    QTest::newRow("late payment return still raises the event") << true;
    QTest::newRow("late sign-in return is dropped") << false;
}

void TestBrowserSignIn::abandonedSignInLateAnswer()
{
    QFETCH(bool, paymentReturn);
    const QString late = paymentReturn ? QStringLiteral("rovedizoz://payment-return") : signInReturn();
    attach();
    auto out = startWaitingSignIn();
    QVERIFY(out);
    // The login screen gave up (its time limit, or the user closed the wait); the host still holds the call and
    // answers it with the next deep link.
    DesktopAuthService::abandonBrowserSignIn();
    m_waiting->success(late);
    QTRY_VERIFY(out->done);
    const auto error = out->errorAs<AuthException>();
    QVERIFY(error);
    QCOMPARE(error->message(), kCancelled);
    QVERIFY(runTask(SessionStore::instance().flushed()).done);
    QCOMPARE(m_log, paymentReturn ? QStringList{QStringLiteral("payment")} : QStringList());
    QVERIFY(!m_client->currentSession());
    QVERIFY(!m_host->keychain.contains(kSessionKey));
}

// Every pushed link was kept, for the drain to skip, and never let go after it: 25,000 links of 16 KB grew the
// app by 800 MB. Only the newest few dozen are kept, and none past its age.
void TestBrowserSignIn::pushedLinksAreRememberedBoundedly()
{
    ManualClock clock(QDateTime::currentMSecsSinceEpoch());
    SeamScope clockSeam = app_seams::clock(clock);
    attach();
    const QString padding(16 * 1024, QLatin1Char('x'));
    const int pushed = 1'000;
    for (int i = 0; i < pushed; ++i)
        m_host->pushDeepLink(QStringLiteral("rovedizoz://payment-return?n=%1&p=").arg(i) + padding);
    QVERIFY(positive_wait::until([this]() { return m_host->pushesAnswered == pushed; }));
    QCOMPARE(m_log.count(QStringLiteral("payment")), pushed);  // each was handled
    QCOMPARE(BrowserSignIn::instance().rememberedPushes(), BrowserSignIn::kMaxHandledLinks);

    clock.advance(BrowserSignIn::kHandledLinkAge + std::chrono::seconds(1));
    m_host->pushDeepLink(QStringLiteral("rovedizoz://payment-return?n=last"));
    QVERIFY(positive_wait::until([this]() { return m_host->pushesAnswered == pushed + 1; }));
    QCOMPARE(BrowserSignIn::instance().rememberedPushes(), 1);
}

// A page that opens the same payment return in a loop started a membership poll for each one.
void TestBrowserSignIn::repeatedPaymentReturnIsOneEvent()
{
    ManualClock clock(QDateTime::currentMSecsSinceEpoch());
    SeamScope clockSeam = app_seams::clock(clock);
    attach();
    const QString link = QStringLiteral("rovedizoz://payment-return?session_id=cs_repeat");
    for (int i = 0; i < 50; ++i)
        m_host->pushDeepLink(link);
    QVERIFY(positive_wait::until([this]() { return m_host->pushesAnswered == 50; }));
    QCOMPARE(m_log, QStringList{QStringLiteral("payment")});

    // Another return within the same second is its own event; the first one again a second later too.
    m_host->pushDeepLink(QStringLiteral("rovedizoz://checkout-return?session_id=cs_other"));
    clock.advance(BrowserSignIn::kPaymentReturnGap);
    m_host->pushDeepLink(link);
    QVERIFY(positive_wait::until([this]() { return m_host->pushesAnswered == 52; }));
    QCOMPARE(m_log, (QStringList{QStringLiteral("payment"), QStringLiteral("payment"), QStringLiteral("payment")}));
}

QTEST_MAIN(TestBrowserSignIn)
#include "TestBrowserSignIn.moc"
