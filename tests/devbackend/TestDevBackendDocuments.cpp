// What the devbackend puts before people, in process: how the start-up says to trust the checkout host.

#include "DevBackendLauncher.h"
#include "server/DevBackend.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using devbackend::DevBackend;
using devbackend::DevBackendOptions;

namespace {

DevBackendOptions onFreePort()
{
    DevBackendOptions options;
    options.port = 0;
    options.demoToday = QDate::fromString(QString::fromLatin1(DevBackendLauncher::kSeedDay), Qt::ISODate);
    return options;
}

} // namespace

class TestDevBackendDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkoutTrustNoteNamesTheAuthority_data();
    void checkoutTrustNoteNamesTheAuthority();
};

void TestDevBackendDocuments::checkoutTrustNoteNamesTheAuthority_data()
{
    QTest::addColumn<QString>("authority");  // a file of the TLS set; empty: none given
    QTest::addColumn<QString>("said");
    QTest::newRow("the set's authority: import it") << u"ca.pem"_s << u"import %1/ca.pem as an authority"_s;
    QTest::newRow("the server's own certificate is no authority to import")
        << u"server.pem"_s << u"%1/server.pem is not the authority that signed it (Velmora AI development CA)"_s;
    QTest::newRow("none given: the issuer by name")
        << QString() << u"import the authority that signed it (Velmora AI development CA) as an authority"_s;
}

void TestDevBackendDocuments::checkoutTrustNoteNamesTheAuthority()
{
    QFETCH(QString, authority);
    QFETCH(QString, said);
    QTemporaryDir tls;
    QVERIFY(tls.isValid());
    QVERIFY2(DevBackendLauncher::makeDevTls(tls.path()), "scripts/dev-tls made no TLS set");
    DevBackendOptions options = onFreePort();
    {
        QTcpServer probe;  // a free port for the checkout pages, which take no "any port"
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        options.checkoutPort = probe.serverPort();
    }
    options.checkoutCertificate = tls.filePath(u"server.pem"_s);
    options.checkoutKey = tls.filePath(u"server.key"_s);
    if (!authority.isEmpty())
        options.checkoutAuthority = tls.filePath(authority);
    DevBackend backend(options);
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    const QString notes = backend.startNotes().join(QLatin1Char('\n'));
    QVERIFY2(notes.contains(said.arg(tls.path())), qPrintable(notes));
    QVERIFY2(!notes.contains(u"import %1/server.pem"_s.arg(tls.path())), qPrintable(notes));
}

QTEST_MAIN(TestDevBackendDocuments)
#include "TestDevBackendDocuments.moc"
