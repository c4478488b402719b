#include "core/Settings.h"

#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void environmentWinsOverFileOverDefault();
    void defaultsPointAtLoopback();
};

void TestSettings::environmentWinsOverFileOverDefault()
{
    const QByteArray file = R"({"backend_url":"https://file.example/","anon_key":"file-key","checkout_host":"Pay.Example"})";
    const Settings s = Settings::load({{QStringLiteral("VELMORA_BACKEND_URL"), QStringLiteral("https://env.example")}}, file);
    QCOMPARE(s.backendUrl, QStringLiteral("https://env.example"));
    QCOMPARE(s.anonKey, QStringLiteral("file-key"));
    QCOMPARE(s.checkoutHost, QStringLiteral("pay.example"));
    QCOMPARE(s.authBaseUrl(), QStringLiteral("https://env.example/auth/v1"));

    const Settings fromFile = Settings::load({}, file);
    QCOMPARE(fromFile.backendUrl, QStringLiteral("https://file.example"));  // trailing slash dropped
}

void TestSettings::defaultsPointAtLoopback()
{
    const Settings s = Settings::load({}, "not json");
    QVERIFY(s.backendUrl.startsWith(QLatin1String("http://127.0.0.1:")));
    QCOMPARE(s.anonKey.size(), 208);
    QCOMPARE(s.restSigningKey.size(), 43);
    QCOMPARE(s.trustedDownloadHosts.size(), 2);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
