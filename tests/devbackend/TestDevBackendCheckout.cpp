// The checkout host's listener against the real program: with a certificate made at test time it serves the
// checkout page over TLS on the port it is given (443 for the app; a free one here, since tests run side by
// side); without one, or with the port taken, the start-up says so and each checkout prints a completion address
// on the devbackend's own port instead.

#include "DevBackendLauncher.h"
#include "model/DevJson.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using devbackend::Json;
using devbackend::textAt;

namespace {

constexpr char kDemoEmail[] = "demo@velmora.example";

QString makeCertificate(const QTemporaryDir &dir)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return {};
    return dir.filePath(QStringLiteral("cert.pem"));
}

} // namespace

class TestDevBackendCheckout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void whereTheCheckoutPageIsServed_data();
    void whereTheCheckoutPageIsServed();
};

void TestDevBackendCheckout::whereTheCheckoutPageIsServed_data()
{
    QTest::addColumn<bool>("withCertificate");
    QTest::addColumn<bool>("portTaken");
    QTest::addColumn<QString>("why");
    QTest::newRow("certificate and a free port: TLS page") << true << false << "";
    QTest::newRow("port taken: completion address") << true << true << "is not available";
    QTest::newRow("no certificate: completion address") << false << false << "no TLS certificate";
}

void TestDevBackendCheckout::whereTheCheckoutPageIsServed()
{
    QFETCH(bool, withCertificate);
    QFETCH(bool, portTaken);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString cert = withCertificate ? makeCertificate(dir) : QString();
    if (withCertificate && cert.isEmpty())
        QSKIP("openssl cannot make a test certificate here");

    // A free port stands in for 443; when the row wants it taken, this listener keeps it.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    const quint16 port = holder.serverPort();
    if (!portTaken)
        holder.close();
    QStringList arguments{QStringLiteral("--checkout-host"), QStringLiteral("localhost"), QStringLiteral("--checkout-port"),
                          QString::number(port)};
    if (withCertificate)
        arguments << QStringLiteral("--checkout-tls-cert") << cert << QStringLiteral("--checkout-tls-key")
                  << dir.filePath(QStringLiteral("key.pem"));
    DevBackendLauncher emulator(arguments);
    QVERIFY2(emulator.started(), qPrintable(emulator.startError()));
    const QString note = emulator.waitForLine(QStringLiteral("NOTE checkout pages"));
    QVERIFY2(why.isEmpty() ? note.contains(QStringLiteral("over TLS")) : note.contains(why), qPrintable(note));

    const Json token = emulator.signIn(QString::fromLatin1(kDemoEmail), QStringLiteral("velmora1234"));
    QVERIFY(emulator.controlJson(QStringLiteral("/billing-scenario"), Json{{"email", kDemoEmail}, {"scenario", "free_ended"}})
                .value("ok", false));
    const auto checkout = emulator.sendJson("POST", QStringLiteral("/functions/v1/stripe-checkout"), Json{{"plan", "monthly"}},
                                            DevBackendLauncher::bearer(textAt(token, "access_token")));
    QCOMPARE(checkout.status, 200);
    // The address the app opens never names a port: the app refuses any other than 443.
    const QUrl page(textAt(checkout.json(), "url"));
    QCOMPARE(page.scheme(), QStringLiteral("https"));
    QCOMPARE(page.host(), QStringLiteral("localhost"));
    QCOMPARE(page.port(), -1);
    const QString session = page.path().section(QLatin1Char('/'), -1);

    if (!why.isEmpty()) {
        const QString line = emulator.waitForLine(QStringLiteral("CHECKOUT_COMPLETION_LINK"));
        QVERIFY2(line.startsWith(QStringLiteral("CHECKOUT_COMPLETION_LINK demo@velmora.example http://127.0.0.1:")),
                 qPrintable(line));
        QCOMPARE(QUrlQuery(QUrl(line.section(QLatin1Char(' '), 2))).queryItemValue(QStringLiteral("session")), session);
        return;
    }
    // Served: the same page over TLS on the checkout port, trusted through the test's certificate; the paying
    // button's form answers with the way back to the app.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(QSslCertificate::fromPath(cert));
    QNetworkAccessManager network;
    auto fetch = [&](const QByteArray &method, const QString &pathAndQuery, const QByteArray &body) {
        QNetworkRequest request(QUrl(QStringLiteral("https://localhost:%1%2").arg(port).arg(pathAndQuery)));
        request.setSslConfiguration(ssl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));
        (void)QTest::qWaitFor([&]() { return reply->isFinished(); }, 10'000);
        return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                              QString::fromUtf8(reply->readAll()));
    };
    const auto shown = fetch("GET", page.path(), {});
    QCOMPARE(shown.first, 200);
    QVERIFY(shown.second.contains(QStringLiteral("5,900원")));
    QCOMPARE(fetch("GET", QStringLiteral("/rest/v1/app_release_gates"), {}).first, 404);
    const auto paid = fetch("POST", page.path() + QStringLiteral("?do=pay"), "card=4242");
    QCOMPARE(paid.first, 200);
    QVERIFY(paid.second.contains(QStringLiteral("rovedizoz://payment-return?session_id=") + session));
    QCOMPARE(emulator.waitForLine(QStringLiteral("CHECKOUT_COMPLETION_LINK"), std::chrono::milliseconds(0)), QString());
}

QTEST_GUILESS_MAIN(TestDevBackendCheckout)
#include "TestDevBackendCheckout.moc"
