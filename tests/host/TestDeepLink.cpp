/*
 * Pins down which texts count as one of the app's deep links and which program argument is picked
 * as the link. The table runs isDeepLink over accepted forms and near misses; the last test runs
 * firstDeepLink over whole argument lists. Matching ignores the case of ASCII letters only, and
 * the link is handed on in its original spelling.
 */
#include "core/DeepLink.h"

#include <QTest>

class TestDeepLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void match_data();
    void match();
    void firstDeepLinkOnly();
};

void TestDeepLink::match_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("sign-in return with fragment") << u"rovedizoz://login-callback#access_token=a"_qs << true;
    QTest::newRow("capitals and a query") << u"ROVEDIZOZ://LOGIN-CALLBACK?code=1"_qs << true;
    QTest::newRow("bare prefix") << u"rovedizoz://login-callback"_qs << true;
    QTest::newRow("single slash") << u"rovedizoz://login-callback/"_qs << true;
    QTest::newRow("slash then query") << u"rovedizoz://login-callback/?a=1"_qs << true;
    QTest::newRow("slash then fragment") << u"rovedizoz://login-callback/#a"_qs << true;
    QTest::newRow("payment return with fragment") << u"rovedizoz://payment-return#x"_qs << true;
    QTest::newRow("checkout return") << u"rovedizoz://checkout-return?session=1"_qs << true;
    // After the prefix may come the end, a ? or a #, also behind one slash; anything else makes it
    // another address.
    QTest::newRow("further letter") << u"rovedizoz://login-callbacks"_qs << false;
    QTest::newRow("slash and a path") << u"rovedizoz://login-callback/next"_qs << false;
    QTest::newRow("two slashes") << u"rovedizoz://login-callback//"_qs << false;
    QTest::newRow("single colon") << u"rovedizoz:login-callback"_qs << false;
    QTest::newRow("other scheme") << u"https://login-callback"_qs << false;
    QTest::newRow("leading space") << u" rovedizoz://login-callback"_qs << false;
    QTest::newRow("cut short") << u"rovedizoz://login-callbac"_qs << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("full-width letters") << u"ＲＯＶＥＤＩＺＯＺ://login-callback"_qs << false;
    // Unicode case folding could turn such letters into plain ASCII ones, so a comparison built on
    // it might accept these rows.
    QTest::newRow("capital I with dot lowers to i in Unicode") << u"rovedİzoz://login-callback"_qs << false;
    QTest::newRow("dotless i") << u"rovedızoz://login-callback"_qs << false;
    QTest::newRow("Kelvin sign lowers to k in Unicode") << u"rovedizoz://chec\u212Aout-return"_qs << false;
    // The length is passed because fromUtf16 would otherwise stop at the zero: 17 units, the zero
    // and 8 more make 26. In the next row, /next would be refused if the zero did not end the
    // text.
    QTest::newRow("zero inside the prefix") << QString::fromUtf16(u"rovedizoz://login\0callback", 26) << false;
    QTest::newRow("zero right after the prefix ends the text")
        << QString::fromUtf16(u"rovedizoz://login-callback\0/next", 32) << true;
}

void TestDeepLink::match()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(host::isDeepLink(text), expected);
}

void TestDeepLink::firstDeepLinkOnly()
{
    // Later arguments are not looked at; the first link is kept exactly as written.
    QCOMPARE(host::firstDeepLink({"--flag", "rovedizoz://login-callbacks", "ROVEDIZOZ://Payment-Return#A",
                                  "rovedizoz://login-callback"}),
             u"ROVEDIZOZ://Payment-Return#A"_qs);
    // With no link among the arguments, an empty one included, the answer is an empty string.
    QCOMPARE(host::firstDeepLink({"--flag", QByteArray()}), QString());
}

QTEST_GUILESS_MAIN(TestDeepLink)
#include "TestDeepLink.moc"
