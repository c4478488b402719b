// What the devbackend puts before people, in process: the report documents in the look their template's preview
// shows, and how the start-up says to trust the checkout host.

#include "DevBackendLauncher.h"
#include "PdfPixels.h"
#include "reports/ReportDocuments.h"
#include "server/DevBackend.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using devbackend::DevBackend;
using devbackend::DevBackendOptions;
namespace report_documents = devbackend::report_documents;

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
    void reportDrawsItsTemplate_data();
    void reportDrawsItsTemplate();
    void checkoutTrustNoteNamesTheAuthority_data();
    void checkoutTrustNoteNamesTheAuthority();
};

void TestDevBackendDocuments::reportDrawsItsTemplate_data()
{
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QRgb>("banner");
    QTest::addColumn<QRgb>("card");
    QTest::newRow("basic: the blue banner and blue cards of its preview") << u"basic"_s << QRgb(0x3b7ddd) << QRgb(0xe8f0fc);
    QTest::newRow("meeting: green, not the first template's blue") << u"meeting"_s << QRgb(0x2f855a) << QRgb(0xe6f4ea);
    QTest::newRow("lecture") << u"lecture"_s << QRgb(0xb7791f) << QRgb(0xfdf3e1);
    QTest::newRow("interview") << u"interview"_s << QRgb(0x805ad5) << QRgb(0xf0eafb);
    QTest::newRow("minimal: dark grey, light grey") << u"minimal"_s << QRgb(0x333333) << QRgb(0xf2f2f2);
    QTest::newRow("an unknown template draws as basic") << u"no-such-template"_s << QRgb(0x3b7ddd) << QRgb(0xe8f0fc);
}

void TestDevBackendDocuments::reportDrawsItsTemplate()
{
    QFETCH(QString, templateId);
    QFETCH(QRgb, banner);
    QFETCH(QRgb, card);
    const QList<report_documents::Section> sections{
        {u"결정 사항"_s, {u"- 출시일 1월 15일 확정"_s, u"- 사전 예약 이벤트 준비"_s}},
        {u"대본"_s, {u"[00:00] 정하준: 출시일은 일월 십오일로 확정되었습니다."_s}}};

    const QImage page = pdf_pixels::firstPage(report_documents::pdf(u"신제품 출시 준비"_s, templateId, sections));
    QVERIFY2(!page.isNull(), "poppler's pdftoppm could not draw the PDF");
    // A column right of every line of text: the banner across the top, a card below it.
    const int x = page.width() * 4 / 5;
    const pdf_pixels::Run top = pdf_pixels::longestRun(page, x, banner);
    const pdf_pixels::Run cards = pdf_pixels::longestRun(page, x, card);
    QVERIFY2(top.length >= 15, qPrintable(u"banner rows: %1"_s.arg(top.length)));
    QVERIFY2(top.start < page.height() / 8, qPrintable(u"the banner starts at row %1"_s.arg(top.start)));
    QVERIFY2(cards.length >= 10, qPrintable(u"card rows: %1"_s.arg(cards.length)));
    QVERIFY(cards.start > top.start + top.length);

    // The Word document in the same colours: the banner's cell, each section's card and its heading.
    const QString hex = u"%1"_s.arg(banner, 6, 16, QLatin1Char('0')).toUpper();
    const QString cardHex = u"%1"_s.arg(card, 6, 16, QLatin1Char('0')).toUpper();
    const QString word = QString::fromUtf8(report_documents::docx(u"신제품 출시 준비"_s, templateId, sections));
    QVERIFY2(word.contains(u"w:fill=\"%1\""_s.arg(hex)), "the banner's fill");
    QCOMPARE(word.count(u"w:fill=\"%1\""_s.arg(cardHex)), 2);
    QVERIFY2(word.contains(u"<w:color w:val=\"%1\"/></w:rPr><w:t xml:space=\"preserve\">결정 사항"_s.arg(hex)),
             "a section's heading in the banner's colour");
}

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
