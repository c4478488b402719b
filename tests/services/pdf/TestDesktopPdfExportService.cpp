#include "services/DesktopPdfExportService.h"

#include "PdfText.h"
#include "PrivateDesktop.h"
#include "RunTask.h"
#include "core/async/OffThread.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The document as poppler reads it back: pages, footers, the Korean glyphs and the embedded NanumGothic; the names
// it is saved under.
class TestDesktopPdfExportService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void longKoreanDocument();
    void spacingInPoints();
    void fileNames_data();
    void fileNames();
    void takenNamesCountFromTwo();
    void missingFontWritesNothing();
    void rendersOffTheUiThread();

private:
    QString fontFolder() const;
    QString desktop() const { return m_home->filePath(QStringLiteral("Desktop")); }
    std::unique_ptr<QTemporaryDir> m_home;
};

namespace {

QString paragraph(int n)
{
    return QStringLiteral("%1번째 문단입니다. 오늘 회의에서는 신제품 출시 일정과 마케팅 예산, 고객 설문 결과를 "
                          "차례로 검토했습니다. 담당자는 다음 주까지 세부 계획을 정리해 공유하기로 했습니다.")
        .arg(n);
}

} // namespace

QString TestDesktopPdfExportService::fontFolder() const
{
    return qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data/app_assets/assets/fonts");
}

void TestDesktopPdfExportService::initTestCase()
{
    QVERIFY(QFile::exists(fontFolder() + QStringLiteral("/NanumGothic-Regular.ttf")));
}

void TestDesktopPdfExportService::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    DesktopPdfExportService::setEnvironmentForTesting(fontFolder(), private_desktop::environment(*m_home));
}

void TestDesktopPdfExportService::cleanup()
{
    DesktopPdfExportService::setEnvironmentForTesting({}, {});
}

void TestDesktopPdfExportService::longKoreanDocument()
{
    QString body;
    for (int i = 1; i <= 40; ++i)
        body += paragraph(i) + QLatin1Char('\n');
    const QList<DesktopPdfSection> sections{
        {QStringLiteral("  회의 요약  "), body, {}},
        {QStringLiteral(""), QStringLiteral("   "), {}},  // adds nothing
        {QStringLiteral("다음 할 일"), QStringLiteral("견적서 보내기\n일정표 갱신"), {}},
    };
    const auto out = runTask(DesktopPdfExportService::savePdf(QStringLiteral("주간 회의.pdf"), sections,
                                                              QStringLiteral("주간 회의")));
    QVERIFY2(out.value, out.describe().constData());
    QCOMPARE(*out.value, private_desktop::file(*m_home, QStringLiteral("주간 회의.pdf")));

    const QString info = QString::fromUtf8(pdf_text::poppler(QStringLiteral("pdfinfo"), {*out.value}));
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    const int pageCount = pages.captured(1).toInt();
    QVERIFY2(pageCount >= 3, qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("주간 회의")), qPrintable(info));  // the title in the metadata
    QVERIFY2(info.contains(QStringLiteral("A4")), qPrintable(info));

    const QString text = pdf_text::text(*out.value, true);
    // Each space reads back as a space, not as a control character sharing its glyph.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[\\x{0}-\\x{8}\\x{e}-\\x{1f}]"))), qPrintable(text.left(400)));
    const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString &expected : {QStringLiteral("주간회의"), QStringLiteral("회의요약"), QStringLiteral("다음할일"),
                                    QStringLiteral("1번째문단입니다."), QStringLiteral("40번째문단입니다."),
                                    QStringLiteral("일정표갱신")})
        QVERIFY2(flat.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text.left(400)));
    // Every page has its footer, counted from 1; pages are separated by form feeds.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pageCount);
    for (int page = 1; page <= pageCount; ++page)
        QVERIFY2(pageTexts[page - 1].contains(QStringLiteral("Velmora AI · %1").arg(page)), qPrintable(pageTexts[page - 1]));
    // The title block stands on the first page only.
    QCOMPARE(text.count(QStringLiteral("회의 요약")), 1);

    const QString fonts = QString::fromUtf8(pdf_text::poppler(QStringLiteral("pdffonts"), {*out.value}));
    const QStringList nanum = fonts.split(QLatin1Char('\n')).filter(QStringLiteral("NanumGothic"));
    QVERIFY2(!nanum.isEmpty(), qPrintable(fonts));
    for (const QString &line : nanum)  // columns: name type encoding emb sub uni object ID: embedded, with a Unicode map
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+yes\\s+"))), qPrintable(fonts));
}

// The gaps of the page layout, read back from the words' boxes: 8 pt under the title, 18 pt under the brand line,
// 8 pt under a section title, and the body's lines 4 pt apart beyond their own height. A gap taken for a pixel of
// the screen rather than a point comes out seven and a half times as large.
void TestDesktopPdfExportService::spacingInPoints()
{
    const QList<DesktopPdfSection> sections{{QStringLiteral("회의"), QStringLiteral("첫째\n둘째"), {}}};
    const auto out = runTask(DesktopPdfExportService::savePdf(QStringLiteral("간격.pdf"), sections, QStringLiteral("제목")));
    QVERIFY2(out.value, out.describe().constData());
    const QList<QList<pdf_text::Word>> pages = pdf_text::pages(*out.value);
    QVERIFY(!pages.isEmpty());
    QHash<QString, std::pair<double, double>> words;  // text: top, bottom
    for (const pdf_text::Word &w : pages.front()) {
        // The brand line's first word; the footer's, drawn later, is not it.
        if (!words.contains(w.text))
            words.insert(w.text, {w.box.top(), w.box.bottom()});
    }
    for (const QString &w : {QStringLiteral("제목"), QStringLiteral("Velmora"), QStringLiteral("회의"), QStringLiteral("첫째"), QStringLiteral("둘째")})
        QVERIFY2(words.contains(w), qPrintable(w));
    const auto gap = [&](const QString &above, const QString &below) { return words[below].first - words[above].second; };
    // A line box is taller than the glyphs' box poppler reports, so each gap may read a few points more.
    QVERIFY2(gap(QStringLiteral("제목"), QStringLiteral("Velmora")) < 8 + 8, qPrintable(QString::number(gap("제목", "Velmora"))));
    QVERIFY2(gap(QStringLiteral("Velmora"), QStringLiteral("회의")) < 18 + 8, qPrintable(QString::number(gap("Velmora", "회의"))));
    QVERIFY2(gap(QStringLiteral("회의"), QStringLiteral("첫째")) < 8 + 8, qPrintable(QString::number(gap("회의", "첫째"))));
    const double pitch = words[QStringLiteral("둘째")].first - words[QStringLiteral("첫째")].first;
    QVERIFY2(pitch > 11.5 && pitch < 11.5 * 1.5 + 4 + 2, qPrintable(QString::number(pitch)));
}

void TestDesktopPdfExportService::fileNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("listed characters become _") << "a/b\\c?d%e*f|g\"h<i>j:k" << "a_b_c_d_e_f_g_h_i_j_k.pdf";
    QTest::newRow("a newline is a control character: _") << "첫 줄\n둘째 줄" << "첫 줄_둘째 줄.pdf";
    QTest::newRow("blank: Velmora AI") << "   " << "Velmora AI.pdf";
    QTest::newRow("only replaced characters are kept as _") << "///" << "___.pdf";
    QTest::newRow("an upper-case extension is kept") << "보고서.PDF" << "보고서.PDF";
    QTest::newRow("another extension gets .pdf") << "메모.txt" << "메모.txt.pdf";
    QTest::newRow("trimmed") << "  노트  " << "노트.pdf";
    QTest::newRow("a device name gets _ before the extension") << "NUL" << "NUL_.pdf";
    QTest::newRow("a device name with its own extension") << "aux.pdf" << "aux_.pdf";
    QTest::newRow("a device name with spaces before the dot") << "PRN  .pdf" << "PRN_  .pdf";
    QTest::newRow("the console's input buffer is a device") << "CONIN$.pdf" << "CONIN$_.pdf";
    QTest::newRow("the console's output buffer, in lower case") << "conout$" << "conout$_.pdf";
    QTest::newRow("a port with a superscript digit is a device") << QString::fromUtf8("COM\u00B9") << QString::fromUtf8("COM\u00B9_.pdf");
    QTest::newRow("a printer with a superscript three and a space") << QString::fromUtf8("lpt\u00B3 .pdf")
                                                                  << QString::fromUtf8("lpt\u00B3_ .pdf");
    QTest::newRow("a superscript four names no port") << QString::fromUtf8("COM\u2074") << QString::fromUtf8("COM\u2074.pdf");
    QTest::newRow("bidirectional controls are removed") << QString::fromUtf8("회의\u202Efdp.exe") << "회의fdp.exe.pdf";
}

void TestDesktopPdfExportService::fileNames()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(DesktopPdfExportService::sanitizeFileName(given), expected);
}

void TestDesktopPdfExportService::takenNamesCountFromTwo()
{
    const QList<DesktopPdfSection> sections{{QStringLiteral("제목"), QStringLiteral("본문"), {}}};
    QString longName;
    for (int i = 0; i < 85; ++i)
        longName += QChar(0xD55C);  // 85 Hangul syllables: 255 bytes before the extension
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const auto out = runTask(DesktopPdfExportService::savePdf(longName, sections, QStringLiteral("제목")));
        QVERIFY2(out.value, out.describe().constData());
        names << QFileInfo(*out.value).fileName();
        QVERIFY(names.last().toUtf8().size() <= 255);
    }
    QCOMPARE(names, (QStringList{QString(83, QChar(0xD55C)) + QStringLiteral(".pdf"),
                                 QString(83, QChar(0xD55C)) + QStringLiteral(" 2.pdf"),
                                 QString(83, QChar(0xD55C)) + QStringLiteral(" 3.pdf")}));
}

void TestDesktopPdfExportService::missingFontWritesNothing()
{
    QTemporaryDir noFonts;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), m_home->path());
    DesktopPdfExportService::setEnvironmentForTesting(noFonts.path(), environment);
    const auto out = runTask(DesktopPdfExportService::savePdf(QStringLiteral("x"), {}, QStringLiteral("x")));
    const auto error = out.errorAs<DesktopPdfExportService::Error>();
    QVERIFY2(error, out.describe().constData());
    QVERIFY2(error->message().startsWith(QLatin1String("[load_font] ")), qPrintable(error->message()));
    QVERIFY(QDir(desktop()).isEmpty());
}

// A note of thousands of lines is laid out and written on the thread pool while the window goes on; what it wrote
// is the whole document all the same.
void TestDesktopPdfExportService::rendersOffTheUiThread()
{
    QList<QThread *> renderedOn;
    const async::JobWatcher before = async::setJobWatcher([&](const char *name, QThread *thread) {
        if (QByteArray(name) == "pdf render")
            renderedOn << thread;
    });
    QString body;
    for (int i = 1; i <= 600; ++i)
        body += paragraph(i) + QLatin1Char('\n');
    const auto out = runTask(DesktopPdfExportService::savePdf(QStringLiteral("긴 노트"), {{QStringLiteral("할 일"), body, {}}},
                                                              QStringLiteral("긴 노트")));
    async::setJobWatcher(before);
    QVERIFY2(out.value, out.describe().constData());
    QCOMPARE(renderedOn.size(), 1);
    QVERIFY(renderedOn.front() != QThread::currentThread());
    QVERIFY(pdf_text::text(*out.value).simplified().contains(QStringLiteral("600번째 문단입니다.")));
}

QTEST_MAIN(TestDesktopPdfExportService)
#include "TestDesktopPdfExportService.moc"
