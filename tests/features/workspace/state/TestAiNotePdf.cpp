/*
 * Checks how an AI note becomes the titled text sections of a PDF, and how those sections come out
 * in a written file. The first tests build a note from JSON and compare titles and bodies
 * directly. The others save through DesktopPdfExportService and read the text and word positions
 * back from the file. The service's font folder and desktop are set through one static call, so a
 * test sets them before saving and clears them once the save has ended.
 */
#include "DevBackendLauncher.h"
#include "FixedZone.h"
#include "PdfText.h"
#include "PrivateDesktop.h"
#include "RunTask.h"
#include "features/workspace/NoteRows.h"
#include "features/workspace/presentation/state/AiNotePdf.h"
#include "features/workspace/presentation/state/AiNotePreview.h"
#include "services/DesktopPdfExportService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the note from JSON in its stored form. Each source goes both into the recordings and into
// the note's id list, so it can be found. A negative sourceCount means as many as given;
// preview(note, {}, 3) counts three sources and lists none.
AiNotePreview preview(json::Json note, std::initializer_list<note_rows::Made> sources = {}, int sourceCount = -1)
{
    QList<DesktopCloudRecording> recordings;
    json::Json stored = json::Json::object();
    stored["id"] = "n";
    stored["note"] = std::move(note);
    stored["sourceRecordingIds"] = json::Json::array();
    for (const note_rows::Made &m : sources) {
        recordings.append(note_rows::recording(m));
        stored["sourceRecordingIds"].push_back(m.id);
    }
    stored["sourceCount"] = sourceCount < 0 ? int(sources.size()) : sourceCount;
    // Midnight UTC is 09:00 in Seoul on the same day, hence the 2026.12.15 in the expected texts.
    stored["createdAt"] = "2026-12-15T00:00:00Z";
    return AiNotePreview::stored(DesktopStoredAiNote::fromJson(stored), recordings);
}

// The first section with that title. A missing one gives a marker text, so it cannot be mistaken
// for a section whose body is empty.
QString bodyOf(const QList<DesktopPdfSection> &sections, const QString &title)
{
    for (const DesktopPdfSection &s : sections)
        if (s.title == title)
            return s.body;
    return u"(no section)"_s;
}

// In document order, so a comparison also catches sections that changed places.
QStringList titles(const QList<DesktopPdfSection> &sections)
{
    QStringList out;
    for (const DesktopPdfSection &s : sections)
        out << s.title;
    return out;
}

// One line of text for what poppler read: its white space folded, so the justified lines compare as written.
QString folded(const QString &text)
{
    return text.simplified();
}

} // namespace

// An AI note's PDF: its sections built from the note, and the file read back with poppler's pdftotext.
class TestAiNotePdf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void actionLines_data();
    void actionLines();
    void sectionsPresentOrEmpty();
    void builtOutlineHasEightLines();
    void everySourceAndEveryBranchListed();
    void seedNoteReadBack();
    void manyToDosEachLineOnce();
    void twoSavesAtOnceGiveTwoFiles();

private:
    // Needs VELMORA_BIN_DIR to point at the built program. If it is unset the path begins at
    // /data, and initTestCase is where that shows.
    [[nodiscard]] QString fontFolder() const
    {
        return qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data/app_assets/assets/fonts");
    }
    void useDesktop(const QTemporaryDir &home);
};

// When a check here fails, Qt Test runs none of the test functions, so a missing font shows up
// once and not as a row of broken PDFs.
void TestAiNotePdf::initTestCase()
{
    fixed_zone::seoul();
    QVERIFY(QFile::exists(fontFolder() + QStringLiteral("/NanumGothic-Regular.ttf")));
}

// Sends saves to the temporary home instead of the user's desktop. The home has to outlive the
// save, and the caller clears the setting afterwards.
void TestAiNotePdf::useDesktop(const QTemporaryDir &home)
{
    DesktopPdfExportService::setEnvironmentForTesting(fontFolder(), private_desktop::environment(home));
}

// The name and the due day each bring their own separator, so leaving one out must leave no trace
// of it in the line.
void TestAiNotePdf::actionLines_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("line");
    QTest::newRow("who and due") << u"박지민"_s << u"목요일"_s << u"- [ ] 시안 공유 (@박지민) · 목요일"_s;
    QTest::newRow("neither: the task alone") << QString() << QString() << u"- [ ] 시안 공유"_s;
    QTest::newRow("a due without a who has no empty (@)") << QString() << u"목요일"_s << u"- [ ] 시안 공유 · 목요일"_s;
    QTest::newRow("a who without a due has no dangling ·") << u"박지민"_s << QString() << u"- [ ] 시안 공유 (@박지민)"_s;
}

void TestAiNotePdf::actionLines()
{
    QFETCH(QString, who);
    QFETCH(QString, due);
    QFETCH(QString, line);
    QCOMPARE(AiNotePdf::actionLine(DesktopAiNoteAction(who, u"시안 공유"_s, due)), line);
}

// Two notes, one nearly empty and one with every list filled, show which sections depend on
// content and how each body is written.
void TestAiNotePdf::sectionsPresentOrEmpty()
{
    // No key points, decisions, actions, risks, next steps or themes; three sources counted, none listed.
    const AiNotePreview bare = preview({{"title", "빈 노트"}, {"summary", "요약"}}, {}, 3);
    const QList<DesktopPdfSection> sections = AiNotePdf::sections(bare);
    // Themes, decisions and related recordings keep their headings without content. Key points,
    // to-dos, risks and next steps are left out altogether when they are empty.
    QCOMPARE(titles(sections), (QStringList{u"노트 정보"_s, u"종합 요약"_s, u"반복해서 나온 주제"_s, u"결정사항"_s,
                                            u"마인드맵"_s, u"관련 녹음"_s}));
    // The 3 is the note's own count, so it stands even though the related recordings section below
    // has no line.
    QCOMPARE(bodyOf(sections, u"노트 정보"_s), u"제목: 빈 노트\n범위: 녹음 3개 · 2026.12.15 · 종합 정리\n관련 녹음: 3개"_s);
    QCOMPARE(bodyOf(sections, u"결정사항"_s), QString());  // a heading with nothing under it
    QCOMPARE(bodyOf(sections, u"반복해서 나온 주제"_s), QString());
    QCOMPARE(bodyOf(sections, u"관련 녹음"_s), QString());
    QCOMPARE(bodyOf(sections, u"마인드맵"_s), u"빈 노트"_s);  // the centre alone

    // Every to-do unticked, themes without a prefix, lists with one.
    const AiNotePreview full = preview(json::Json::parse(R"({"title":"회의","key_points":["가","나"],"themes":["기획"],
        "action_items":[{"who":"김","task":"정리","due":"금"}],"risks":["늦음"],"next_actions":["공유"]})"));
    const QList<DesktopPdfSection> all = AiNotePdf::sections(full);
    QCOMPARE(bodyOf(all, u"핵심 인사이트"_s), u"- 가\n- 나"_s);
    QCOMPARE(bodyOf(all, u"반복해서 나온 주제"_s), u"기획"_s);
    QCOMPARE(bodyOf(all, u"할 일"_s), u"- [ ] 정리 (@김) · 금"_s);
    QCOMPARE(bodyOf(all, u"리스크"_s), u"- 늦음"_s);
    QCOMPARE(bodyOf(all, u"다음 단계"_s), u"- 공유"_s);
    QCOMPARE(AiNotePdf::fileName(full), u"회의.pdf"_s);
}

void TestAiNotePdf::builtOutlineHasEightLines()
{
    // No mind map of its own: built from two themes and one source.
    const AiNotePreview note = preview(json::Json::parse(R"({"title":"주간","themes":["기획","출시"]})"),
                                       {{"s1", "2026-03-02T09:00:00", true, "20260302090000.m4a"}});
    // Eight lines: the centre, a blank, the themes heading with two items, a blank, the recordings
    // heading with one item. The source shows as its date and time, not as its file name.
    const QStringList lines = AiNotePdf::outline(note.effectiveMindmap()).split(QLatin1Char('\n'));
    QCOMPARE(lines, (QStringList{u"주간"_s, QString(), u"반복 주제"_s, u"- 기획"_s, u"- 출시"_s, QString(), u"관련 녹음"_s,
                                 u"- 2026.03.02 09:00"_s}));
}

// Goes past the limits of a built map, which takes four items to a branch: ten branches with five
// items, and nine sources, must all be written out.
void TestAiNotePdf::everySourceAndEveryBranchListed()
{
    json::Json branches = json::Json::array();
    for (int i = 0; i < 10; ++i)
        branches.push_back({{"title", "가지 " + std::to_string(i)}, {"items", {"a", "b", "c", "d", "e"}}});
    json::Json note = {{"title", "큰 노트"}, {"mindmap", {{"center", "중심"}, {"branches", branches}}}};
    const AiNotePreview big = preview(note, {{"r1", "2026-12-01T09:00:00"}, {"r2", "2026-12-02T09:00:00"},
                                             {"r3", "2026-12-03T09:00:00"}, {"r4", "2026-12-04T09:00:00"},
                                             {"r5", "2026-12-05T09:00:00"}, {"r6", "2026-12-06T09:00:00"},
                                             {"r7", "2026-12-07T09:00:00"}, {"r8", "2026-12-08T09:00:00", false},
                                             {"r9", "2026-12-09T21:40:00"}});
    const QList<DesktopPdfSection> sections = AiNotePdf::sections(big);
    const QStringList sourceLines = bodyOf(sections, u"관련 녹음"_s).split(QLatin1Char('\n'));
    QCOMPARE(sourceLines.size(), 9);
    QCOMPARE(sourceLines.first(), u"r1 · 12.01 09:00 · AI 완료"_s);
    // This source was made without an AI result, so its line ends in the word for audio only.
    QCOMPARE(sourceLines.at(7), u"r8 · 12.08 09:00 · 음성"_s);
    QCOMPARE(sourceLines.last(), u"r9 · 12.09 21:40 · AI 완료"_s);
    const QString outline = bodyOf(sections, u"마인드맵"_s);
    QCOMPARE(outline.count(u"가지 "_s), 10);
    // Ten branches with five items each make 50 item lines. Branch titles carry no dash and are
    // counted on their own above.
    QCOMPARE(outline.count(u"- "_s), 50);
}

// The demo's first note (the week's meeting minutes) written to a private Desktop and read back.
void TestAiNotePdf::seedNoteReadBack()
{
    // Taken from the seed that the development backend starts with, so the check runs on a note
    // with every section filled.
    const DevBackendLauncher::Json seed = DevBackendLauncher::defaultSeed();
    json::Json row;
    // The row goes through text to get from the launcher's JSON type to json::Json. It stays null
    // if no row has this id, which the next check catches.
    for (const auto &r : seed["tables"]["cloud_ai_notes"]["rows"])
        if (r["id"] == "a0b00001-0000-4000-8000-000000000001")
            row = json::Json::parse(r.dump());
    QVERIFY(row.is_object());
    // The table's columns are in snake case, while DesktopStoredAiNote reads the camel case keys
    // of the cloud function's answer.
    json::Json stored = {{"id", row["id"]}, {"note", row["note"]}, {"sourceRecordingIds", row["source_recording_ids"]},
                         {"sourceCount", row["source_count"]}, {"mode", row["mode"]}, {"createdAt", row["created_at"]}};
    const AiNotePreview note = AiNotePreview::stored(DesktopStoredAiNote::fromJson(stored), {});

    QTemporaryDir home;
    useDesktop(home);
    const auto saved = runTask(DesktopPdfExportService::savePdf(AiNotePdf::fileName(note), AiNotePdf::sections(note), note.title()));
    // Cleared before the first check, since a failing check leaves the function at once and would
    // keep the private desktop set for later tests.
    DesktopPdfExportService::setEnvironmentForTesting({}, {});
    QVERIFY2(saved.value, saved.describe().constData());
    QCOMPARE(*saved.value, private_desktop::file(home, u"이번 주 회의록.pdf"_s));

    // Headings and lines are searched in this folded text, so where the PDF breaks a line does not
    // matter.
    const QString flat = folded(pdf_text::spaced(*saved.value));
    QVERIFY(!flat.isEmpty());
    QVERIFY(!pdf_text::text(*saved.value).contains(QChar(0x0001)));  // each space reads as one
    // Set the variable to a path to keep a copy to look at. QFile::copy does not replace a file
    // that already exists there.
    if (qEnvironmentVariableIsSet("NOTE_PDF_KEEP"))
        QFile::copy(*saved.value, qEnvironmentVariable("NOTE_PDF_KEEP"));
    for (const QString &heading : {u"노트 정보"_s, u"종합 요약"_s, u"핵심 인사이트"_s, u"반복해서 나온 주제"_s, u"결정사항"_s,
                                   u"할 일"_s, u"리스크"_s, u"다음 단계"_s, u"마인드맵"_s, u"관련 녹음"_s})
        QVERIFY2(flat.contains(heading), qPrintable(heading + u" not in: "_s + flat));
    QVERIFY2(flat.contains(u"- [ ] 디자인 시안 공유 (@박지민) · 목요일"_s), qPrintable(flat));
    // The three lines of the first section, joined by the folding. The count of 2 comes from the
    // row, as no recordings were passed in.
    QVERIFY(flat.contains(u"제목: 이번 주 회의록 범위: 녹음 2개 · 2026.12.15 · 회의록 관련 녹음: 2개"_s));
    // The outline of its own mind map: each branch's title, then its items.
    QVERIFY(flat.contains(u"기획 회의 - 설문 결과 - 요약 품질 개선"_s));
    QVERIFY(flat.contains(u"출시 준비 - 1월 15일 - 사전 예약 - 무료 배송"_s));
}

// A note long enough for several pages: every to-do is read back once, each page's lines lie inside its text area
// above the footer's band, and every page has its footer.
void TestAiNotePdf::manyToDosEachLineOnce()
{
    json::Json actions = json::Json::array();
    // Numbers are padded to three digits, so that a search for the marker 001 does not also hit
    // 010 or 100.
    for (int i = 1; i <= 150; ++i) {
        // Every twentieth task is long enough to take two lines.
        std::string task = QStringLiteral("항목%1 디자인 시안 공유").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        // Holds for 20, 40 and so on up to 140, which gives seven wrapped tasks spread over the
        // pages.
        if (i % 20 == 0)
            task += " 그리고 고객 설문 결과를 차례로 검토해 다음 주까지 세부 계획을 정리한 뒤 팀 전체에 다시 공유하기";
        actions.push_back({{"who", "박지민"}, {"task", task}, {"due", "목요일"}});
    }
    const AiNotePreview note = preview({{"title", "긴 할 일 목록"}, {"summary", "요약"}, {"action_items", actions}});

    QTemporaryDir home;
    useDesktop(home);
    const auto saved = runTask(DesktopPdfExportService::savePdf(AiNotePdf::fileName(note), AiNotePdf::sections(note), note.title()));
    DesktopPdfExportService::setEnvironmentForTesting({}, {});
    QVERIFY2(saved.value, saved.describe().constData());

    const QString text = pdf_text::text(*saved.value);
    for (int i = 1; i <= 150; ++i) {
        const QString marker = QStringLiteral("항목%1").arg(i, 3, 10, QLatin1Char('0'));
        // Zero would mean a line lost at a page break, two a line drawn on both sides of it.
        QVERIFY2(text.count(marker) == 1, qPrintable(marker + QStringLiteral(" read %1 times").arg(text.count(marker))));
    }

    const QList<QList<pdf_text::Word>> pages = pdf_text::pages(*saved.value);
    QVERIFY(pages.size() >= 3);
    // The height of an A4 page in points. Word boxes are measured from the top, so a larger value
    // lies further down.
    constexpr double kPageHeight = 841.89;
    constexpr double kMargin = 54;
    for (int page = 0; page < pages.size(); ++page) {
        // Only the lower half counts, so the same word in a heading or in the text is not taken
        // for the footer.
        const auto isFooter = [&](const pdf_text::Word &w) {
            return w.box.top() > kPageHeight / 2 && w.text.startsWith(QLatin1String("Velmora"));
        };
        // Starts at the page's end: without a footer it stays 841.89, which is not below 787.89,
        // and the check after the loop fails.
        double footerTop = kPageHeight;
        for (const pdf_text::Word &w : pages[page])
            if (isFooter(w))
                footerTop = qMin(footerTop, w.box.top());
        QVERIFY2(footerTop < kPageHeight - kMargin, qPrintable(QStringLiteral("page %1 has no footer").arg(page + 1)));
        for (const pdf_text::Word &w : pages[page]) {
            // Skips every word level with the footer's first word or below it; the 1 point allows
            // for boxes of slightly different height.
            if (w.box.top() >= footerTop - 1)  // the footer's own words
                continue;
            // The glyphs' boxes are a little shorter than their lines, so a few points of the gap may read as more.
            QVERIFY2(w.box.top() >= kMargin - 1 && w.box.bottom() <= footerTop - 4,
                     qPrintable(QStringLiteral("page %1: %2 at %3..%4, footer at %5").arg(page + 1).arg(w.text)
                                    .arg(w.box.top()).arg(w.box.bottom()).arg(footerTop)));
        }
    }
}

// There is no busy flag: two saves of one note running together each get a file of their own.
void TestAiNotePdf::twoSavesAtOnceGiveTwoFiles()
{
    const AiNotePreview note = preview({{"title", "같은 이름"}, {"summary", "요약"}});
    QTemporaryDir home;
    useDesktop(home);
    // A QCoro task starts running when it is called, so both saves are under way before either one
    // is waited for.
    QCoro::Task<QString> first = DesktopPdfExportService::savePdf(AiNotePdf::fileName(note), AiNotePdf::sections(note), note.title());
    QCoro::Task<QString> second = DesktopPdfExportService::savePdf(AiNotePdf::fileName(note), AiNotePdf::sections(note), note.title());
    const auto a = runTask(std::move(first));
    const auto b = runTask(std::move(second));
    DesktopPdfExportService::setEnvironmentForTesting({}, {});
    QVERIFY(a.value && b.value);
    // Compared as sets, because either save may get the plain name. The other gets the name with 2
    // added.
    QCOMPARE(QSet<QString>({*a.value, *b.value}),
             QSet<QString>({private_desktop::file(home, u"같은 이름.pdf"_s), private_desktop::file(home, u"같은 이름 2.pdf"_s)}));
    QVERIFY(QFile::exists(*a.value) && QFile::exists(*b.value));
}

// Makes a GUI application, which Qt's font and painting classes require, rather than only a core
// one.
QTEST_MAIN(TestAiNotePdf)
#include "TestAiNotePdf.moc"
