/*
 * Covers two text steps: picking the backend address out of the environment and the settings file,
 * and deciding whether an address counts as an approved auth address of a backend. Each test runs
 * once per row of its table, and no request is made. The approval rows name their backend
 * themselves, so they do not depend on how the settings are read.
 */
#include "core/AuthBaseUrl.h"
#include "protocol/SettingsReader.h"

#include <QTest>

class TestAuthBaseUrl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backendFromSettings_data();
    void backendFromSettings();
    void approval_data();
    void approval();
};

void TestAuthBaseUrl::backendFromSettings_data()
{
    QTest::addColumn<QString>("env");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    // The sources are tried in order: environment, file, then this local default. A file that
    // cannot be parsed, is not an object or holds an empty address leads to the default as if it
    // were absent.
    QTest::newRow("default is the devbackend") << QString() << QByteArray() << u"http://127.0.0.1:54321"_qs;
    QTest::newRow("environment wins over the file")
        << u"https://env.example"_qs << R"({"backend_url":"https://file.example"})"_qba << u"https://env.example"_qs;
    QTest::newRow("file when no environment")
        << QString() << R"({"backend_url":"https://file.example/"})"_qba << u"https://file.example"_qs;
    // Both slashes are cut, not just one; the auth path brings a slash of its own.
    QTest::newRow("trailing slashes removed")
        << u"https://env.example//"_qs << QByteArray() << u"https://env.example"_qs;
    QTest::newRow("broken file") << QString() << "{not json"_qba << u"http://127.0.0.1:54321"_qs;
    QTest::newRow("empty value in file") << QString() << R"({"backend_url":""})"_qba << u"http://127.0.0.1:54321"_qs;
    // The app reads a non-string setting by its text; the host must approve the backend the app then uses.
    QTest::newRow("number in the file read as the app reads it") << QString() << R"({"backend_url":5})"_qba << u"5"_qs;
    QTest::newRow("file that is no object")
        << QString() << R"(["https://file.example"])"_qba << u"http://127.0.0.1:54321"_qs;
}

void TestAuthBaseUrl::backendFromSettings()
{
    QFETCH(QString, env);
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QHash<QString, QString> environment;
    // An empty env column leaves the variable out of the map; it does not test a variable set to
    // an empty text.
    if (!env.isEmpty())
        environment.insert(QStringLiteral("VELMORA_BACKEND_URL"), env);
    QCOMPARE(protocol::SettingsReader(environment, file).backendUrl(), expected);
}

void TestAuthBaseUrl::approval_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("approved");
    const QString dev = QStringLiteral("http://127.0.0.1:54321");
    QTest::newRow("authorize address") << dev << dev + u"/auth/v1/authorize?provider=google"_qs << true;
    QTest::newRow("the base itself") << dev << dev + u"/auth/v1/"_qs << true;
    QTest::newRow("capital letters") << u"https://Backend.Example"_qs << u"HTTPS://BACKEND.EXAMPLE/AUTH/V1/authorize"_qs
                                     << true;
    // The base ends in a slash and an address has to begin with all of it; this one is a character
    // short.
    QTest::newRow("base without its slash is too short") << dev << dev + u"/auth/v1"_qs << false;
    QTest::newRow("other path") << dev << dev + u"/rest/v1/authorize"_qs << false;
    QTest::newRow("other port") << dev << u"http://127.0.0.1:54322/auth/v1/authorize"_qs << false;
    // After the host name the base goes on with a slash, but this address has a dot there and the
    // next row an @, so both name another host although they begin with the right text.
    QTest::newRow("host continued") << u"https://backend.example"_qs
                                    << u"https://backend.example.evil/auth/v1/authorize"_qs << false;
    QTest::newRow("user information") << u"https://backend.example"_qs
                                      << u"https://backend.example@evil.example/auth/v1/"_qs << false;
    QTest::newRow("other scheme") << u"https://backend.example"_qs << u"http://backend.example/auth/v1/authorize"_qs
                                  << false;
    // Unicode case folding maps U+212A to k, so ignoring case has to be limited to ASCII letters
    // for this row to be refused.
    QTest::newRow("Kelvin sign is no k") << u"https://backend.example"_qs
                                         << u"https://bac\u212Aend.example/auth/v1/authorize"_qs << false;
    QTest::newRow("empty") << dev << QString() << false;
}

void TestAuthBaseUrl::approval()
{
    QFETCH(QString, backend);
    QFETCH(QString, url);
    QFETCH(bool, approved);
    QCOMPARE(host::isApprovedAuthUrl(url, host::authBaseUrl(backend)), approved);
}

QTEST_GUILESS_MAIN(TestAuthBaseUrl)
#include "TestAuthBaseUrl.moc"
