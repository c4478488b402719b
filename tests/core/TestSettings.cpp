/*
 * Checks how Settings::load() lays an environment map over the values of a JSON file and both over
 * built-in defaults, and how addresses are derived from the result. Both sources are handed in as
 * arguments, so a case states its input in a line or two. Where a table row expects a default key,
 * it is taken from Settings::load({}, {}) and not spelled out.
 */
#include "core/Settings.h"

#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void environmentWinsOverFileOverDefault();
    void defaultsPointAtLoopback();
    void fileValues_data();
    void fileValues();
};

void TestSettings::environmentWinsOverFileOverDefault()
{
    // The file names three values and the environment only the backend, so precedence is shown for
    // each value by itself: the address comes from the environment, the key and the host still
    // from the file. Pay.Example also shows that a host is lower-cased.
    const QByteArray file = R"({"backend_url":"https://file.example/","anon_key":"file-key","checkout_host":"Pay.Example"})";
    const Settings s = Settings::load({{QStringLiteral("VELMORA_BACKEND_URL"), QStringLiteral("https://env.example")}}, file);
    QCOMPARE(s.backendUrl, QStringLiteral("https://env.example"));
    QCOMPARE(s.anonKey, QStringLiteral("file-key"));
    QCOMPARE(s.checkoutHost, QStringLiteral("pay.example"));
    QCOMPARE(s.authBaseUrl(), QStringLiteral("https://env.example/auth/v1"));

    const Settings fromFile = Settings::load({}, file);
    QCOMPARE(fromFile.backendUrl, QStringLiteral("https://file.example"));  // trailing slash dropped

    // The guide's hosts: the MCP address is built on its host, never on the backend's address.
    const Settings guide =
        Settings::load({{QStringLiteral("VELMORA_CLAUDE_WEB_HOST"), QStringLiteral("claude.example")}},
                       R"({"backend_url":"https://file.example","mcp_server_host":"MCP.Velmora.Example",)"
                       R"("chatgpt_web_host":"chat.example","claude_web_host":"file.example"})");
    QCOMPARE(guide.mcpServerUrl(), QStringLiteral("https://mcp.velmora.example/mcp"));
    QCOMPARE(guide.chatGptWebHost, QStringLiteral("chat.example"));
    // The file names file.example for this host, so the check passes only if the variable wins
    // here too.
    QCOMPARE(guide.claudeWebHost, QStringLiteral("claude.example"));
}

void TestSettings::defaultsPointAtLoopback()
{
    // Bytes that are not JSON count as a file without values: load() still gives the full set of
    // defaults.
    const Settings s = Settings::load({}, "not json");
    QVERIFY(s.backendUrl.startsWith(QLatin1String("http://127.0.0.1:")));
    // Only the lengths are pinned: a default that was cut short or emptied fails here, another of
    // the same length does not.
    QCOMPARE(s.anonKey.size(), 208);
    QCOMPARE(s.restSigningKey.size(), 43);
    QCOMPARE(s.trustedDownloadHosts.size(), 2);
    QCOMPARE(s.mcpServerUrl(), QStringLiteral("https://localhost/mcp"));
    QCOMPARE(s.chatGptWebHost, QStringLiteral("chatgpt.com"));
    QCOMPARE(s.claudeWebHost, QStringLiteral("claude.ai"));
}

void TestSettings::fileValues_data()
{
    QTest::addColumn<QString>("envKey");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("anonKey");
    QTest::addColumn<qint64>("deviceSalt");
    QTest::newRow("salt written as a JSON number") << QString() << R"({"rest_device_salt":42})"_qba
                                                   << QString() << qint64(42);
    QTest::newRow("salt written as text") << QString() << R"({"rest_device_salt":"43"})"_qba << QString()
                                          << qint64(43);
    // This row expects 1103 for the salt because its file names none; 1103 is the default
    // throughout the table.
    QTest::newRow("empty variable falls through to the file") << u""_qs << R"({"anon_key":"file-key"})"_qba
                                                              << u"file-key"_qs << qint64(1103);
    QTest::newRow("null in the file is no value") << QString() << R"({"anon_key":null,"rest_device_salt":null})"_qba
                                                  << QString() << qint64(1103);
    // The 42 sits in an object inside an array and must not be found there: only a top-level
    // object is read.
    QTest::newRow("file that is no object") << QString() << R"([{"rest_device_salt":42}])"_qba << QString()
                                            << qint64(1103);
}

void TestSettings::fileValues()
{
    QFETCH(QString, envKey);
    QFETCH(QByteArray, file);
    QFETCH(QString, anonKey);
    QFETCH(qint64, deviceSalt);
    QHash<QString, QString> environment;
    // A null key leaves the variable unset, while one that is empty but not null is inserted,
    // which is what the row on the empty variable needs.
    if (!envKey.isNull())
        environment.insert(QStringLiteral("VELMORA_ANON_KEY"), envKey);
    const Settings s = Settings::load(environment, file);
    const Settings defaults = Settings::load({}, {});
    QCOMPARE(s.anonKey, anonKey.isEmpty() ? defaults.anonKey : anonKey);
    QCOMPARE(s.restDeviceSalt, deviceSalt);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
