/*
 * Checks which addresses ExternalUrlPolicy accepts, first as a plain yes or no and then by opening
 * them. The URL launcher plugin registers on the host side of an in-process messenger,
 * HostMessenger gets the app side, and Qt's https handler leads to a recording object. An accepted
 * address thus travels the whole channel and ends in m_browser.opened rather than in a real
 * browser. The tests share that recorder, so a test that counts openings clears it first.
 */
#include "UrlLauncherPlugin.h"
#include "AppSeams.h"
#include "RunTask.h"
#include "core/channels/HostMessenger.h"
#include "core/Settings.h"
#include "engine/BinaryMessenger.h"
#include "engine/PluginRegistrar.h"
#include "services/ExternalUrlPolicy.h"

#include <QDesktopServices>
#include <QTest>

// Stands in for the browser: records what the URL launcher was asked to open.
class BrowserSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

class TestExternalUrlPolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void checkoutRules_data();
    void checkoutRules();
    void storePageOpensOnlyHttps();
    void launcherFailureIsFalse();

private:
    engine::Messenger m_messenger;
    std::unique_ptr<engine::PluginRegistrar> m_registrar;
    BrowserSink m_browser;
};

void TestExternalUrlPolicy::initTestCase()
{
    Settings s = Settings::load({}, {});
    s.checkoutHost = QStringLiteral("checkout.stripe.com");
    Settings::setCurrent(s);
    m_registrar = std::make_unique<engine::PluginRegistrar>(QStringLiteral("UrlLauncherPlugin"), m_messenger.host(), nullptr);
    url_launcher::registerWithRegistrar(m_registrar.get());
    HostMessenger::setForTesting(m_messenger.app());
    // Qt calls the handler by name through the meta-object, so open must stay a slot that takes
    // one QUrl. Only https is caught here.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
}

void TestExternalUrlPolicy::cleanupTestCase()
{
    // Both hooks are static and refer to members of this object, so they are taken back while the
    // members still exist.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    HostMessenger::setForTesting(nullptr);
}

void TestExternalUrlPolicy::checkoutRules_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("checkout page") << "https://checkout.stripe.com/c/pay/cs_test_1#frag" << true;
    QTest::newRow("root path suffices") << "https://checkout.stripe.com/" << true;
    QTest::newRow("no path refused") << "https://checkout.stripe.com" << false;
    QTest::newRow("capitals allowed") << "HTTPS://CHECKOUT.STRIPE.COM/c/pay" << true;
    QTest::newRow("explicit 443 allowed") << "https://checkout.stripe.com:443/c" << true;
    QTest::newRow("port 8443 refused") << "https://checkout.stripe.com:8443/c" << false;
    QTest::newRow("user information refused") << "https://user@checkout.stripe.com/c" << false;
    QTest::newRow("http refused") << "http://checkout.stripe.com/c" << false;
    // This row would pass a check on the end of the host name, and the next one a check on its
    // beginning; only a match of the whole host refuses both.
    QTest::newRow("subdomain refused") << "https://evil.checkout.stripe.com/c" << false;
    QTest::newRow("look-alike host refused") << "https://checkout.stripe.com.evil.test/c" << false;
    QTest::newRow("spaces trimmed") << "  https://checkout.stripe.com/c  " << true;
    QTest::newRow("garbage") << "not a url" << false;
}

void TestExternalUrlPolicy::checkoutRules()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(ExternalUrlPolicy::isAllowedStripeCheckout(address), allowed);
    m_browser.opened.clear();
    // Opening is tried for refused addresses too: the call must then give false and leave the
    // recorder empty.
    AWAIT(opened, ExternalUrlPolicy::openStripeCheckout(address));
    QCOMPARE(opened, allowed);
    QCOMPARE(m_browser.opened.size(), allowed ? 1 : 0);
    if (allowed)
        QCOMPARE(m_browser.opened.first(), QUrl(address.trimmed()));
}

void TestExternalUrlPolicy::storePageOpensOnlyHttps()
{
    m_browser.opened.clear();
    AWAIT(trusted, ExternalUrlPolicy::openTrustedHttps(QStringLiteral(" https://play.google.com/store/account/subscriptions ")));
    QVERIFY(trusted);
    QCOMPARE(m_browser.opened.size(), 1);
    AWAIT(plainHttp, ExternalUrlPolicy::openTrustedHttps(QStringLiteral("http://play.google.com/store")));
    QVERIFY(!plainHttp);
    // Still one, the opening from the first call: the refused address added nothing.
    QCOMPARE(m_browser.opened.size(), 1);
}

void TestExternalUrlPolicy::launcherFailureIsFalse()
{
    // No launcher behind the channel: not implemented counts as not opened.
    engine::Messenger bare;
    const SeamScope bareSeam = app_seams::hostMessenger(bare.app(), m_messenger.app());
    // The address itself satisfies the rules, so a false can only come from the channel having no
    // launcher.
    AWAIT(opened, ExternalUrlPolicy::openStripeCheckout(QStringLiteral("https://checkout.stripe.com/c")));
    QVERIFY(!opened);
}

QTEST_MAIN(TestExternalUrlPolicy)
#include "TestExternalUrlPolicy.moc"
