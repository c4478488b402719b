#include "app/DesktopAppGate.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/AppReleaseService.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"
#include "AppSeams.h"
#include "CountingProxy.h"
#include "DevBackendLauncher.h"
#include "FrameWait.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The app's page: an overlay host over a gate that reads its rules from the backend, as at a real start.
struct GateFixture
{
    QWidget page;
    OverlayHost *overlay;
    DesktopAppGate *gate;
    QWidget *behind = nullptr;

    GateFixture()
    {
        page.resize(1280, 720);
        auto *layout = new QVBoxLayout(&page);
        gate = new DesktopAppGate([this](QWidget *parent) { return behind = new QWidget(parent); }, {}, &page);
        layout->addWidget(gate);
        overlay = new OverlayHost(&page);
        page.show();
    }

    [[nodiscard]] DialogCard *dialog() const { return qobject_cast<DialogCard *>(overlay->topDialog()); }
};

} // namespace

// The release check against the devbackend's get_app_release_gate: the rules an operator sets decide between the
// forced-update screen, the notice and the update offer; a backend that does not answer within 5 s never holds
// the app up.
class TestReleaseFetch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void gateFollowsBackendRules_data();
    void gateFollowsBackendRules();
    void slowBackendTimesOutAfterFiveSeconds();

private:
    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<CountingProxy> m_proxy;
    std::unique_ptr<BackendClient> m_client;
};

void TestReleaseFetch::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestReleaseFetch::init()
{
    QVERIFY(m_emulator->reset());
    m_proxy = std::make_unique<CountingProxy>(m_emulator->port());
    m_client = std::make_unique<BackendClient>(m_proxy->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestReleaseFetch::cleanup()
{
    Clock::setInstance(nullptr);
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    m_proxy.reset();
}

void TestReleaseFetch::gateFollowsBackendRules_data()
{
    QTest::addColumn<QByteArray>("rules");      // POST /__dev/release-gate; empty: the seed's rules
    QTest::addColumn<QByteArray>("fault");      // POST /__dev/fault on the procedure; empty: none
    QTest::addColumn<bool>("hasRules");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("dialogTitle");   // empty: no dialog

    QTest::newRow("forced: lowest supported above the built-in version")
        << QByteArray(R"({"minSupportedVersion":"1.0.13","latestVersion":"1.0.13","noticeActive":true,"noticeTitle":"점검"})")
        << QByteArray() << true << true << "";
    QTest::newRow("notice: an active notice wins over a newer version")
        << QByteArray(R"({"minSupportedVersion":"1.0.0","latestVersion":"1.1.0","noticeActive":true,"noticeTitle":"점검 안내","noticeBody":"오늘 밤 점검"})")
        << QByteArray() << true << false << "점검 안내";
    QTest::newRow("update: a newer version without a notice")
        << QByteArray(R"({"minSupportedVersion":"1.0.12+99","latestVersion":"1.1","noticeActive":false,"noticeTitle":"지난 공지"})")
        << QByteArray() << true << false << "새 버전이 있어요";
    QTest::newRow("seed: the built-in version is the latest")
        << QByteArray() << QByteArray() << true << false << "";
    QTest::newRow("backend error: no rules, login screen")
        << QByteArray(R"({"minSupportedVersion":"9.0.0"})")
        << QByteArray(R"({"path":"/rest/v1/rpc/get_app_release_gate","kind":"status","status":503,"count":1})")
        << false << false << "";
}

void TestReleaseFetch::gateFollowsBackendRules()
{
    QFETCH(QByteArray, rules);
    QFETCH(QByteArray, fault);
    QFETCH(bool, hasRules);
    QFETCH(bool, forced);
    QFETCH(QString, dialogTitle);
    if (!rules.isEmpty())
        QVERIFY(!m_emulator->controlJson(QStringLiteral("/release-gate"), *json::parse(rules)).is_null());
    if (!fault.isEmpty())
        QVERIFY(!m_emulator->controlJson(QStringLiteral("/fault"), *json::parse(fault)).is_null());

    GateFixture f;
    QTRY_VERIFY(f.gate->finished());
    QCOMPARE(f.gate->rules().has_value(), hasRules);
    QCOMPARE(f.gate->forced(), forced);
    if (forced) {
        QCOMPARE(f.gate->currentScreen(), f.gate->forcedUpdateScreen());
        QVERIFY(!f.behind);
    } else {
        QCOMPARE(f.gate->currentScreen(), f.behind);
    }
    // The dialog comes after the first frame of the finished gate.
    QVERIFY(positive_wait::nextFrameDrawn(f.gate));
    if (dialogTitle.isEmpty()) {
        QCOMPARE(f.overlay->openDialogs(), 0);
        return;
    }
    QCOMPARE(f.overlay->openDialogs(), 1);
    QCOMPARE(f.dialog()->titleLabel()->text(), dialogTitle);
}

void TestReleaseFetch::slowBackendTimesOutAfterFiveSeconds()
{
    // The late answer would force an update: it must never be applied.
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/release-gate"), json::Json{{"minSupportedVersion", "9.0.0"}}).is_null());
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/delay"),
                                 json::Json{{"path", "/rest/v1/rpc/get_app_release_gate"}, {"ms", 8000}})
                 .is_null());
    ManualClock clock(QDateTime::currentMSecsSinceEpoch());
    const SeamScope clockSeam = app_seams::clock(clock);

    GateFixture f;
    // The request is out (the backend holds it); only the injected clock moves from here.
    QTRY_COMPARE(m_proxy->count("POST /rest/v1/rpc/get_app_release_gate"), 1);
    // Timers fire inside advance(): the same timers still armed after it mean the limit has not run out yet.
    const int armed = clock.pendingTimers();
    clock.advance(4900ms);
    QCOMPARE(clock.pendingTimers(), armed);
    QVERIFY(!f.gate->finished());

    clock.advance(200ms);
    QTRY_VERIFY_WITH_TIMEOUT(f.gate->finished(), 2000);  // well before the backend's answer
    QVERIFY(!f.gate->rules());
    QVERIFY(!f.gate->forced());
    QCOMPARE(f.gate->currentScreen(), f.behind);
    QVERIFY(positive_wait::nextFrameDrawn(f.gate));
    QCOMPARE(f.overlay->openDialogs(), 0);
}

QTEST_MAIN(TestReleaseFetch)
#include "TestReleaseFetch.moc"
