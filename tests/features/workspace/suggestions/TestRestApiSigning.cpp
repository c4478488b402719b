/*
 * Sends signed GET requests to a devbackend launched once for the class and compares the reply's
 * status and error detail. init() resets the backend, then installs fresh settings and a manual
 * clock for each row. checks() bends one input, the clock, the path or the window salt, and sends
 * the request through RestApiClient. cleanup() takes the seams out again, so a changed salt or a
 * replaced sender does not reach the next row.
 */
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"
#include "features/workspace/suggestions/RestApiClient.h"

#include "AppSeams.h"
#include "DevBackendLauncher.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QTest>

// The app's signed headers against the devbackend's REST API, which checks them as the real one does.
class TestRestApiSigning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void checks_data();
    void checks();

private:
    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class
    std::unique_ptr<BackendClient> m_client;
    // Declared ahead of the scopes, so it is destroyed after them; checks() sets its time for each
    // row.
    ManualClock m_clock;
    SeamScope m_settings;
    SeamScope m_authClient;
    SeamScope m_clockScope;
    SeamScope m_sender;
    // Carries the requests of the replaced sender only; the other rows use the app's own exchange.
    QNetworkAccessManager m_network;
};

void TestRestApiSigning::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), DevBackendLauncher::anonKey());
    m_authClient = app_seams::authClient(m_client.get());
}

void TestRestApiSigning::cleanupTestCase()
{
    // The seam holds a raw pointer to the client, so it is restored before the client is deleted;
    // the backend the client talks to goes last.
    m_authClient.restore();
    m_client.reset();
    m_emulator.reset();
}

void TestRestApiSigning::init()
{
    QVERIFY(m_emulator->reset());
    Settings settings = Settings::load({}, {});
    settings.backendUrl = m_emulator->baseUrl();
    settings.restApiBaseUrl = m_emulator->baseUrl() + QStringLiteral("/maker-api");
    m_settings = app_seams::settings(settings);
    m_clockScope = app_seams::clock(m_clock);
    // Nothing to do on entry: only some rows set a sender. Restoring clears it, as its lambda
    // captures this row's signedPath.
    m_sender = SeamScope([]() {}, []() { RestApiClient::setSenderForTesting({}); });
    DesktopSuggestionAuth::resetForTesting();
}

void TestRestApiSigning::cleanup()
{
    m_sender.restore();
    m_clockScope.restore();
    m_settings.restore();
}

void TestRestApiSigning::checks_data()
{
    QTest::addColumn<qint64>("clockOffsetMs");   // the app's clock against the devbackend's
    QTest::addColumn<QString>("signedPath");
    QTest::addColumn<QString>("sentPath");
    // Added to the app's restWindowSalt; 0 leaves the token as the devbackend expects it.
    QTest::addColumn<qint64>("windowSaltChange");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("detail");

    QTest::newRow("signed for the path it asks: accepted") << qint64(0) << "/summary_templates" << "/summary_templates"
                                                           << qint64(0) << 200 << "";
    // The app's clock runs 20 s behind, which is within what the devbackend tolerates; the 600 s
    // of the later row are not.
    QTest::newRow("a few seconds of clock skew: accepted") << qint64(-20'000) << "/summary_templates"
                                                           << "/summary_templates" << qint64(0) << 200 << "";
    QTest::newRow("signed for another path: refused") << qint64(0) << "/summary_templates" << "/job-progress/job_1"
                                                      << qint64(0) << 401 << "Invalid signature";
    QTest::newRow("signed ten minutes ago: refused") << qint64(-600'000) << "/summary_templates" << "/summary_templates"
                                                     << qint64(0) << 401 << "Request timestamp expired";
    QTest::newRow("window token under another salt: refused") << qint64(0) << "/summary_templates"
                                                              << "/summary_templates" << qint64(1) << 401
                                                              << "Invalid API key";
}

void TestRestApiSigning::checks()
{
    QFETCH(qint64, clockOffsetMs);
    QFETCH(QString, signedPath);
    QFETCH(QString, sentPath);
    QFETCH(qint64, windowSaltChange);
    QFETCH(int, status);
    QFETCH(QString, detail);
    Settings settings = Settings::current();
    // Only the app's settings change, so the devbackend still checks against the unchanged salt.
    settings.restWindowSalt += windowSaltChange;
    Settings::setCurrent(settings);  // put back by the settings scope
    // Real time is the base because the devbackend checks the timestamp: an offset of -600'000
    // signs the request as of ten minutes ago.
    m_clock.setNow(QDateTime::currentMSecsSinceEpoch() + clockOffsetMs);

    // The app's own exchange; for a changed path, the headers of signedPath on a request to sentPath.
    if (signedPath != sentPath)
        RestApiClient::setSenderForTesting([this, signedPath](QByteArray method, QString path, QByteArray body,
                                                    std::chrono::milliseconds timeout) -> QCoro::Task<RestApiClient::Reply> {
        // Here path is sentPath and goes into the URL, while the headers below are signed for
        // signedPath. Method, body and timeout pass through unchanged, so the path is the only
        // mismatch.
        BackendTransport::Request request;
        request.method = method;
        request.url = QUrl(Settings::current().restApiBaseUrl + path);
        request.headers = co_await DesktopSuggestionAuth::headers(method, signedPath);
        request.body = body;
        request.timeout = timeout;
        co_return co_await BackendTransport::send(&m_network, request);
    });
    const auto out = runTask(RestApiClient::send("GET", sentPath, {}, std::chrono::seconds(10)));
    // A 401 is still a reply with a value; an empty value means that the exchange itself failed.
    QVERIFY2(out.value, out.describe().constData());
    QCOMPARE(out.value->status, status);
    // Accepted rows give no detail, so their body is not parsed. For refusals the text tells which
    // check failed, as all three share status 401.
    if (!detail.isEmpty())
        QCOMPARE(json::textAt(json::parse(out.value->body).value_or(json::Json()), "detail"), detail);
}

QTEST_GUILESS_MAIN(TestRestApiSigning)
#include "TestRestApiSigning.moc"
