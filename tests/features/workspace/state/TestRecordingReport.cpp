/*
 * Presses save and share on the report of a RecordingDetailState and follows what goes out: the
 * snapshot sent for rendering, the messages told and the share requests handed on. A save takes
 * the pane's result, or fetches one if there is none, asks for a format in a dialog, exports and
 * then remembers the choice; the tests stop that chain at each of these points. The fake services
 * hold the calls, the manual clock runs the fetch limit, and messages and shares are collected in
 * lists. Some helpers check the static parts (contents, length, error text) without opening a
 * pane.
 */
#include "FakeRecordingDetailServices.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/presentation/state/RecordingDetailDialogs.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/RecordingReport.h"
#include "features/workspace/report/DesktopReportError.h"
#include "services/backend/BackendError.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;
using Contents = RecordingReport::Contents;

namespace {

// The headline of a failed report; the two sentences below are its texts. kNothing is reserved for
// an answer that really held no results, kGeneral covers failures whose own wording isn't fit to
// be shown.
const QString kFailedTitle = u"보고서를 저장하지 못했습니다."_s;
const QString kNothing = u"아직 이 녹음의 전사·요약·마인드맵 결과가 없습니다."_s;
const QString kGeneral = u"보고서를 만들지 못했습니다. 잠시 후 다시 시도해 주세요."_s;

// The counters match result() below: two lines and one summary. With ai off the recording claims
// no result, so nothing is fetched for it.
DesktopCloudRecording recording(const QString &id, bool ai = true)
{
    const DesktopCloudRecording r = DesktopCloudRecording::fromRow(Json{{"id", id.toStdString()},
                                                                       {"file_name", "주간 회의.mp3"},
                                                                       {"size_bytes", 1536},
                                                                       {"recorded_at", "2025-03-07T09:05:00"},
                                                                       {"uploaded_at", "2025-03-07T10:00:00"}});
    return ai ? r.copyWithAiResult(Json{{"transcript_count", 2}, {"summary_count", 1}}) : r;
}

// Here, lines may have an end time, because the length of a report is taken from the last one.
DesktopAiTranscriptSegment line(const char *speaker, const char *text, std::chrono::milliseconds start,
                                std::optional<std::chrono::milliseconds> end = std::nullopt)
{
    return DesktopAiTranscriptSegment(QString::fromUtf8(speaker), QString::fromUtf8(text), start, end);
}

// The last line ends at 9,500 ms, which makes a report of 9 seconds. The speakers are raw ids, so
// a local name that slipped into a snapshot would show.
DesktopCloudAiResult result(const char *firstLine)
{
    return DesktopCloudAiResult({line("spk_0", firstLine, 0ms, 4'000ms), line("spk_1", "둘째 줄", 5'000ms, 9'500ms)},
                                {DesktopAiSummaryBlock(u"결정 사항"_s, u"- 출시일 확정"_s)}, std::nullopt, std::nullopt, {});
}

// JSON as its text, so a failed comparison prints both.
QString text(const Json &value)
{
    return QString::fromStdString(value.dump());
}

QString firstLine(const std::optional<DesktopCloudAiResult> &r)
{
    return r && !r->transcriptSegments().isEmpty() ? r->transcriptSegments().front().text() : QString();
}

// What the user picked in the report dialog. The format decides the way out: "web" renders bytes
// for the share composer, "pdf" and "docx" write a file.
DesktopReportChoice choice(const char *format)
{
    DesktopReportChoice c;
    c.templateId = u"meeting"_s;
    c.templateName = u"회의록"_s;
    c.format = QString::fromLatin1(format);
    c.options.showTimestamp = false;
    return c;
}

// The pane's messages as told, "title|text" each.
class FakeMessages : public RecordingDetailDialogs
{
public:
    QStringList told;
    // Finishes without waiting, so a message is in the list as soon as the report has told it and
    // a test needn't close a dialog.
    QCoro::Task<> tell(QString title, QString text) override
    {
        told << title + u'|' + text;
        co_return;
    }
};

} // namespace

// The report and the share of the recording a pane shows, over held-open services: what goes into a report, the
// dialog's flags, the two ways out (a file on the Desktop, a PDF for the share composer), the failures as the user
// reads them, and the report's own fetch of the AI result beside the pane's load.
class TestRecordingReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void contents_data();
    void contents();
    void reportLength_data();
    void reportLength();
    void snapshotCarriesTheServerLinesAndTheSummaryOverride();
    void errorText_data();
    void errorText();
    void desktopFile();
    void webShareWritesNoFile();
    void nothingToReportNeverReachesTheServer();
    void dialogClosedWithoutAChoice();
    void exportFailures_data();
    void exportFailures();
    void reportFetchBesideThePaneLoad_data();
    void reportFetchBesideThePaneLoad();
    void reportFetchOutcomes_data();
    void reportFetchOutcomes();
    void switchDuringTheReportFetch();
    void leavingDuringTheExport_data();
    void leavingDuringTheExport();
    void shareHandsTheRecordingOn();

private:
    /// Opens the state on r with every load settled.
    void openSettled(const DesktopCloudRecording &r);
    void save();

    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::shared_ptr<FakeMessages> m_messages;
    std::unique_ptr<RecordingDetailState> m_state;
    // Filled by the callback that init() hangs on the report, in the order the requests come.
    QList<DesktopShareRequest> m_shared;
};

// The report belongs to the state, so its dialogs and its share callback must be set again for
// each new state. The test object itself lives through all rows, which is why the collected
// requests are cleared here.
void TestRecordingReport::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    m_fake->answers.aiResults = {{u"a"_s, result("가")}, {u"b"_s, result("나")}};
    m_messages = std::make_shared<FakeMessages>();
    m_state = std::make_unique<RecordingDetailState>(m_fake);
    m_state->report()->setDialogs(m_messages);
    m_state->report()->setOnShare([this](DesktopShareRequest r) { m_shared << r; });
    m_shared.clear();
}

// The state goes first: its report holds a callback that writes into this object, and its pending
// calls live in the fake.
void TestRecordingReport::cleanup()
{
    m_state.reset();
    FakeRecordingDetailServices::pump();
    m_fake.reset();
    m_clockScope.reset();
}

void TestRecordingReport::openSettled(const DesktopCloudRecording &r)
{
    m_state->open(r);
    m_fake->answerEverything();
}

// Presses the button and lets queued work run, so the report has reached its first real wait, or
// its end, when this returns.
void TestRecordingReport::save()
{
    m_state->report()->save();
    FakeRecordingDetailServices::pump();
}

// The flags are listed as summary, mind map, transcript. A picture or a structure alone makes a
// mind map; a picture of nothing but white space doesn't count.
void TestRecordingReport::contents_data()
{
    QTest::addColumn<std::optional<DesktopCloudAiResult>>("result");
    QTest::addColumn<Contents>("expected");
    const QList<DesktopAiTranscriptSegment> lines{line("spk_0", "안녕하세요", 0ms)};
    const QList<DesktopAiSummaryBlock> blocks{DesktopAiSummaryBlock(u"요약"_s, u"본문"_s)};
    QTest::newRow("no result offers nothing") << std::optional<DesktopCloudAiResult>() << Contents{};
    QTest::newRow("an empty result offers nothing")
        << std::optional(DesktopCloudAiResult({}, {}, std::nullopt, std::nullopt, {})) << Contents{};
    QTest::newRow("a picture alone is a mind map")
        << std::optional(DesktopCloudAiResult({}, {}, u" iVBORw0KGgo= "_s, std::nullopt, {})) << Contents{false, true, false};
    QTest::newRow("a blank picture is no mind map")
        << std::optional(DesktopCloudAiResult({}, {}, u"  \n "_s, std::nullopt, {})) << Contents{};
    QTest::newRow("a structure without a picture is a mind map")
        << std::optional(DesktopCloudAiResult({}, {}, std::nullopt, Json{{"root", "회의"}}, {}))
        << Contents{false, true, false};
    QTest::newRow("summary and transcript")
        << std::optional(DesktopCloudAiResult(lines, blocks, std::nullopt, std::nullopt, {})) << Contents{true, false, true};
}

// Turned into lists of bools so that one comparison covers all three flags.
void TestRecordingReport::contents()
{
    QFETCH(std::optional<DesktopCloudAiResult>, result);
    QFETCH(Contents, expected);
    const Contents got = RecordingReport::contentsOf(result);
    QCOMPARE((QList<bool>{got.hasSummary, got.hasMindmap, got.hasTranscript}),
             (QList<bool>{expected.hasSummary, expected.hasMindmap, expected.hasTranscript}));
}

// The length comes from the last line, in whole seconds: 125,999 ms gives 125, not 126.
void TestRecordingReport::reportLength_data()
{
    QTest::addColumn<QList<DesktopAiTranscriptSegment>>("lines");
    QTest::addColumn<int>("seconds");
    QTest::newRow("no lines") << QList<DesktopAiTranscriptSegment>() << 0;
    QTest::newRow("the last end cut, not rounded")
        << QList{line("spk_0", "가", 0ms, 1'000ms), line("spk_0", "나", 60'000ms, 125'999ms)} << 125;
    // The earlier line ends at 200,000 ms, yet the length is 83: it's the last line that counts,
    // not the latest end. Having no end itself, it gives its start, 83,456 ms.
    QTest::newRow("a last line without end counts by its start")
        << QList{line("spk_0", "가", 0ms, 200'000ms), line("spk_0", "나", 83'456ms)} << 83;
}

// Reads the length out of a real snapshot, so the number tested is the one that gets sent.
void TestRecordingReport::reportLength()
{
    QFETCH(QList<DesktopAiTranscriptSegment>, lines);
    QFETCH(int, seconds);
    const Json snapshot = RecordingReport::snapshotOf(
        recording(u"a"_s), DesktopCloudAiResult(lines, {}, std::nullopt, std::nullopt, {}));
    QCOMPARE(snapshot.at("durationSeconds").get<int>(), seconds);
    if (!lines.isEmpty())
        // An open end is sent as the start, never left out.
        QCOMPARE(snapshot.at("transcript").back().at("endMs").get<qint64>(),
                 lines.last().end().value_or(lines.last().start()).count());
}

// Gives a recording every kind of local correction and a mind map structure from the server, saves
// a PDF and takes the snapshot apart. It shows the mix: lines and speakers from the server,
// summary and picture from the override.
void TestRecordingReport::snapshotCarriesTheServerLinesAndTheSummaryOverride()
{
    // Edited lines and speaker names stay local; a regenerated summary and its picture go in.
    m_fake->stores.lines[u"a"_s] = {line("spk_0", "고친 줄", 0ms, 4'000ms)};
    m_fake->stores.names[u"a"_s] = {{u"spk_0"_s, u"김하늘"_s}};
    m_fake->stores.summaries[u"a"_s] =
        DesktopSummaryOverride{{DesktopAiSummaryBlock(u"새 요약"_s, u"- 다시 만든 줄"_s)}, u"  cGljdHVyZQ==\n"_s};
    m_fake->answers.aiResults.insert(u"a"_s, result("가").copyWithMindmap(Json{{"root", "회의"}}));
    openSettled(recording(u"a"_s));
    QCOMPARE(m_state->linesInEffect().front().text(), u"고친 줄"_s);

    // Switched on after the opening has settled. From here on the fake answers by itself, so a
    // single save() runs to its end.
    m_fake->autoAnswer = true;
    m_fake->report.choice = choice("pdf");
    save();
    QCOMPARE(m_fake->snapshots.size(), 1);
    const Json &s = m_fake->snapshots.front();
    QStringList keys;
    for (const auto &item : s.items())
        keys << QString::fromStdString(item.key());
    // Compared as a list, so an added, missing or moved field fails as well as a renamed one.
    QCOMPARE(keys, (QStringList{u"fileName"_s, u"downloadName"_s, u"durationSeconds"_s, u"summary"_s, u"transcript"_s,
                                u"mindmap"_s, u"mindmapPngBase64"_s}));
    QCOMPARE(text(s.at("fileName")), text(Json("주간 회의")));
    QCOMPARE(text(s.at("downloadName")), text(Json("주간 회의")));
    // The last line ends at 9,500 ms, cut to whole seconds.
    QCOMPARE(text(s.at("durationSeconds")), text(Json(9)));
    QCOMPARE(text(s.at("summary")), text(Json::parse(R"([{"title":"새 요약","text":"- 다시 만든 줄"}])")));
    QCOMPARE(text(s.at("transcript")), text(Json::parse(R"([{"speaker":"spk_0","text":"가","startMs":0,"endMs":4000},
                                                 {"speaker":"spk_1","text":"둘째 줄","startMs":5000,"endMs":9500}])")));
    QCOMPARE(text(s.at("mindmap")), text(Json::parse(R"({"root":"회의"})")));
    // The stored picture had blanks in front and a line break behind; it's sent without them.
    QCOMPARE(text(s.at("mindmapPngBase64")), text(Json("cGljdHVyZQ==")));
    // The dialog was offered what the effective result has.
    QCOMPARE(m_fake->reportDialogs.size(), 1);
    const auto &ask = m_fake->reportDialogs.front();
    QCOMPARE((QList<bool>{ask.hasMindmap, ask.hasSummary, ask.hasTranscript}), (QList<bool>{true, true, true}));
    QCOMPARE(ask.title, u"주간 회의"_s);
}

// The limit is 120 UTF-16 units, and a text of just that length still passes. A text that is empty
// once the prefix and the blanks are gone is replaced by the general sentence.
void TestRecordingReport::errorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the server's error text") << u"서버 오류 (502)"_s << u"서버 오류 (502)"_s;
    QTest::newRow("\"Exception: \" taken off and trimmed") << u"Exception:  요청이 너무 큽니다 "_s << u"요청이 너무 큽니다"_s;
    // The prefix is removed once, not repeatedly, so what a message says after it stays as
    // written.
    QTest::newRow("only the first \"Exception: \"") << u"Exception: Exception: 둘"_s << u"Exception: 둘"_s;
    QTest::newRow("empty") << QString() << kGeneral;
    QTest::newRow("nothing but the prefix") << u"Exception:   "_s << kGeneral;
    QTest::newRow("120 units as they are") << QString(120, u'가') << QString(120, u'가');
    QTest::newRow("121 units are too long") << QString(121, u'가') << kGeneral;
}

void TestRecordingReport::errorText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(RecordingReport::errorText(message), shown);
}

// Follows a file report call by call: dialog, export, remembering the format, message. The saving
// flag is up from the choice to the end of that chain.
void TestRecordingReport::desktopFile()
{
    openSettled(recording(u"a"_s));
    save();
    QVERIFY(m_fake->next(u"reportDialog"_s));
    m_fake->next(u"reportDialog"_s)->answer(std::optional(choice("docx")));
    QVERIFY(m_state->savingReport());
    QVERIFY(m_fake->next(u"exportDesktop"_s));
    // One report at a time: the button does nothing meanwhile.
    save();
    // The second press came while the export was waiting, and the count is still 1: it was
    // dropped, not queued for later.
    QCOMPARE(m_fake->count(u"reportDialog"_s), 1);
    m_fake->next(u"exportDesktop"_s)->answer(u"/home/user/Desktop/주간 회의.docx"_s);
    QVERIFY(m_fake->next(u"remember"_s));
    QCOMPARE(m_fake->next(u"remember"_s)->argument, u"docx"_s);
    m_fake->next(u"remember"_s)->answer();
    QVERIFY(!m_state->savingReport());
    QCOMPARE(m_messages->told, QStringList{u"PDF를 저장했습니다.|/home/user/Desktop/주간 회의.docx"_s});
    // The file path neither renders bytes nor reaches the share composer; the two ways out exclude
    // each other.
    QCOMPARE(m_fake->count(u"exportBytes"_s), 0);
    QVERIFY(m_shared.isEmpty());
}

// The counterpart of the file path: the rendered bytes go to the share composer with the template
// and options chosen, nothing is written to the Desktop and no message is told.
void TestRecordingReport::webShareWritesNoFile()
{
    openSettled(recording(u"a"_s));
    m_fake->autoAnswer = true;
    m_fake->report.choice = choice("web");
    // The size of 11 is given because the data is binary. The last two bytes, 0x01 and 0xff,
    // aren't plain text and would be damaged if the PDF passed through a string conversion on its
    // way to Base64.
    m_fake->report.rendered = {QByteArray("%PDF-1.7\n\x01\xff", 11), u"주간 회의.pdf"_s};
    save();
    QCOMPARE(m_fake->count(u"exportDesktop"_s), 0);
    QCOMPARE(m_fake->count(u"exportBytes"_s), 1);
    QCOMPARE(m_fake->count(u"remember"_s), 1);
    QVERIFY(m_messages->told.isEmpty());
    QVERIFY(!m_state->savingReport());
    QCOMPARE(m_shared.size(), 1);
    const DesktopShareRequest &r = m_shared.front();
    QCOMPARE(r.sourceId(), u"a"_s);
    QCOMPARE(r.subtitle(), u"2025.03.07 09:05 · 2KB · AI 완료"_s);
    QCOMPARE(r.reportPdfBase64(), std::optional(QString::fromLatin1(QByteArray("%PDF-1.7\n\x01\xff", 11).toBase64())));
    QCOMPARE(r.reportFileName(), std::optional(u"주간 회의.pdf"_s));
    QCOMPARE(r.reportTemplateId(), std::optional(u"meeting"_s));
    QCOMPARE(r.reportTemplateName(), std::optional(u"회의록"_s));
    QVERIFY(r.reportOptions());
    // The options are compared as JSON text with those of an equal choice, so the whole set has to
    // arrive unchanged.
    QCOMPARE(text(*r.reportOptions()), text(choice("web").options.toJson()));
    QVERIFY(r.isReport());
}

// Both recordings are settled before the save, so the report can tell from what the pane knows
// that there is nothing to send. It says so without a dialog and without another fetch.
void TestRecordingReport::nothingToReportNeverReachesTheServer()
{
    // A recording whose result has nothing, and one without a result at all (nothing is fetched for it).
    m_fake->answers.aiResults.insert(u"a"_s, DesktopCloudAiResult({}, {}, u" "_s, std::nullopt, {}));
    for (const DesktopCloudRecording &r : {recording(u"a"_s), recording(u"n"_s, false)}) {
        m_messages->told.clear();
        openSettled(r);
        // In the second round the state is already open on the first recording; setting r makes
        // sure it's the one shown.
        m_state->setRecording(r);
        m_fake->answerEverything();
        // Taken after the loads have settled, so a difference later could only come from the save.
        const int fetches = m_fake->count(u"aiResult"_s);
        save();
        QCOMPARE(m_fake->count(u"aiResult"_s), fetches);
        QCOMPARE(m_messages->told, QStringList{kFailedTitle + u'|' + kNothing});
        QCOMPARE(m_fake->count(u"reportDialog"_s), 0);
        QCOMPARE(m_fake->snapshots.size(), 0);
        QVERIFY(!m_state->savingReport());
    }
}

// No choice is set in the fake, so the dialog is answered without one. Cancelling isn't an error:
// nothing is rendered, remembered or told, and the button works again at once.
void TestRecordingReport::dialogClosedWithoutAChoice()
{
    openSettled(recording(u"a"_s));
    m_fake->autoAnswer = true;
    save();
    QCOMPARE(m_fake->count(u"reportDialog"_s), 1);
    QCOMPARE(m_fake->snapshots.size(), 0);
    QCOMPARE(m_fake->count(u"remember"_s), 0);
    QVERIFY(m_messages->told.isEmpty());
    // The next press asks again.
    save();
    QCOMPARE(m_fake->count(u"reportDialog"_s), 2);
}

// The type of the exception decides what is read out. A DesktopReportError carries a sentence
// meant for the user and goes through errorText(); a BackendError or anything else becomes the
// general sentence, whatever its text.
void TestRecordingReport::exportFailures_data()
{
    QTest::addColumn<bool>("web");
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("shown");
    const auto network = std::make_exception_ptr(
        BackendError(BackendError::Kind::Network, BackendError::Area::Rest, u"Connection refused"_s));
    const auto timedOut = std::make_exception_ptr(
        BackendError(BackendError::Kind::Timeout, BackendError::Area::Rest, u"timed out"_s));
    QTest::newRow("the service's own sentence")
        << false << std::make_exception_ptr(DesktopReportError(u"서버 오류 (500)"_s)) << u"서버 오류 (500)"_s;
    QTest::newRow("the web path's refusal")
        << true << std::make_exception_ptr(DesktopReportError(u"Exception: HTTPS 가 아닌 서버 요청은 차단됩니다."_s))
        << u"HTTPS 가 아닌 서버 요청은 차단됩니다."_s;
    // The right type alone isn't enough: at 121 units the text is over the limit of 120 and is
    // replaced.
    QTest::newRow("a refusal too long to read")
        << false << std::make_exception_ptr(DesktopReportError(QString(121, u'가'))) << kGeneral;
    QTest::newRow("a network failure is not the user's English") << false << network << kGeneral;
    QTest::newRow("the export's time-out") << true << timedOut << kGeneral;
    QTest::newRow("anything else") << false << std::make_exception_ptr(std::runtime_error("boom")) << kGeneral;
}

// Fails the export on either way out and expects the same ending: one message, the saving flag
// down, nothing shared and the format not remembered.
void TestRecordingReport::exportFailures()
{
    QFETCH(bool, web);
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, shown);
    openSettled(recording(u"a"_s));
    save();
    m_fake->next(u"reportDialog"_s)->answer(std::optional(choice(web ? "web" : "pdf")));
    const auto exporting = m_fake->next(web ? u"exportBytes"_s : u"exportDesktop"_s);
    QVERIFY(exporting);
    // Fails with the exception object itself, so the report sees its real type and not just a
    // text.
    exporting->failWith(failure);
    QCOMPARE(m_messages->told, QStringList{kFailedTitle + u'|' + shown});
    QVERIFY(!m_state->savingReport());
    QVERIFY(m_shared.isEmpty());
    QCOMPARE(m_fake->count(u"remember"_s), 0);
}

// The expectations describe the moment when one of the two fetches is over and the other still
// runs. An empty text means that the pane shows no result yet.
void TestRecordingReport::reportFetchBesideThePaneLoad_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("shownWhileTheOtherRuns");
    QTest::addColumn<bool>("spinnerWhileTheOtherRuns");
    QTest::addColumn<int>("dialogs");
    // The pane's own load is held open throughout the first row: the report gives up after 5 s, and the spinner
    // of the pane's load stays.
    QTest::newRow("the report's fetch times out") << u"timeout"_s << QString() << true << 0;
    QTest::newRow("the pane's load lands first, the report's later") << u"pane"_s << u"가"_s << true << 0;
    QTest::newRow("the report's fetch lands first") << u"report"_s << u"다"_s << true << 1;
}

// Saves while the pane's own load is still out, so two fetches of the same recording run at once.
// They must not cancel each other, and the spinner has to stay until both have ended.
void TestRecordingReport::reportFetchBesideThePaneLoad()
{
    QFETCH(QString, order);
    QFETCH(QString, shownWhileTheOtherRuns);
    QFETCH(bool, spinnerWhileTheOtherRuns);
    QFETCH(int, dialogs);
    m_state->open(recording(u"a"_s));
    QVERIFY(m_state->loadingAi());
    save();
    // The pane's load was sent at opening and the report's by the save, so they stand in that
    // order.
    const auto held = m_fake->pending(u"aiResult"_s);
    QCOMPARE(held.size(), std::size_t(2));
    const auto pane = held[0];
    const auto report = held[1];

    if (order == u"timeout") {
        // One millisecond before the limit nothing has been told; the next step reaches it.
        m_clock.advance(RecordingReport::kFetchLimit - 1ms);
        QVERIFY(m_messages->told.isEmpty());
        m_clock.advance(1ms);
        FakeRecordingDetailServices::pump();
        QCOMPARE(m_messages->told, QStringList{kFailedTitle + u'|' + kGeneral});
        // An answer after the limit is nobody's.
        report->answer(std::optional(result("다")));
    } else if (order == u"pane") {
        // With the pane's result in place, the report's later answer goes into the report but
        // doesn't replace what is shown. Both fetches end within this branch, so it makes its own
        // checks and returns.
        pane->answer(std::optional(result("가")));
        QCOMPARE(firstLine(m_state->aiResult()), u"가"_s);
        QVERIFY(m_state->loadingAi());  // the report's fetch is still out
        report->answer(std::optional(result("다")));
        QCOMPARE(firstLine(m_state->aiResult()), u"가"_s);
        QVERIFY(!m_state->loadingAi());
        QCOMPARE(m_fake->count(u"reportDialog"_s), 1);
        return;
    } else {
        // The pane has nothing yet, so the report's result is shown meanwhile and the dialog opens
        // from it, without waiting for the pane's load.
        report->answer(std::optional(result("다")));
        QCOMPARE(m_fake->count(u"reportDialog"_s), 1);
    }
    // Still before the pane's load is answered: what is shown came from the report or is nothing.
    QCOMPARE(firstLine(m_state->aiResult()), shownWhileTheOtherRuns);
    QCOMPARE(m_state->loadingAi(), spinnerWhileTheOtherRuns);
    QCOMPARE(m_fake->count(u"reportDialog"_s), dialogs);
    // The pane's load was never made stale by the report: it applies when it lands.
    pane->answer(std::optional(result("가")));
    QCOMPARE(firstLine(m_state->aiResult()), u"가"_s);
    QVERIFY(!m_state->loadingAi());
    QVERIFY(!m_state->aiError());
}

// "No results" is a statement about the recording and needs an answer to rest on. The three rows
// without a readable answer get the general sentence.
void TestRecordingReport::reportFetchOutcomes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    // Only an answer tells that there are no results; a fetch that could not read them may have missed some.
    QTest::newRow("no result") << u"none"_s << kNothing;
    QTest::newRow("a result with nothing in it") << u"empty"_s << kNothing;
    QTest::newRow("the network failed") << u"network"_s << kGeneral;
    QTest::newRow("the server refused") << u"refused"_s << kGeneral;
    QTest::newRow("no answer within the limit") << u"timeout"_s << kGeneral;
}

// The pane's load has ended without a result although the counters promise one, so the save makes
// a fetch of its own, and that one is settled in the way the row says.
void TestRecordingReport::reportFetchOutcomes()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    // The list says the recording has results; the pane's own load found none.
    m_fake->answers.aiResults.remove(u"a"_s);
    openSettled(recording(u"a"_s));
    QVERIFY(!m_state->aiResult());
    save();
    const auto fetch = m_fake->next(u"aiResult"_s);
    QVERIFY(fetch);
    if (answer == u"none")
        fetch->answer(std::optional<DesktopCloudAiResult>());
    else if (answer == u"empty")
        fetch->answer(std::optional(DesktopCloudAiResult({}, {}, std::nullopt, std::nullopt, {})));
    else if (answer == u"network")
        fetch->failWith(std::make_exception_ptr(
            BackendError(BackendError::Kind::Network, BackendError::Area::Rest, u"Connection refused"_s)));
    else if (answer == u"refused")
        fetch->fail();
    else
        m_clock.advance(RecordingReport::kFetchLimit);
    // The limit is noticed by queued work, so it has to run before the message is looked for. The
    // other outcomes don't mind the extra turn.
    FakeRecordingDetailServices::pump();
    QCOMPARE(m_messages->told, QStringList{kFailedTitle + u'|' + shown});
    QCOMPARE(m_fake->count(u"reportDialog"_s), 0);
    QVERIFY(!m_state->savingReport());
    // Apart from the saving flag, the report itself must be over, or the next press would be
    // ignored.
    QVERIFY(!m_state->report()->isRunning());
}

// The user moves to b while a's report is still fetching. The answer for a then belongs to a
// recording no longer shown, and the report gives up in silence since the user has left it.
void TestRecordingReport::switchDuringTheReportFetch()
{
    openSettled(recording(u"a"_s));
    // A result that came empty: the report fetches it again.
    m_state->setRecording(recording(u"n"_s, false));
    m_fake->answers.aiResults.remove(u"a"_s);
    // Coming back to a reloads it, now without a stored answer, which leaves a recording that
    // claims results and shows none.
    m_state->setRecording(recording(u"a"_s));
    m_fake->answerEverything();
    QVERIFY(!m_state->aiResult());
    save();
    const auto report = m_fake->next(u"aiResult"_s);
    QVERIFY(report);
    QVERIFY(m_state->loadingAi());
    m_state->setRecording(recording(u"b"_s));
    // a's report fetch is still waiting too; the newest call is b's load, as its argument
    // confirms.
    const auto bLoad = m_fake->pending(u"aiResult"_s).back();
    QCOMPARE(bLoad->argument, u"b"_s);
    report->answer(std::optional(result("다")));
    // Nothing of a's lands on b, b's spinner is its own load's, and the report ends without a word.
    QVERIFY(!m_state->aiResult());
    // The end of a's fetch must not clear the spinner, because b's load is still running. It goes
    // down when that load lands.
    QVERIFY(m_state->loadingAi());
    QCOMPARE(m_fake->count(u"reportDialog"_s), 0);
    QVERIFY(m_messages->told.isEmpty());
    bLoad->answer(std::optional(result("나")));
    QCOMPARE(firstLine(m_state->aiResult()), u"나"_s);
    QVERIFY(!m_state->loadingAi());
}

// Switching to another recording lets a report that is already exporting finish, since the user
// asked for it; closing the pane ends it. The file way tells a message and the web way hands on a
// share, so of the two counts at most one is 1.
void TestRecordingReport::leavingDuringTheExport_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("web");
    QTest::addColumn<int>("told");
    QTest::addColumn<int>("shared");
    QTest::newRow("another recording: the file is still told") << false << false << 1 << 0;
    QTest::newRow("another recording: the share still goes") << false << true << 0 << 1;
    QTest::newRow("closed: nothing more") << true << false << 0 << 0;
    QTest::newRow("closed: no share") << true << true << 0 << 0;
}

// Leaves while the export is held and answers it afterwards, so the report has to carry its
// recording along and not ask the pane for the one shown.
void TestRecordingReport::leavingDuringTheExport()
{
    QFETCH(bool, closed);
    QFETCH(bool, web);
    QFETCH(int, told);
    QFETCH(int, shared);
    openSettled(recording(u"a"_s));
    save();
    m_fake->next(u"reportDialog"_s)->answer(std::optional(choice(web ? "web" : "pdf")));
    if (closed) {
        m_state->close();
    } else {
        m_state->setRecording(recording(u"b"_s));
        // Settles all of b's calls but leaves a's export waiting, so b is fully shown when the
        // report comes to its end.
        m_fake->answerEverything({m_fake->next(web ? u"exportBytes"_s : u"exportDesktop"_s)});
    }
    m_fake->answerEverything();
    QCOMPARE(m_messages->told.size(), told);
    QCOMPARE(m_shared.size(), shared);
    // The share is of a, the recording the report was made from, although b is the one on show by
    // now.
    if (shared)
        QCOMPARE(m_shared.front().sourceId(), u"a"_s);
    // The saving flag is not another recording's to reset: it ends with the report.
    if (!closed)
        QVERIFY(!m_state->savingReport());
}

// A plain share goes through the same callback as a report's, straight from the recording: it's
// handed on before share() returns and carries none of the report's fields.
void TestRecordingReport::shareHandsTheRecordingOn()
{
    openSettled(recording(u"a"_s));
    m_state->report()->share();
    QCOMPARE(m_shared.size(), 1);
    const DesktopShareRequest &r = m_shared.front();
    QCOMPARE(r.title(), u"주간 회의"_s);
    QCOMPARE(r.subtitle(), u"2025.03.07 09:05 · 2KB · AI 완료"_s);
    QVERIFY(!r.isReport());
    QVERIFY(!r.reportPdfBase64());
    QVERIFY(!r.reportOptions());
    // Nothing is awaited or fetched for it.
    QCOMPARE(m_fake->count(u"reportDialog"_s), 0);
}

QTEST_MAIN(TestRecordingReport)
#include "TestRecordingReport.moc"
