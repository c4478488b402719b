#include "services/DesktopSingleDeviceGuard.h"

#include "FakeHost.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"
#include "CountingProxy.h"
#include "DevBackendLauncher.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kDemoEmail = QStringLiteral("demo@velmora.example");
const QString kDeviceKey = QStringLiteral("desktop_device_id");
constexpr char kRegister[] = "POST /rest/v1/rpc/desktop_device_register";
constexpr char kIsActive[] = "POST /rest/v1/rpc/desktop_device_is_active";

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

// The single-device guard against the devbackend: this desktop registers its sign-in session, and the 20 s check
// on an injected clock learns when another desktop took the account over.
class TestDeviceGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void registerCheckAndKickOnce();
    void checkAnswers_data();
    void checkAnswers();
    void deviceIdFromStore_data();
    void deviceIdFromStore();
    void badAccessToken_data();
    void badAccessToken();
    void overlappingChecksSendOneRequest();
    void answerOfAnOlderWatchNeverKicks();

private:
    void signInDemo();
    void takeOver();
    void slowChecks(int ms);
    [[nodiscard]] json::Json deviceRows();
    [[nodiscard]] QString registeredDeviceId();
    void startWatchdog(int *kicks);

    DesktopSingleDeviceGuard &guard() { return DesktopSingleDeviceGuard::instance(); }

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<CountingProxy> m_proxy;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<FakeHost> m_host;
};

void TestDeviceGuard::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestDeviceGuard::init()
{
    // First: a failing check in init() skips cleanup(), so no seam may be set before it.
    QVERIFY(m_emulator->reset());
    // Real time as the starting point, so the backend's token expiries look as they are.
    m_clock = std::make_unique<ManualClock>(QDateTime::currentMSecsSinceEpoch());
    Clock::setInstance(m_clock.get());
    m_proxy = std::make_unique<CountingProxy>(m_emulator->port());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_proxy->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestDeviceGuard::cleanup()
{
    guard().stop();
    QVERIFY(positive_wait::until([this]() { return !guard().isChecking(); }));  // a check still out has ended
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    m_host.reset();
    m_proxy.reset();
    Clock::setInstance(nullptr);
    m_clock.reset();
}

void TestDeviceGuard::signInDemo()
{
    const auto out = runTask(m_client->signInWithPassword(kDemoEmail, QStringLiteral("velmora1234")));
    QVERIFY(out.value && out.value->session);
}

void TestDeviceGuard::takeOver()
{
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/another-desktop"), json::Json{{"email", kDemoEmail.toStdString()}})
                 .is_null());
}

void TestDeviceGuard::slowChecks(int ms)
{
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/delay"),
                                 json::Json{{"path", "/rest/v1/rpc/desktop_device_is_active"}, {"ms", ms}})
                 .is_null());
}

json::Json TestDeviceGuard::deviceRows()
{
    TableQuery query(QStringLiteral("desktop_devices"));
    query.select(QStringLiteral("session_id,device_id,device_name,platform"));
    const auto rows = runTask(m_client->select(query));
    return rows.value.value_or(json::Json::array());
}

QString TestDeviceGuard::registeredDeviceId()
{
    const json::Json rows = deviceRows();
    return rows.empty() ? QString() : json::textAt(rows.front(), "device_id");
}

void TestDeviceGuard::startWatchdog(int *kicks)
{
    guard().startWatchdog([kicks]() -> QCoro::Task<> {
        ++*kicks;
        co_return;
    });
}

void TestDeviceGuard::registerCheckAndKickOnce()
{
    signInDemo();
    QVERIFY(runTask(guard().registerThisDevice()).done);
    QCOMPARE(m_proxy->count(kRegister), 1);
    const QString deviceId = m_host->keychain.value(kDeviceKey);
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(deviceId).hasMatch(), qPrintable(deviceId));
    const json::Json rows = deviceRows();
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(json::textAt(rows[0], "session_id"), DesktopSingleDeviceGuard::sessionId().value_or(QString()));
    QCOMPARE(json::textAt(rows[0], "device_id"), deviceId);
    QCOMPARE(json::textAt(rows[0], "platform"), QStringLiteral("windows"));
    QCOMPARE(json::textAt(rows[0], "device_name"), DesktopSingleDeviceGuard::deviceName());

    int kicks = 0;
    startWatchdog(&kicks);
    startWatchdog(&kicks);  // a restart, not a second timer
    m_clock->advance(19'999ms);
    positive_wait::drainPostedEvents();
    QVERIFY(!guard().isChecking());
    QCOMPARE(m_proxy->count(kIsActive), 0);  // the first check comes one period after the start
    m_clock->advance(1ms);
    QTRY_COMPARE(m_proxy->count(kIsActive), 1);
    QVERIFY(positive_wait::until([this]() { return !guard().isChecking(); }));  // its answer: still the active desktop
    QCOMPARE(kicks, 0);

    takeOver();
    m_clock->advance(20s);
    QTRY_COMPARE(kicks, 1);
    QCOMPARE(m_proxy->count(kIsActive), 2);
    QVERIFY(!guard().isWatching());
    // Kicked: no further checks, no second kick. A tick starts its check before advance() returns, so a guard
    // that is not checking right after it sent nothing.
    QVERIFY(positive_wait::until([this]() { return !guard().isChecking(); }));  // the kick has run to its end
    m_clock->advance(60s);
    QVERIFY(!guard().isChecking());
    QCOMPARE(m_proxy->count(kIsActive), 2);
    QCOMPARE(kicks, 1);
    guard().stop();  // stopping an idle guard does nothing
    QVERIFY(!guard().isWatching());
}

void TestDeviceGuard::checkAnswers_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("otherDesktop");
    QTest::addColumn<bool>("kicked");
    QTest::newRow("registered and still the newest: active") << true << false << false;
    QTest::newRow("another desktop registered later: replaced") << true << true << true;
    QTest::newRow("never registered, another desktop is: unknown session, not replaced") << false << true << false;
    QTest::newRow("nobody registered: active") << false << false << false;
}

void TestDeviceGuard::checkAnswers()
{
    QFETCH(bool, registered);
    QFETCH(bool, otherDesktop);
    QFETCH(bool, kicked);
    signInDemo();
    if (registered)
        QVERIFY(runTask(guard().registerThisDevice()).done);
    if (otherDesktop)
        takeOver();
    int kicks = 0;
    startWatchdog(&kicks);
    m_clock->advance(20s);
    QTRY_COMPARE(m_proxy->count(kIsActive), 1);
    QVERIFY(positive_wait::until([this]() { return !guard().isChecking(); }));  // the answer came, any kick ran
    QCOMPARE(kicks, kicked ? 1 : 0);
    QCOMPARE(guard().isWatching(), !kicked);
}

void TestDeviceGuard::deviceIdFromStore_data()
{
    QTest::addColumn<QString>("stored");       // the id already in the credential store; empty: none
    QTest::addColumn<bool>("storeAvailable");
    QTest::newRow("stored id sent unchanged") << "00112233445566778899aabbccddeeff" << true;
    QTest::newRow("none stored: made once and kept") << "" << true;
    QTest::newRow("store unreachable: registers all the same") << "" << false;
}

void TestDeviceGuard::deviceIdFromStore()
{
    QFETCH(QString, stored);
    QFETCH(bool, storeAvailable);
    if (!stored.isEmpty())
        m_host->keychain.insert(kDeviceKey, stored);
    signInDemo();
    m_host->keychainUnavailable = !storeAvailable;
    QVERIFY(runTask(guard().registerThisDevice()).done);
    const QString first = registeredDeviceId();
    QVERIFY(runTask(guard().registerThisDevice()).done);
    QCOMPARE(m_proxy->count(kRegister), 2);
    const QString second = registeredDeviceId();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(second).hasMatch());
    if (!stored.isEmpty()) {
        QCOMPARE(first, stored);
        QVERIFY(!m_host->keychainLog.contains(QStringLiteral("write ") + kDeviceKey));
    }
    if (storeAvailable) {
        QCOMPARE(second, first);
        QCOMPARE(m_host->keychain.value(kDeviceKey), first);
    }
}

void TestDeviceGuard::badAccessToken_data()
{
    QTest::addColumn<QString>("token");
    const QByteArray head = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    auto jwt = [&head](const QByteArray &payload) { return QString::fromLatin1(head + '.' + payload + ".c2ln"); };
    QTest::newRow("not a JWT") << "opaque-access-token";
    QTest::newRow("two parts") << QString::fromLatin1(head + '.' + base64Url(R"({"session_id":"s"})"));
    QTest::newRow("four parts") << jwt(base64Url(R"({"session_id":"s"})")) + QStringLiteral(".more");
    QTest::newRow("bad base64") << jwt("eyJzZXNzaW9u!!!");
    QTest::newRow("middle part not JSON") << jwt(base64Url("session_id=s"));
    QTest::newRow("payload not an object") << jwt(base64Url(R"(["session_id","s"])"));
    QTest::newRow("no session_id claim") << jwt(base64Url(R"({"sub":"5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60"})"));
    QTest::newRow("session_id null") << jwt(base64Url(R"({"session_id":null})"));
}

void TestDeviceGuard::badAccessToken()
{
    QFETCH(QString, token);
    json::Json session{{"access_token", token.toStdString()},
                       {"token_type", "bearer"},
                       {"expires_in", 3600},
                       {"expires_at", m_clock->nowMs() / 1000 + 3600},
                       {"refresh_token", "unused"},
                       {"user", {{"id", "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60"}, {"email", kDemoEmail.toStdString()}}}};
    QVERIFY(runTask(m_client->recoverSession(QString::fromUtf8(json::dump(session)))).value);
    QVERIFY(!DesktopSingleDeviceGuard::sessionId());

    QVERIFY(runTask(guard().registerThisDevice()).done);
    int kicks = 0;
    startWatchdog(&kicks);
    m_clock->advance(40s);
    // Both ticks ran inside advance(); one that had sent a request would still be checking.
    QVERIFY(!guard().isChecking());
    QCOMPARE(m_proxy->count(kRegister), 0);
    QCOMPARE(m_proxy->count(kIsActive), 0);
    QVERIFY(!m_host->keychainLog.contains(QStringLiteral("read ") + kDeviceKey));
    QCOMPARE(kicks, 0);
    QVERIFY(guard().isWatching());  // the ticks go on, doing nothing
}

void TestDeviceGuard::overlappingChecksSendOneRequest()
{
    signInDemo();
    QVERIFY(runTask(guard().registerThisDevice()).done);
    takeOver();
    slowChecks(1500);  // 1.5 s of real time, in which the clock is moved past the next period
    int kicks = 0;
    startWatchdog(&kicks);
    m_clock->advance(20s);
    QTRY_COMPARE(m_proxy->count(kIsActive), 1);
    m_clock->advance(20s);  // the next tick comes while the first check waits
    QTRY_COMPARE_WITH_TIMEOUT(kicks, 1, 10'000);
    // A second request sent by that tick would have reached the proxy during the 1.5 s the first one was held,
    // and would hold the guard checking until its own answer.
    QVERIFY(positive_wait::until([this]() { return !guard().isChecking(); }));
    QCOMPARE(kicks, 1);
    QCOMPARE(m_proxy->count(kIsActive), 1);
    QVERIFY(!guard().isWatching());
}

void TestDeviceGuard::answerOfAnOlderWatchNeverKicks()
{
    signInDemo();
    QVERIFY(runTask(guard().registerThisDevice()).done);
    takeOver();
    slowChecks(300);
    int oldKicks = 0;
    startWatchdog(&oldKicks);
    m_clock->advance(20s);
    QTRY_COMPARE(m_proxy->count(kIsActive), 1);
    // The workspace closes and opens again while that check waits: its "replaced" belongs to the older watch.
    guard().stop();
    int newKicks = 0;
    startWatchdog(&newKicks);
    // The backend's late answer (300 ms) arrives and is dropped: the older check ends without a kick.
    QVERIFY(positive_wait::until([this]() { return !guard().isChecking(); }));
    QCOMPARE(oldKicks, 0);
    QCOMPARE(newKicks, 0);
    QVERIFY(guard().isWatching());

    // The new watch asks for itself and is kicked by its own answer.
    m_clock->advance(20s);
    QTRY_COMPARE_WITH_TIMEOUT(newKicks, 1, 5000);
    QCOMPARE(m_proxy->count(kIsActive), 2);
    QCOMPARE(oldKicks, 0);
}

QTEST_MAIN(TestDeviceGuard)
#include "TestDeviceGuard.moc"
