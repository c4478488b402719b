// The devbackend library run inside the test process: the entry other rooms' tests may use instead of the
// program, and the start-up refusals of unusable seeds and saved state.

#include "server/DevBackend.h"
#include "services/Outbox.h"
#include "model/State.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using devbackend::DevBackend;
using devbackend::DevBackendOptions;
using devbackend::HttpRequest;
using devbackend::Json;
using devbackend::textAt;

namespace {

HttpRequest request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body, const QString &anonKey)
{
    HttpRequest r;
    r.method = method;
    r.url = QUrl(QStringLiteral("http://127.0.0.1") + pathAndQuery);
    r.path = r.url.path(QUrl::FullyDecoded);
    r.queryItems = HttpRequest::decodeQuery(r.url.query(QUrl::FullyEncoded).toLatin1());
    r.headers.insert("apikey", anonKey.toUtf8());
    r.body = body;
    return r;
}

DevBackendOptions onFreePort()
{
    DevBackendOptions options;
    options.port = 0;
    return options;
}

} // namespace

class TestDevBackendInProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatchesWithoutTheNetwork();
    void savedStateGainsNewSeedTables();
    void startRefusals_data();
    void startRefusals();
};

void TestDevBackendInProcess::dispatchesWithoutTheNetwork()
{
    DevBackend backend(onFreePort());
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    QVERIFY(backend.baseUrl().startsWith(QLatin1String("http://127.0.0.1:")));
    QVERIFY(backend.port() != 0);
    QSignalSpy printed(&backend, &DevBackend::linePrinted);

    const QString key = backend.state().anonKey();
    const auto signUp = backend.dispatch(request("POST", QStringLiteral("/auth/v1/signup"),
                                                 R"({"email":"inprocess@velmora.example","password":"abcdef1"})"_ba, key));
    QCOMPARE(signUp.status, 200);
    QCOMPARE(printed.count(), 1);
    QVERIFY(printed.at(0).at(0).toString().startsWith(QLatin1String("CONFIRMATION_LINK inprocess@velmora.example http")));
    QCOMPARE(backend.outbox().toJson()["confirmation_links"].size(), size_t(1));

    const auto grant = backend.dispatch(request("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                                R"({"email":"demo@velmora.example","password":"velmora1234"})"_ba, key));
    QCOMPARE(grant.status, 200);
    const Json session = devbackend::parseJson(grant.body).value_or(Json());
    QVERIFY(!textAt(session, "access_token").isEmpty());
}

void TestDevBackendInProcess::savedStateGainsNewSeedTables()
{
    QTemporaryDir dir;
    DevBackendOptions options = onFreePort();
    options.dataDir = dir.filePath(QStringLiteral("data"));
    {
        DevBackend first(options);
        QString error;
        QVERIFY2(first.start(&error), qPrintable(error));
        first.state().upsert(QStringLiteral("user_profiles"),
                             Json{{"id", "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60"}, {"display_name", "저장된 이름"}});
    }
    // A later seed with one more table: the saved rows stay, the new table appears.
    Json seed = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    seed["tables"]["later_table"] = Json{{"owner_column", nullptr}, {"columns", {{"id", "int8"}}}, {"rows", Json::array({Json{{"id", 1}}})}};
    options.seedPath = dir.filePath(QStringLiteral("seed.json"));
    QFile file(options.seedPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(devbackend::dumpJson(seed));
    file.close();

    DevBackend second(options);
    QString error;
    QVERIFY2(second.start(&error), qPrintable(error));
    QVERIFY(second.state().table(QStringLiteral("later_table")));
    const Json *profiles = second.state().table(QStringLiteral("user_profiles"));
    QCOMPARE(textAt((*profiles)["rows"][0], "display_name"), QStringLiteral("저장된 이름"));
}

void TestDevBackendInProcess::startRefusals_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QByteArray>("savedState");
    QTest::addColumn<QString>("reason");
    QTest::newRow("seed is not JSON") << "{ nope"_ba << QByteArray() << "the seed is not a JSON object";
    QTest::newRow("seed without keys") << R"({"users": []})"_ba << QByteArray() << "keys.jwt_secret";
    QTest::newRow("seed with a user of the wrong shape")
        << R"({"keys":{"jwt_secret":"s","anon_key":"a"},"users":[{"id":"u","email":"e@x.y","app_metadata":{"provider":7}}]})"_ba
        << QByteArray() << "the seed is malformed";
    QTest::newRow("damaged saved state") << QByteArray() << "{\"keys\": {\"jwt_s"_ba << "is damaged";
}

void TestDevBackendInProcess::startRefusals()
{
    QFETCH(QByteArray, seed);
    QFETCH(QByteArray, savedState);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    DevBackendOptions options = onFreePort();
    if (!seed.isEmpty()) {
        options.seedPath = dir.filePath(QStringLiteral("seed.json"));
        QFile file(options.seedPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(seed);
    }
    if (!savedState.isEmpty()) {
        options.dataDir = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(options.dataDir));
        QFile file(options.dataDir + QStringLiteral("/state.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(savedState);
    }
    DevBackend backend(options);
    QString error;
    QVERIFY(!backend.start(&error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestDevBackendInProcess)
#include "TestDevBackendInProcess.moc"
