// What the devbackend draws for people to look at, in process: the report documents in the look their template's
// preview shows, the share pages (whose text is the user's own, shown only ever as text, and which share what the
// link's scope allows), and how the start-up says to trust the checkout host.

#include "DevBackendLauncher.h"
#include "PdfPixels.h"
#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "reports/ReportDocuments.h"
#include "server/DevBackend.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using devbackend::DevBackend;
using devbackend::DevBackendOptions;
using devbackend::HttpRequest;
using devbackend::Json;
using devbackend::textAt;
namespace report_documents = devbackend::report_documents;

namespace {

// These ids must match rows in the demo data: the first is the meeting behind the share token
// "demo-weekly-plan", the second the note behind "demo-week-note". The tests edit a row by its id
// and then open the page by its token, so both have to lead to the same record.
constexpr char kWeeklyMeeting[] = "c1a00001-0000-4000-8000-000000000001";
constexpr char kWeekNote[] = "a0b00001-0000-4000-8000-000000000001";

// Port 0 lets the system pick a free port, so tests can run side by side. The fixed demo day keeps
// the demo data's dates independent of the day the test runs.
DevBackendOptions onFreePort()
{
    DevBackendOptions options;
    options.port = 0;
    options.demoToday = QDate::fromString(QString::fromLatin1(DevBackendLauncher::kSeedDay), Qt::ISODate);
    return options;
}

// Builds the request that dispatch takes directly; the host is there only to make a complete URL,
// and nothing connects to it. No key or bearer header is set, so a page fetched this way has to
// open for a caller who has only the link.
HttpRequest get(const QString &pathAndQuery)
{
    HttpRequest r;
    r.method = "GET";
    r.url = QUrl(u"http://127.0.0.1"_s + pathAndQuery);
    r.path = r.url.path(QUrl::FullyDecoded);
    // The query goes in still encoded: decoded first, a "%26" inside a value would turn into "&"
    // and split that value in two.
    r.queryItems = HttpRequest::decodeQuery(r.url.query(QUrl::FullyEncoded).toLatin1());
    return r;
}

// The page a share link's token opens, as a browser gets it.
QString sharePage(DevBackend &backend, const char *token, int *status = nullptr)
{
    // The token is joined to the query unescaped, so it has to be plain ASCII with no character
    // that means something in a URL.
    const auto answer = backend.dispatch(get(u"/functions/v1/cloud-share-page?t="_s + QLatin1String(token)));
    if (status)
        *status = answer.status;
    return QString::fromUtf8(answer.body);
}

} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data. The tests
// share no members: one that needs a backend starts its own, so rows edited in one never show in
// another.
class TestDevBackendDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reportDrawsItsTemplate_data();
    void reportDrawsItsTemplate();
    void sharePageShowsTheSummaryAsTheAppReadsIt();
    void noteSharePageFollowsItsScope_data();
    void noteSharePageFollowsItsScope();
    void checkoutTrustNoteNamesTheAuthority_data();
    void checkoutTrustNoteNamesTheAuthority();
};

// The colours are written without an alpha byte, and the Word checks depend on that: 0x3b7ddd
// prints as six hex digits, while 0xff3b7ddd would print as eight and match no fill.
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
    // Two sections, so two cards are expected in the Word document below; adding a section here
    // changes that count.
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
    // The banner must start in the top eighth of the page: on a page 800 rows high, above row 100.
    QVERIFY2(top.start < page.height() / 8, qPrintable(u"the banner starts at row %1"_s.arg(top.start)));
    QVERIFY2(cards.length >= 10, qPrintable(u"card rows: %1"_s.arg(cards.length)));
    // start + length is the first row below the banner, and the card must begin later still. A
    // banner of 60 rows from row 0 needs a card at row 61 or below, so at least one row separates
    // them.
    QVERIFY(cards.start > top.start + top.length);

    // The Word document in the same colours: the banner's cell, each section's card and its heading.
    const QString hex = u"%1"_s.arg(banner, 6, 16, QLatin1Char('0')).toUpper();
    const QString cardHex = u"%1"_s.arg(card, 6, 16, QLatin1Char('0')).toUpper();
    // The bytes are searched as text, which finds the mark-up only where it stands uncompressed.
    const QString word = QString::fromUtf8(report_documents::docx(u"신제품 출시 준비"_s, templateId, sections));
    QVERIFY2(word.contains(u"w:fill=\"%1\""_s.arg(hex)), "the banner's fill");
    QCOMPARE(word.count(u"w:fill=\"%1\""_s.arg(cardHex)), 2);
    // Colour and text are matched as one string, so the colour has to belong to the very run that
    // holds the heading, not merely occur somewhere in the document.
    QVERIFY2(word.contains(u"<w:color w:val=\"%1\"/></w:rPr><w:t xml:space=\"preserve\">결정 사항"_s.arg(hex)),
             "a section's heading in the banner's colour");
}

// The summary's mark-up is read as the app reads it, and anything in it that looks like HTML stays text.
void TestDevBackendDocuments::sharePageShowsTheSummaryAsTheAppReadsIt()
{
    DevBackend backend(onFreePort());
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    // The pointer leads into the running backend's own state, so the blocks written through it are
    // what the next page is drawn from.
    Json *ai = devbackend::CloudRecordings::activeAiRow(backend.state(), QString::fromLatin1(kWeeklyMeeting));
    QVERIFY(ai);
    (*ai)["result"]["summaryBlocks"] = Json::array(
        {Json{{"title", "회의 요약"},
              {"text", "## 안건\n**@박지민:**\n- [x] 시안 **공유**\n- [ ] 일정 `정리`\n- 출시일 *확정*\n"
                       "<script>alert(1)</script> & \"따옴표\""}},
         Json{{"title", "키워드"}, {"text", "#출시, 사전 예약 · <b>보도</b>"}}});

    int status = 0;
    const QString page = sharePage(backend, "demo-weekly-plan", &status);
    QCOMPARE(status, 200);
    // The keyword line is split at the comma and at the middle dot, giving three tags. Each shows
    // one "#", whether the user typed it (출시) or not (사전 예약). The mention is matched from ">" on,
    // which leaves the paragraph's attributes open but requires the asterisks and the colon to be
    // gone.
    for (const QString &shown : {u"<h2>회의 요약</h2>"_s, u"<h3>안건</h3>"_s, u">@박지민</p>"_s, u"☑ 시안 공유"_s,
                                 u"☐ 일정 정리"_s, u"• 출시일 확정"_s,
                                 u"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;따옴표&quot;"_s, u"#출시</span>"_s,
                                 u"#사전 예약</span>"_s, u"#&lt;b&gt;보도&lt;/b&gt;</span>"_s})
        QVERIFY2(page.contains(shown), qPrintable(shown + u" not in "_s + page));
    // None of the marks is left in the summary, and no tag of the user's own reaches the page.
    const QString summary = page.section(u"<h1>"_s, 1).section(u"<h2>전사</h2>"_s, 0, 0);
    // "<script" has no closing bracket, so a tag with attributes would be caught too; the escaped
    // "&lt;script&gt;" does not contain it.
    for (const QString &mark : {u"##"_s, u"**"_s, u"[x]"_s, u"[ ]"_s, u"`"_s, u"<script"_s, u"<b>"_s})
        QVERIFY2(!summary.contains(mark), qPrintable(mark + u" in "_s + summary));
}

void TestDevBackendDocuments::noteSharePageFollowsItsScope_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("whole");  // the decisions, to-dos, risks, keywords and mind map shown too
    QTest::newRow("요약만: the summary and key points alone") << u"summary"_s << false;
    QTest::newRow("전사+요약: a note has no transcript, so the whole note") << u"transcript_summary"_s << true;
    QTest::newRow("전체: the whole note") << u"full"_s << true;
}

// The summary and one key point must show under every scope; only the remaining parts depend on
// the row.
void TestDevBackendDocuments::noteSharePageFollowsItsScope()
{
    QFETCH(QString, scope);
    QFETCH(bool, whole);
    DevBackend backend(onFreePort());
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    // The scope is changed on the link already in the state, found by the note it shares, so the
    // token stays the same and only what it allows differs between rows.
    Json *link = backend.state().findRow(QLatin1String(devbackend::CloudRecordings::kLinks),
                                         [](const Json &row) { return textAt(row, "source_id") == QLatin1String(kWeekNote); });
    QVERIFY(link);
    (*link)["share_scope"] = scope.toStdString();

    int status = 0;
    const QString page = sharePage(backend, "demo-week-note", &status);
    QCOMPARE(status, 200);
    QVERIFY(page.contains(u"1월 15일 신제품 출시를 위한 보도 자료"_s));  // the summary
    QVERIFY(page.contains(u"<li>출시일 1월 15일 확정</li>"_s));       // a key point
    // Comparing with `whole` checks both directions in one loop: a part missing from the whole
    // note fails, and so does a single part that slips into the summary-only page.
    for (const QString &part : {u"다음 업데이트는 요약 품질 개선에 집중"_s, u"박지민 · 디자인 시안 공유 · 목요일"_s,
                                u"보도 자료 검토 시간이 부족할 수 있습니다"_s, u"<li>사전 예약</li>"_s,
                                u"출시 준비: 1월 15일, 사전 예약, 무료 배송"_s})
        QVERIFY2(page.contains(part) == whole, qPrintable(part));
}

// In the expected texts %1 stands for the folder of the TLS set, which is known only once the test
// has made it.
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
        // The probe lives only in this block: its destructor frees the port before the backend
        // starts and listens on it.
        QTcpServer probe;  // a free port for the checkout pages, which take no "any port"
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        options.checkoutPort = probe.serverPort();
    }
    options.checkoutCertificate = tls.filePath(u"server.pem"_s);
    options.checkoutKey = tls.filePath(u"server.key"_s);
    // Left unset for the row without an authority, so the backend has to take the issuer's name
    // from elsewhere than a given file.
    if (!authority.isEmpty())
        options.checkoutAuthority = tls.filePath(authority);
    DevBackend backend(options);
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    const QString notes = backend.startNotes().join(QLatin1Char('\n'));
    // The row without an authority has no %1 in its text, so arg leaves that text unchanged.
    QVERIFY2(notes.contains(said.arg(tls.path())), qPrintable(notes));
    // Holds for every row: whichever authority is given, the notes must not tell anyone to import
    // the server's own certificate.
    QVERIFY2(!notes.contains(u"import %1/server.pem"_s.arg(tls.path())), qPrintable(notes));
}

// Unlike a guiless main, this one provides a GUI application object when Qt Gui is linked, which
// Qt needs for fonts and text drawing.
QTEST_MAIN(TestDevBackendDocuments)
#include "TestDevBackendDocuments.moc"
