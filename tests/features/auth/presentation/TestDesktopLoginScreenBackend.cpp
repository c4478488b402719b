#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "LoginWindow.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "WatchedNetwork.h"
#include "core/AppConstants.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "features/auth/presentation/LoginTextAction.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "widgets/DesktopButtonBase.h"

#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kDemo = QStringLiteral("demo@velmora.example");
const QString kPassword = QStringLiteral("velmora1234");
const QString kSessionKey = QStringLiteral("supabase_session_json");

// The task's own value or failure, counting into `ended` when it is there.
template<typename T> QCoro::Task<T> countingEnd(QCoro::Task<T> task, int *ended)
{
    std::exception_ptr failure;
    std::optional<T> value;
    try {
        value = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    ++*ended;
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*value);
}

QCoro::Task<> countingEnd(QCoro::Task<> task, int *ended)
{
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    ++*ended;
    if (failure)
        std::rethrow_exception(failure);
}

// A loopback port with nothing listening on it.
quint16 deadPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// The login screen on the real services: the devbackend behind the backend client and the host's channels
// served in process. The failures the user can meet, the three ways in, and the signed-in page's sign-out.
class TestDesktopLoginScreenBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emailFailures_data();
    void emailFailures();
    void networkFailure();
    void timeOuts_data();
    void timeOuts();
    void signsIn_data();
    void signsIn();
    void savedSessionOpensWorkspaceUnregistered();
    void offlineStartOpensWorkspaceOnceRenewed();
    void threeWaysAtOnceOpenOneWorkspace();
    void signOutShowsLoginAgain();
    void anotherDesktopSignsOut();
    void appScreenLinksOpenTheDialogs();

private:
    LoginWindow &open(DesktopLoginScreen::Services services = DesktopLoginScreen::Services::standard());
    void useClient(const QString &baseUrl);
    [[nodiscard]] QString googleLink();
    [[nodiscard]] QString deviceState();

    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<FakeHost> m_host;
    WatchedNetwork m_network;  // the clients' network, outliving each of them
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<LoginWindow> m_window;
    std::unique_ptr<ManualClock> m_clock;
};

void TestDesktopLoginScreenBackend::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestDesktopLoginScreenBackend::init()
{
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    useClient(m_emulator->baseUrl());
}

void TestDesktopLoginScreenBackend::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DesktopSingleDeviceGuard::instance().stop();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    m_network.abortRunning();
    // The client goes first, so no renewal of its own starts another save while the last ones end.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_host.reset();
    Clock::setInstance(nullptr);
    m_clock.reset();
}

void TestDesktopLoginScreenBackend::useClient(const QString &baseUrl)
{
    DesktopAuthService::setClientForTesting(nullptr);
    m_client = std::make_unique<BackendClient>(baseUrl, Settings::current().anonKey, &m_network);
    DesktopAuthService::setClientForTesting(m_client.get());
}

LoginWindow &TestDesktopLoginScreenBackend::open(DesktopLoginScreen::Services services)
{
    m_window = std::make_unique<LoginWindow>(std::move(services));
    return *m_window;
}

QString TestDesktopLoginScreenBackend::googleLink()
{
    BackendClient maker(m_emulator->baseUrl(), Settings::current().anonKey);
    return m_emulator->redirectOf(maker.oauthSignInUrl(QStringLiteral("google"),
                                                       QString::fromLatin1(app_constants::kLoginCallback)));
}

// What the backend says of this desktop's session: "active" when it is the registered one, "not_registered"
// when the account has no registration at all.
QString TestDesktopLoginScreenBackend::deviceState()
{
    const auto session = DesktopSingleDeviceGuard::sessionId();
    if (!session)
        return QStringLiteral("no session");
    json::Json params = json::Json::object();
    params["p_session_id"] = session->toStdString();
    const auto out = runTask(m_client->rpc(QStringLiteral("desktop_device_is_active"), params));
    return out.value ? json::textAt(*out.value, "reason") : QStringLiteral("failed");
}

void TestDesktopLoginScreenBackend::emailFailures_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shown");
    QTest::newRow("wrong password") << kDemo << "wrong-password" << t("이메일 또는 비밀번호가 올바르지 않습니다.");
    QTest::newRow("unknown account") << "nobody@velmora.example" << kPassword << t("이메일 또는 비밀번호가 올바르지 않습니다.");
    QTest::newRow("unconfirmed account") << "pending@velmora.example" << kPassword
                                         << t("이메일 인증이 완료되지 않았습니다. 메일함을 확인해주세요.");
    QTest::newRow("password with spaces is sent with them") << kDemo << " velmora1234 "
                                                            << t("이메일 또는 비밀번호가 올바르지 않습니다.");
}

void TestDesktopLoginScreenBackend::emailFailures()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, shown);
    LoginWindow &w = open();
    w.fill(email, password);
    w.clickSignIn();
    QVERIFY(w.login->isBusy());
    QTRY_COMPARE(w.overlay->openDialogs(), 1);
    QCOMPARE(w.dialogTitle(), t("로그인 실패"));
    QCOMPARE(w.dialogText(), shown);
    QVERIFY(!w.login->isBusy());
    QVERIFY(w.workspaces().isEmpty());
    QCOMPARE(w.form()->passwordField()->text(), password);
    QVERIFY(!m_host->keychain.contains(kSessionKey));
}

void TestDesktopLoginScreenBackend::networkFailure()
{
    useClient(QStringLiteral("http://127.0.0.1:%1").arg(deadPort()));
    LoginWindow &w = open();
    w.fill(kDemo, kPassword);
    w.clickSignIn();
    QTRY_COMPARE(w.overlay->openDialogs(), 1);
    QCOMPARE(w.dialogTitle(), t("로그인 실패"));
    QCOMPARE(w.dialogText(), t("Supabase 연결을 확인하지 못했습니다."));
    QVERIFY(!w.login->isBusy());
}

void TestDesktopLoginScreenBackend::timeOuts_data()
{
    QTest::addColumn<int>("clientLimitSeconds");
    QTest::addColumn<int>("failsAfterSeconds");
    QTest::newRow("the client's request limit comes first") << 30 << 30;
    QTest::newRow("the screen's own limit") << 60 << 35;
}

void TestDesktopLoginScreenBackend::timeOuts()
{
    QFETCH(int, clientLimitSeconds);
    QFETCH(int, failsAfterSeconds);
    m_clock = std::make_unique<ManualClock>();
    Clock::setInstance(m_clock.get());
    m_client->setDefaultTimeout(std::chrono::seconds(clientLimitSeconds));
    json::Json delay = json::Json::object();
    delay["path"] = "/auth/v1/token";
    delay["ms"] = 120'000;
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/delay"), delay).is_null());

    LoginWindow &w = open();
    w.fill(kDemo, kPassword);
    const int sent = m_network.startedCount();
    w.clickSignIn();
    // The request is out (the backend sits on it): the client armed its limit as it sent it, the screen before.
    QVERIFY(positive_wait::until([&]() { return m_network.startedCount() > sent; }));
    m_clock->advance(std::chrono::seconds(failsAfterSeconds) - 1ms);
    QVERIFY(w.login->isBusy());
    QCOMPARE(w.overlay->openDialogs(), 0);
    m_clock->advance(1ms);
    QTRY_COMPARE(w.overlay->openDialogs(), 1);
    QCOMPARE(w.dialogTitle(), t("로그인 실패"));
    QCOMPARE(w.dialogText(), t("로그인 응답이 지연되고 있습니다. 다시 시도해 주세요."));
    QVERIFY(!w.login->isBusy());
}

void TestDesktopLoginScreenBackend::signsIn_data()
{
    QTest::addColumn<int>("way");  // 0 e-mail, 1 Google, 2 Apple
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::newRow("e-mail, spaces around the address") << 0 << kDemo << t("김하늘");
    QTest::newRow("Google") << 1 << "google.demo@velmora.example" << t("박서연");
    QTest::newRow("Apple") << 2 << "apple.demo@velmora.example" << t("최민준");
}

void TestDesktopLoginScreenBackend::signsIn()
{
    QFETCH(int, way);
    QFETCH(QString, email);
    QFETCH(QString, name);
    m_host->onStartAuthSession = [this](const QString &url, engine::MethodResponder responder) {
        responder.success(m_emulator->redirectOf(QUrl(url)));
    };
    LoginWindow &w = open();
    if (way == 0) {
        w.fill(QStringLiteral("  ") + kDemo + QStringLiteral(" "), kPassword);
        w.clickSignIn();
    } else {
        QVERIFY(mouse_click::click(way == 1 ? w.form()->googleButton() : w.form()->appleButton()));
    }
    QTRY_COMPARE(w.workspaces().size(), 1);
    DesktopWorkspaceScreen *workspace = w.workspaces().front();
    QCOMPARE(w.navigator->top(), workspace);
    QCOMPARE(workspace->user().email, email);
    QCOMPARE(workspace->nameLabel()->fullText(), name);
    QCOMPARE(workspace->nameLabel()->textFormat(), Qt::PlainText);
    QVERIFY(!w.login->isBusy());
    // Registered before the page was pushed; the guard watches from then on.
    QCOMPARE(deviceState(), QStringLiteral("active"));
    QVERIFY(DesktopSingleDeviceGuard::instance().isWatching());
    QTRY_VERIFY(m_host->keychain.contains(kSessionKey));
}

void TestDesktopLoginScreenBackend::savedSessionOpensWorkspaceUnregistered()
{
    BackendClient other(m_emulator->baseUrl(), Settings::current().anonKey);
    const auto signedIn = runTask(other.signInWithPassword(kDemo, kPassword));
    QVERIFY(signedIn.value && signedIn.value->session);
    m_host->keychain.insert(kSessionKey, signedIn.value->session->toJsonText());

    LoginWindow &w = open();
    QTRY_COMPARE(w.workspaces().size(), 1);
    QCOMPARE(w.workspaces().front()->user().email, kDemo);
    QCOMPARE(deviceState(), QStringLiteral("not_registered"));
    QCOMPARE(w.login->attempt(), 0);
}

// Started while the backend could not renew the saved session, the client renewed it on its own once the backend
// was back, and the login screen stayed: now the restore completes then, as if it had succeeded at once.
void TestDesktopLoginScreenBackend::offlineStartOpensWorkspaceOnceRenewed()
{
    m_clock = std::make_unique<ManualClock>(QDateTime::currentMSecsSinceEpoch());
    Clock::setInstance(m_clock.get());
    BackendClient other(m_emulator->baseUrl(), Settings::current().anonKey);
    const auto signedIn = runTask(other.signInWithPassword(kDemo, kPassword));
    QVERIFY(signedIn.value && signedIn.value->session);
    Session saved = *signedIn.value->session;
    saved.expiresAt = m_clock->nowMs() / 1000 - 10;
    m_host->keychain.insert(kSessionKey, saved.toJsonText());
    // The renewals fail as long as the backend is away: the restore's and the client's first two retries.
    QVERIFY(!m_emulator
                 ->controlJson(QStringLiteral("/fault"),
                               json::Json{{"path", "/auth/v1/token"}, {"kind", "status"}, {"status", 503}, {"count", 3}})
                 .is_null());

    LoginWindow &w = open();
    // The client's retries run on the manual clock: let it run until the backend answers again.
    QVERIFY(QTest::qWaitFor([&]() {
        m_clock->advance(500ms);
        return !w.workspaces().isEmpty();
    }, 20000));
    QCOMPARE(w.workspaceEmails(), QStringList{kDemo});
    QCOMPARE(deviceState(), QStringLiteral("not_registered"));  // as a restore: no device registration
    QCOMPARE(w.login->attempt(), 0);
    QTRY_VERIFY(!Session::fromJsonText(m_host->keychain.value(kSessionKey)).value_or(saved).isExpired());
}

void TestDesktopLoginScreenBackend::threeWaysAtOnceOpenOneWorkspace()
{
    BackendClient other(m_emulator->baseUrl(), Settings::current().anonKey);
    const auto signedIn = runTask(other.signInWithPassword(kDemo, kPassword));
    QVERIFY(signedIn.value && signedIn.value->session);
    m_host->keychain.insert(kSessionKey, signedIn.value->session->toJsonText());
    const QString link = googleLink();
    QVERIFY(link.startsWith(QLatin1String("rovedizoz://login-callback")));
    std::optional<engine::MethodResponder> browser;
    m_host->onStartAuthSession = [&browser](const QString &, engine::MethodResponder responder) { browser = responder; };

    // The standard services, each way's answer counted as it reaches the screen: the restore's, Google's and the
    // pushed link's (a user or a refusal); and the device registrations a sign-in that got its user runs.
    DesktopLoginScreen::Services services = DesktopLoginScreen::Services::standard();
    int answered = 0;
    int registrationsStarted = 0;
    int registrationsEnded = 0;
    services.restorePersistedSession = [restore = services.restorePersistedSession, &answered]() {
        return countingEnd(restore(), &answered);
    };
    services.signInWithGoogle = [google = services.signInWithGoogle, &answered]() {
        return countingEnd(google(), &answered);
    };
    services.attachOAuthCallbackHandler = [attach = services.attachOAuthCallbackHandler,
                                           &answered](std::function<void(QString)> onError,
                                                      std::function<void(BackendUser)> onUser) {
        return attach(
            [onError, &answered](QString message) {
                ++answered;
                onError(std::move(message));
            },
            [onUser, &answered](BackendUser user) {
                ++answered;
                onUser(std::move(user));
            });
    };
    services.registerThisDevice = [registerDevice = services.registerThisDevice, &registrationsStarted,
                                   &registrationsEnded]() {
        ++registrationsStarted;
        return countingEnd(registerDevice(), &registrationsEnded);
    };

    // The restore starts from the event loop; the Google sign-in, its answer and a pushed link start with it.
    LoginWindow &w = open(std::move(services));
    QVERIFY(mouse_click::click(w.form()->googleButton()));
    QTRY_VERIFY(browser.has_value());
    m_host->pushDeepLink(link);
    browser->success(link);

    // All three have landed, no registration is still out and the Google sign-in has ended (opened the workspace
    // or was dropped): whichever came later found the workspace open.
    QTRY_VERIFY(!w.workspaces().isEmpty());
    QTRY_VERIFY(answered == 3 && registrationsStarted == registrationsEnded && !w.login->isBusy());
    QCOMPARE(w.workspaces().size(), 1);
}

void TestDesktopLoginScreenBackend::signOutShowsLoginAgain()
{
    m_host->onStartAuthSession = [this](const QString &url, engine::MethodResponder responder) {
        responder.success(m_emulator->redirectOf(QUrl(url)));
    };
    LoginWindow &w = open();
    w.fill(kDemo, kPassword);
    w.clickSignIn();
    QTRY_COMPARE(w.workspaces().size(), 1);
    QTRY_VERIFY(m_host->keychain.contains(kSessionKey));

    QVERIFY(mouse_click::click(w.workspaces().front()->signOutButton()));
    QTRY_VERIFY(w.workspaces().isEmpty());
    QCOMPARE(w.navigator->top(), w.login);
    QVERIFY(w.login->isVisible());
    QVERIFY(!m_host->keychain.contains(kSessionKey));
    QVERIFY(!DesktopSingleDeviceGuard::instance().isWatching());
    QVERIFY(!DesktopAuthService::currentUser());

    // Signed out, the form works again and a browser sign-in opens a new page.
    QVERIFY(mouse_click::click(w.form()->googleButton()));
    QTRY_COMPARE(w.workspaces().size(), 1);
    QCOMPARE(w.workspaces().front()->user().email, QStringLiteral("google.demo@velmora.example"));
}

void TestDesktopLoginScreenBackend::anotherDesktopSignsOut()
{
    m_clock = std::make_unique<ManualClock>();
    Clock::setInstance(m_clock.get());
    LoginWindow &w = open();
    w.fill(kDemo, kPassword);
    w.clickSignIn();
    QTRY_COMPARE(w.workspaces().size(), 1);
    // The workspace's first loads answered: on a busy machine the check's request would wait behind them.
    QVERIFY(m_network.waitUntilIdle({}, 60s));
    json::Json account = json::Json::object();
    account["email"] = kDemo.toStdString();
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/another-desktop"), account).is_null());

    // Within one check: signed out here, then the notice, which only its button closes; then the login screen.
    const int sent = m_network.startedCount();
    m_clock->advance(std::chrono::milliseconds(DesktopSingleDeviceGuard::kCheckIntervalMs));
    QVERIFY(positive_wait::until([&]() { return m_network.startedCount() > sent; }));
    QVERIFY(m_network.waitUntilIdle({}, 60s));  // the check and the sign-out it leads to
    QTRY_COMPARE(w.dialogTitle(), QStringLiteral("다른 기기에서 로그인했습니다"));
    QVERIFY(!m_host->keychain.contains(kSessionKey));
    QCOMPARE(w.workspaces().size(), 1);
    QCOMPARE(w.dialogText(), QStringLiteral("같은 계정으로 다른 컴퓨터에서 로그인해 이 기기의 연결이 끊어졌습니다.\n"
                                            "계속 사용하시려면 다시 로그인해 주세요."));
    QVERIFY(mouse_click::click(w.dialog()->buttons().front()));
    QTRY_VERIFY(w.workspaces().isEmpty());
    QCOMPARE(w.navigator->top(), w.login);
    QVERIFY(!DesktopSingleDeviceGuard::instance().isWatching());
}

void TestDesktopLoginScreenBackend::appScreenLinksOpenTheDialogs()
{
    m_window = std::make_unique<LoginWindow>(std::nullopt);
    LoginWindow &w = *m_window;
    for (LoginTextAction *link : {w.form()->signupLink(), w.form()->passwordResetLink()}) {
        QVERIFY(link->isEnabled());
        QVERIFY(mouse_click::click(link));
        QTRY_COMPARE(w.overlay->openDialogs(), 1);
        QVERIFY(!qobject_cast<DialogCard *>(w.overlay->topDialog()));  // the dialog itself, not a message
        w.closeDialogs();
        // Closing resumes the screen inside the close; whatever it then queued has run too.
        positive_wait::drainPostedEvents();
        QCOMPARE(w.overlay->openDialogs(), 0);  // closed without an address: no message follows
    }
}

QTEST_MAIN(TestDesktopLoginScreenBackend)
#include "TestDesktopLoginScreenBackend.moc"
