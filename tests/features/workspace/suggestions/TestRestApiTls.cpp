/*
 * Runs the REST API client over https against a devbackend whose certificates are made afresh in a
 * temporary directory. One test sends a request under different CA settings, one asks DevExtraCa
 * directly which URLs may use the extra CA, and one takes suggestions from extraction to resolved
 * results. The certificates must exist before the launcher starts, since it is given their
 * directory. The two tests that send requests install their settings through m_settings, which
 * cleanup() restores.
 */
#include "features/workspace/suggestions/RestApiClient.h"

#include "AppSeams.h"
#include "DevBackendLauncher.h"
#include "RunTask.h"
#include "core/DevExtraCa.h"
#include "core/Settings.h"
#include "features/workspace/suggestions/DesktopSuggestionService.h"
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"
#include "services/backend/BackendError.h"

#include <QTemporaryDir>
#include <QTest>

// The REST API over https with the development CA: trusted through the extra-CA setting for the loopback REST API
// only, and verification never switched off.
class TestRestApiTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void extraCaScope_data();
    void extraCaScope();
    void suggestionsOverHttps();

private:
    // Holds ca.pem and server.pem and deletes them when destroyed; declared before the launcher,
    // so it outlives the server that was given its path.
    QTemporaryDir m_tls;
    std::unique_ptr<DevBackendLauncher> m_emulator;
    SeamScope m_settings;
};

void TestRestApiTls::initTestCase()
{
    // Without a valid directory there is no place for the certificates, so the class stops here.
    QVERIFY(m_tls.isValid());
    QVERIFY2(DevBackendLauncher::makeDevTls(m_tls.path()), "scripts/dev-tls failed");
    // Port 0 asks for no fixed port; the tests read the real address from restApiTlsBaseUrl().
    m_emulator = std::make_unique<DevBackendLauncher>(
        QStringList{QStringLiteral("--rest-api-tls"), m_tls.path(), QStringLiteral("--rest-api-port"), QStringLiteral("0")});
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
    // Also fails on an empty URL. The loopback host matters: the extra CA is accepted for a
    // loopback REST API only, so the trusted row could not pass elsewhere.
    QVERIFY2(m_emulator->restApiTlsBaseUrl().startsWith(QLatin1String("https://127.0.0.1:")),
             qPrintable(m_emulator->startError()));
}

void TestRestApiTls::cleanupTestCase()
{
    m_emulator.reset();
}

void TestRestApiTls::init()
{
    QVERIFY(m_emulator->reset());
    DesktopSuggestionAuth::resetForTesting();
    RestApiClient::dropConnectionsForTesting();  // a kept connection would skip the handshake under test
}

void TestRestApiTls::cleanup()
{
    m_settings.restore();
}

void TestRestApiTls::roundTrip_data()
{
    // A file name inside m_tls; empty means that the setting itself stays empty.
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<bool>("answered");
    QTest::newRow("the development CA trusted: answered") << "ca.pem" << true;
    QTest::newRow("no extra CA: the unknown issuer is refused") << "" << false;
    QTest::newRow("the server's own certificate is no CA: refused") << "server.pem" << false;
    // The setting names a path with no file behind it, which must end in the same refusal as no CA
    // at all.
    QTest::newRow("a CA file that is missing: refused") << "missing.pem" << false;
}

void TestRestApiTls::roundTrip()
{
    QFETCH(QString, caFile);
    QFETCH(bool, answered);
    // With the CA in the system's store the handshake would succeed without the setting, so the
    // refusal rows prove nothing there. The trusted row still runs.
    if (!answered && DevBackendLauncher::devCaTrustedBySystem())
        QSKIP("the system trusts the development CA itself here: no refusal to see");
    Settings settings = Settings::load({}, {});
    settings.backendUrl = m_emulator->baseUrl();
    settings.restApiBaseUrl = m_emulator->restApiTlsBaseUrl();
    // An empty name must not go through filePath(), which would turn it into the path of the
    // directory itself.
    settings.devExtraCaFile = caFile.isEmpty() ? QString() : m_tls.filePath(caFile);
    m_settings = app_seams::settings(settings);

    const auto out = runTask(RestApiClient::send("GET", QStringLiteral("/summary_templates"), {}, std::chrono::seconds(10)));
    if (answered) {
        QVERIFY2(out.value, out.describe().constData());
        QCOMPARE(out.value->status, 200);
        QVERIFY(out.value->body.contains("templates"));
    } else {
        QVERIFY(!out.value);
        // A refused handshake yields no HTTP status: the task ends without a value and carries a
        // BackendError of kind Network.
        const auto error = out.errorAs<BackendError>();
        QVERIFY2(error, out.describe().constData());
        QCOMPARE(error->kind(), BackendError::Kind::Network);
    }
}

void TestRestApiTls::extraCaScope_data()
{
    // The configured REST API; url is the request for which trust is asked.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("loopback REST API, its own origin") << "https://127.0.0.1:54322/maker-api"
                                                       << "https://127.0.0.1:54322/maker-api/ai/export_pdf" << true;
    QTest::newRow("localhost REST API") << "https://localhost:8443/api" << "https://localhost:8443/api/x" << true;
    // Same scheme and host, but 54321 is not 54322, so the origin differs and the CA is withheld.
    QTest::newRow("another port of the same host is another server") << "https://127.0.0.1:54322/maker-api"
                                                                     << "https://127.0.0.1:54321/x" << false;
    QTest::newRow("another host") << "https://127.0.0.1:54322/maker-api" << "https://example.com:54322/x" << false;
    // Base and URL share one origin here, so the refusal comes from the host not being loopback.
    QTest::newRow("a REST API elsewhere never trusts a local CA") << "https://api.example.com"
                                                                 << "https://api.example.com/ai/suggest/extract"
                                                                 << false;
    QTest::newRow("plain http base: nothing to trust") << "http://127.0.0.1:54322/maker-api"
                                                       << "http://127.0.0.1:54322/maker-api/x" << false;
}

void TestRestApiTls::extraCaScope()
{
    QFETCH(QString, base);
    QFETCH(QString, url);
    QFETCH(bool, trusted);
    Settings settings = Settings::load({}, {});
    settings.restApiBaseUrl = base;
    // Each row names the real CA file, so a refusal comes from the addresses and not from an
    // unreadable file.
    settings.devExtraCaFile = m_tls.filePath(QStringLiteral("ca.pem"));
    // The settings are passed in and never installed, so nothing global changes and no request is
    // sent.
    const auto configuration = DevExtraCa::configurationFor(QUrl(url), settings);
    QCOMPARE(configuration.has_value(), trusted);
    if (configuration) {
        // Added beside the system's CAs, with verification on.
        QVERIFY(configuration->caCertificates().size() > 1);
        // Compared with Qt's default mode, so that adding a CA cannot quietly relax the check.
        QCOMPARE(configuration->peerVerifyMode(), QSslConfiguration::defaultConfiguration().peerVerifyMode());
    }
}

void TestRestApiTls::suggestionsOverHttps()
{
    Settings settings = Settings::load({}, {});
    settings.backendUrl = m_emulator->baseUrl();
    settings.restApiBaseUrl = m_emulator->restApiTlsBaseUrl();
    settings.devExtraCaFile = m_tls.filePath(QStringLiteral("ca.pem"));
    m_settings = app_seams::settings(settings);
    DesktopSuggestionService::resetForTesting();

    // The sentence says that someone wants to open a small café in Seongsu-dong; the first
    // suggestion must be a place to look up.
    const auto found = runTask(DesktopSuggestionService::extract(QStringLiteral("성수동에 작은 카페를 열려고 합니다.")));
    QVERIFY2(found.value, found.describe().constData());
    QVERIFY(!found.value->isEmpty());
    const DesktopAiSuggestion place = found.value->front();
    QCOMPARE(place.action(), QStringLiteral("place"));

    // The extracted action and query go into resolve() unchanged, so this covers the handover
    // between the two calls.
    const auto resolved = runTask(DesktopSuggestionService::resolve(place.action(), place.query()));
    QVERIFY2(resolved.value, resolved.describe().constData());
    // A resolved value can carry an error of its own, so a finished task alone does not mean
    // success.
    QVERIFY2(!resolved.value->error, qPrintable(resolved.value->error.value_or(QString())));
    QCOMPARE(resolved.value->items.size(), 7);
    QCOMPARE(resolved.value->source.value_or(QString()), QStringLiteral("카카오맵"));
    for (const OrbetteSuggestionItem &item : resolved.value->items)
        QVERIFY2(item.url.isEmpty() || item.url.startsWith(QLatin1String("https://")), qPrintable(item.url));

    // Each kind of result has its own member: weather, route and fx are read from separate
    // optionals, and value() throws if the expected one is empty.
    const auto weather = runTask(DesktopSuggestionService::resolve(QStringLiteral("weather"), QStringLiteral("제주")));
    QCOMPARE(weather.value->weather.value().days.size(), 6);
    // A route query holds two places in one text, joined by a bar: here Gimpo and Jeju airports.
    const auto route = runTask(DesktopSuggestionService::resolve(QStringLiteral("route"), QStringLiteral("김포공항|제주공항")));
    QCOMPARE(route.value->route.value().total, 0);
    const auto rates = runTask(DesktopSuggestionService::resolve(QStringLiteral("fx"), QStringLiteral("환율")));
    QCOMPARE(rates.value->fx.value().items.size(), 10);
}

QTEST_GUILESS_MAIN(TestRestApiTls)
#include "TestRestApiTls.moc"
