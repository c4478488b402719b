/*
 * Drives a real detail pane through fake services and a manual clock, and checks what its
 * transcript, summary and mind map pages show. Each test gets a fresh window from init, chooses a
 * recording through show, which also delivers the fake's pending answers, and then clicks or tabs
 * as a user would. Regenerations and template picks stay open until the test answers them, so the
 * states in between can be inspected. Much of the checking is about identity: which widgets
 * survive a change and which are made again.
 */
#include "AccessibleWalk.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PngBytes.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/AiTabs.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/DesktopMindmapView.h"
#include "features/workspace/presentation/widgets/detail/MindmapBranchCard.h"
#include "features/workspace/presentation/widgets/detail/MindmapForms.h"
#include "features/workspace/presentation/widgets/detail/MindmapImageView.h"
#include "features/workspace/presentation/widgets/detail/MindmapModeToggle.h"
#include "features/workspace/presentation/widgets/detail/MindmapTabView.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/presentation/widgets/detail/RegenerateBar.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/regenerate/RegenerateTexts.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"
#include "features/workspace/state/FakeTranscriptDialogs.h"
#include "widgets/ActionButton.h"
#include "widgets/DesignCanvas.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/ZoomPanView.h"

#include <QScrollArea>
#include <QScrollBar>

#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;

namespace {

// With ai false the row carries no result counts, which stands for a recording that has no AI
// result. The counts are separate from the result itself, which the fake services answer by
// recording id.
DesktopCloudRecording recording(const char *id, bool ai = true)
{
    const DesktopCloudRecording r = DesktopCloudRecording::fromRow(Json{{"id", id},
                                                                       {"file_name", "주간 회의.mp3"},
                                                                       {"size_bytes", 1536},
                                                                       {"recorded_at", "2025-03-07T09:05:00"},
                                                                       {"uploaded_at", "2025-03-07T10:00:00"}});
    return ai ? r.copyWithAiResult(Json{{"transcript_count", 2}, {"summary_count", 1}}) : r;
}

// The second line has no end time on purpose: the regenerate request has to fill one in, and
// pickedTemplateGoesWithTheRun checks what it sends.
QList<DesktopAiTranscriptSegment> twoLines()
{
    return {DesktopAiTranscriptSegment(u"화자1"_s, u"안녕하세요."_s, 0ms, 4'000ms),
            DesktopAiTranscriptSegment(u"화자2"_s, u"회의를 시작하죠."_s, 4'000ms, std::nullopt)};
}

QList<DesktopAiSummaryBlock> twoBlocks()
{
    return {DesktopAiSummaryBlock(u"개요"_s, u"일정을 정했습니다."_s),
            DesktopAiSummaryBlock(u"결정 사항"_s, u"- 출시는 화요일"_s)};
}

// The baseline for the bar tests: something to regenerate from, nothing running, no template
// picked and no notice. Rows copy it and change the fields they are about.
RegenerateBar::Inputs idle()
{
    return {.canRegenerate = true,
            .running = false,
            .progress = 0,
            .regenerate = []() {},
            .cancel = []() {},
            .templateLabel = u"기본"_s,
            .templatePicked = false,
            .pickTemplate = [](QWidget *) {},
            .switchedFromLabel = std::nullopt};
}

// Passed through the data table as int and cast back in the test.
enum class Load { Loading, Failed, Done };

// A result every page can be moved away from its start in: lines and blocks enough to scroll, a mind map with a
// picture and a structure of two branches.
DesktopCloudAiResult longResult()
{
    QList<DesktopAiTranscriptSegment> lines;
    // Line i starts at i seconds and lasts 900 ms, so the last one, i = 199, runs from 199,000 to
    // 199,900 ms. Speakers alternate, beginning with 화자1.
    for (int i = 0; i < 200; ++i)
        lines << DesktopAiTranscriptSegment(i % 2 ? u"화자2"_s : u"화자1"_s, u"%1번째 줄입니다."_s.arg(i + 1),
                                            std::chrono::milliseconds(i * 1000), std::chrono::milliseconds(i * 1000 + 900));
    QList<DesktopAiSummaryBlock> blocks;
    for (int i = 0; i < 30; ++i)
        blocks << DesktopAiSummaryBlock(u"항목 %1"_s.arg(i + 1), u"- 할 일 %1\n- 확인 %1"_s.arg(i + 1));
    // The picture is a PNG in base64 and the structure is JSON. One branch lists its content under
    // "details" and the other under "children". Two branches are the least that lets a test open
    // one that is not open from the start.
    return DesktopCloudAiResult(
        lines, blocks, QString::fromLatin1(png_bytes::filled(Qt::red, {320, 200}).toBase64()),
        json::parse(R"({"center":"회의","branches":[{"name":"설문","details":["응답"]},{"name":"결정","children":["요약"]}]})"),
        {});
}

} // namespace

// Lets the inputs, callbacks included, be stored in a QTest column; it must be at global scope.
Q_DECLARE_METATYPE(RegenerateBar::Inputs)

// The AI-result tabs and their panel in the detail pane, and the regenerate bar, as a user meets them: what each
// state of the pane shows, tabs pressed by mouse, the template chip and "재생성" through to a finished run.
class TestAiTabPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void whatThePanelShows_data();
    void whatThePanelShows();
    void theBar_data();
    void theBar();
    void tabsSwitchPagesAndKeepThem();
    void pickedTemplateGoesWithTheRun();
    void aResultChangesThePagesInPlace();
    void aCompletedLoadStartsThePagesAfresh_data();
    void aCompletedLoadStartsThePagesAfresh();
    void aChoiceShowsTheChosenSummaryAlone();
    void theNoticeShowsOnlyWhenIdle();
    void everyStopOfAPageIsSeen_data();
    void everyStopOfAPageIsSeen();

private:
    void show(const std::optional<DesktopCloudRecording> &recording);
    void startRun();
    [[nodiscard]] AiTabPanel *panel() const { return m_pane->tabPanel(); }
    [[nodiscard]] RecordingDetailState *state() const { return m_pane->state(); }

    // Declared before m_clockScope, so it is destroyed after it: the scope hands Clock a pointer
    // to this member and must be able to withdraw it first.
    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::shared_ptr<FakeTranscriptDialogs> m_dialogs;
    std::unique_ptr<QWidget> m_window;
    // Not owned here. The pane is a child of the page built in init, and the pointer is stale
    // between cleanup and the next init.
    DesktopRecordingDetailPanel *m_pane = nullptr;
};

void TestAiTabPanel::init()
{
    // Installed before the pane is built, so that time in the test moves when m_clock is advanced.
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    m_fake->autoAnswer = true;
    // With autoAnswer on, the other requests are answered by themselves; these two wait until a
    // test takes the call and answers or fails it.
    m_fake->heldOpen = {u"regenerate"_s, u"pickTemplate"_s};
    // The default result for recording "a": lines and blocks but no mind map picture or structure.
    // Tests that need something else replace it before calling show.
    m_fake->answers.aiResults = {{u"a"_s, DesktopCloudAiResult(twoLines(), twoBlocks(), std::nullopt, std::nullopt, {})}};
    m_dialogs = std::make_shared<FakeTranscriptDialogs>();

    m_window = std::make_unique<QWidget>();
    auto *page = new QWidget;
    page->resize(DesignCanvas::designSize());
    m_pane = new DesktopRecordingDetailPanel(m_fake, [](DesktopShareRequest) {}, page);
    m_pane->setGeometry(380, 40, 700, 840);
    // Confirmations and messages go to the fake, where a test can read their texts and answer them
    // without a modal dialog blocking the run.
    m_pane->state()->transcript()->setDialogs(m_dialogs);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesignCanvas(page, m_window.get()));
    m_window->resize(DesignCanvas::designSize());
    m_window->show();
    m_window->activateWindow();
    // Keyboard focus needs an active window. A failure here makes QTest skip the test function
    // instead of running it against an inactive one.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestAiTabPanel::cleanup()
{
    // The widgets go first, while the services, dialogs and clock they may still use exist. The
    // pump then works off what is pending before the fakes are released, and the clock is given
    // back last.
    m_window.reset();
    FakeRecordingDetailServices::pump();
    m_dialogs.reset();
    m_fake.reset();
    m_clockScope.reset();
}

void TestAiTabPanel::show(const std::optional<DesktopCloudRecording> &recording)
{
    // Setting the recording starts the load, and the pump lets the automatic answers arrive. On
    // return the load is complete, unless "aiResult" was added to heldOpen beforehand.
    m_pane->setRecording(recording);
    FakeRecordingDetailServices::pump();
}

// Takes the pane from idle to a running regeneration, by way of the summary bar and its
// confirmation. The load must be complete and the button enabled; the run then stays open until
// the test answers its call.
void TestAiTabPanel::startRun()
{
    // The button pressed below sits on the summary page, so that page has to be in front before it
    // can be clicked.
    if (state()->tabIndex() != 1)
        QVERIFY(mouse_click::click(m_pane->tabs()->button(1)));
    // Counted relative to earlier runs, because a test may start more than one and the fake keeps
    // the old confirmations.
    const int asked = int(m_dialogs->confirmations.size());
    QVERIFY(mouse_click::scrollToAndClick(panel()->summaryBar()->regenerateButton()));
    QCOMPARE(int(m_dialogs->confirmations.size()), asked + 1);
    QVERIFY(m_dialogs->answerConfirmation(true));
    QVERIFY(state()->regenerating());
}

// Shown tells whether there are transcript lines, not whether the whole panel is empty: blocks
// without lines give Empty although the summary is displayed. In the same way 재생성 depends on the
// lines, since a run is made from them, and not on an existing summary.
void TestAiTabPanel::whatThePanelShows_data()
{
    QTest::addColumn<int>("load");
    QTest::addColumn<bool>("hasResult");
    QTest::addColumn<bool>("blocks");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("shown");          // AiTabPanel::Shown
    QTest::addColumn<bool>("summaryShown");  // DesktopSummaryView rather than the empty card
    QTest::addColumn<bool>("regenerate");    // "재생성" enabled
    using S = AiTabPanel::Shown;
    const int done = int(Load::Done);
    QTest::newRow("loading: the spinner alone") << int(Load::Loading) << true << true << true << false << int(S::Spinner)
                                                << false << false;
    QTest::newRow("a failed load: the error and 다시 시도")
        << int(Load::Failed) << true << true << true << false << int(S::Error) << false << false;
    QTest::newRow("no AI result: the empty cards, 재생성 off")
        << done << false << false << false << false << int(S::Empty) << false << false;
    QTest::newRow("blocks without lines: the summary, 재생성 off")
        << done << true << true << false << false << int(S::Empty) << true << false;
    QTest::newRow("lines without blocks: the bar over the empty card")
        << done << true << false << true << false << int(S::Line) << false << true;
    QTest::newRow("lines and blocks: everything, 재생성 on") << done << true << true << true << false << int(S::Line)
                                                            << true << true;
    QTest::newRow("running: no 재생성 to press") << done << true << true << true << true << int(S::Line) << true
                                                << false;
}

void TestAiTabPanel::whatThePanelShows()
{
    QFETCH(int, load);
    QFETCH(bool, hasResult);
    QFETCH(bool, blocks);
    QFETCH(bool, lines);
    QFETCH(bool, running);
    QFETCH(int, shown);
    QFETCH(bool, summaryShown);
    QFETCH(bool, regenerate);
    // Replaces the answer set in init. Clearing the map leaves "a" without a result, which differs
    // from a result whose two lists are empty.
    if (!hasResult)
        m_fake->answers.aiResults.clear();
    else
        m_fake->answers.aiResults.insert(
            u"a"_s, DesktopCloudAiResult(lines ? twoLines() : QList<DesktopAiTranscriptSegment>(),
                                         blocks ? twoBlocks() : QList<DesktopAiSummaryBlock>(), std::nullopt,
                                         std::nullopt, {}));
    // Must come before show, or the load would be answered at once and the spinner could not be
    // observed.
    if (Load(load) != Load::Done)
        m_fake->heldOpen << u"aiResult"_s;
    show(recording("a", hasResult));
    // Loading and Failed begin with the same held request; failing it is what tells them apart.
    if (Load(load) == Load::Failed)
        m_fake->next(u"aiResult"_s)->fail();
    // Comes last, because starting a run needs loaded pages and an enabled button.
    if (running)
        startRun();

    QCOMPARE(int(panel()->shown()), shown);
    if (Load(load) != Load::Done) {
        // Before a first load the pages may not exist yet, so both no stack and a hidden one are
        // accepted.
        QVERIFY(!panel()->pages() || !panel()->pages()->isVisibleTo(m_pane));
        QCOMPARE(panel()->retryButton()->isVisibleTo(m_pane), Load(load) == Load::Failed);
        return;
    }
    QVERIFY(panel()->pages());
    QCOMPARE(bool(panel()->summaryView()), summaryShown);
    QCOMPARE(bool(panel()->summaryEmpty()), !summaryShown);
    // The summary and the mind map each have a bar of their own, and both must report the same run
    // and the same right to regenerate.
    for (RegenerateBar *bar : {panel()->summaryBar(), panel()->mindmapBar()}) {
        QVERIFY(bar);
        QCOMPARE(bar->showsRunning(), running);
        QCOMPARE(bar->regenerateButton()->isEnabled(), regenerate);
        // The chip is offered whenever the bar is idle, also while "재생성" is off.
        QCOMPARE(bar->chip()->isEnabled(), true);
    }
    // The tab must hold the very bar the panel updates; a second one would miss the changes.
    QCOMPARE(panel()->mindmapTab()->bar(), panel()->mindmapBar());
    if (summaryShown)  // every block's text, in order, without the titles
        QCOMPARE(panel()->suggestions()->text(), u"일정을 정했습니다.\n- 출시는 화요일"_s);
}

// The object named running is changed from row to row, and each row stores a copy as it stands at
// that moment. Moving a row therefore changes its inputs: the switched-from label set for the 50
// row stays until it is reset before the last one.
void TestAiTabPanel::theBar_data()
{
    QTest::addColumn<RegenerateBar::Inputs>("inputs");
    QTest::addColumn<QString>("runningText");  // empty: idle
    QTest::addColumn<double>("fill");          // -1: moving without a value
    QTest::addColumn<QString>("chip");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<bool>("regenerate");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("madeSo");  // made with these inputs rather than changed to them

    RegenerateBar::Inputs running = idle();
    running.running = true;
    running.progress = 42;
    // The fill is the progress over 100: 42 gives 0.42.
    QTest::newRow("running at 42") << running << u"요약을 다시 만드는 중… 42%"_s << 0.42 << u"기본"_s << false << false
                                   << QString() << false;
    // At 0 the fill has no value at all, which the test turns into -1; the text still says 0%.
    running.progress = 0;
    QTest::newRow("0: the bar moves without a value") << running << u"요약을 다시 만드는 중… 0%"_s << -1.0 << u"기본"_s
                                                      << false << false << QString() << false;
    running.progress = 100;
    QTest::newRow("100: full") << running << u"요약을 다시 만드는 중… 100%"_s << 1.0 << u"기본"_s << false << false
                               << QString() << false;
    // Text and bar part here: 130 is printed as it is, while the fill stops at 1.0.
    running.progress = 130;
    QTest::newRow("the text unclamped, the bar full") << running << u"요약을 다시 만드는 중… 130%"_s << 1.0
                                                      << u"기본"_s << false << false << QString() << false;
    running.progress = 50;
    running.switchedFromLabel = u"강의 노트"_s;
    QTest::newRow("a switched-from label while running: no notice")
        << running << u"요약을 다시 만드는 중… 50%"_s << 0.5 << u"기본"_s << false << false << QString() << false;

    // The fill of 0.0 in the idle rows is a placeholder: the test compares it for running bars
    // alone.
    QTest::newRow("idle, nothing picked: 서식 기본, neutral") << idle() << QString() << 0.0 << u"기본"_s << false
                                                              << true << QString() << false;
    RegenerateBar::Inputs picked = idle();
    picked.templateLabel = u"회의록"_s;
    picked.templatePicked = true;
    QTest::newRow("idle, picked: its label, highlighted") << picked << QString() << 0.0 << u"회의록"_s << true << true
                                                          << QString() << false;
    RegenerateBar::Inputs off = idle();
    off.canRegenerate = false;
    QTest::newRow("idle, nothing to regenerate from: 재생성 off") << off << QString() << 0.0 << u"기본"_s << false
                                                                  << false << QString() << false;
    RegenerateBar::Inputs notice = idle();
    notice.switchedFromLabel = u"강의 노트"_s;
    QTest::newRow("idle with a switched-from label: the notice")
        << notice << QString() << 0.0 << u"기본"_s << false << true
        << u"‘강의 노트’ 서식으로 요청하셨는데 내용과 맞지 않아 알맞은 구성으로 정리했습니다."_s << false;
    // Passed to the constructor as well, so the running look must also come about without a change
    // from idle.
    running.progress = 42;
    running.switchedFromLabel.reset();
    QTest::newRow("made while running: running from the start")
        << running << u"요약을 다시 만드는 중… 42%"_s << 0.42 << u"기본"_s << false << false << QString() << true;
}

void TestAiTabPanel::theBar()
{
    QFETCH(RegenerateBar::Inputs, inputs);
    QFETCH(QString, runningText);
    QFETCH(double, fill);
    QFETCH(QString, chip);
    QFETCH(bool, highlighted);
    QFETCH(bool, regenerate);
    QFETCH(QString, notice);
    QFETCH(bool, madeSo);
    // Changed in place from an idle bar, as the pane does, or made with the inputs (a page made during a run).
    RegenerateBar bar(madeSo ? inputs : idle(), m_window.get());
    bar.setGeometry(0, 0, 600, 120);
    bar.show();
    // For the row made with its inputs this sets the same values a second time, which must leave
    // the bar as it was.
    bar.setInputs(inputs);
    QCOMPARE(bar.showsRunning(), !runningText.isEmpty());
    QCOMPARE(bar.runningText(), runningText);
    // Two exclusive faces: the cancel button while running, the chip and 재생성 while idle. Asking
    // for visibility relative to the bar leaves the state of its parents out of it.
    QCOMPARE(bar.cancelButton()->isVisibleTo(&bar), !runningText.isEmpty());
    QCOMPARE(bar.chip()->isVisibleTo(&bar), runningText.isEmpty());
    QCOMPARE(bar.regenerateButton()->isVisibleTo(&bar), runningText.isEmpty());
    // A missing fill becomes -1, a value no real fraction can have, so it cannot be mistaken for
    // an empty bar.
    if (!runningText.isEmpty())
        QCOMPARE(bar.fill().value_or(-1.0), fill);
    QCOMPARE(bar.chipLabel(), chip);
    QCOMPARE(bar.chip()->accessibleName(), u"서식 "_s + chip);
    QCOMPARE(bar.chipHighlighted(), highlighted);
    QCOMPARE(bar.regenerateButton()->isEnabled(), regenerate);
    QCOMPARE(bar.notice().value_or(QString()), notice);
}

void TestAiTabPanel::tabsSwitchPagesAndKeepThem()
{
    show(recording("a"));
    AiTabs *tabs = m_pane->tabs();
    QCOMPARE(panel()->pages()->currentIndex(), 0);
    QCOMPARE(tabs->button(1)->accessibleName(), u"요약"_s);
    // Kept to show that switching tabs brings back the same widget; the count below would also
    // reveal pages built and thrown away.
    QWidget *summaryPage = panel()->pages()->widget(1);
    const int made = panel()->pagesMade();
    // The repeated 2 presses the tab already selected, which must change nothing.
    for (const int index : {1, 2, 2, 0}) {
        QVERIFY(mouse_click::click(tabs->button(index)));
        QCOMPARE(state()->tabIndex(), index);
        QCOMPARE(tabs->selected(), index);
        QCOMPARE(panel()->pages()->currentIndex(), index);
    }
    QCOMPARE(panel()->pagesMade(), made);
    QCOMPARE(panel()->pages()->widget(1), summaryPage);

    // Another recording starts on the transcript, with the pages made anew after its load.
    QVERIFY(mouse_click::click(tabs->button(2)));
    // "b" gets the same result as "a", so the pages are made anew because another recording was
    // chosen, not because the content differs.
    m_fake->answers.aiResults.insert(u"b"_s, *m_fake->answers.aiResults.constFind(u"a"_s));
    show(recording("b"));
    QCOMPARE(tabs->selected(), 0);
    QCOMPARE(panel()->pages()->currentIndex(), 0);
    QCOMPARE(panel()->pagesMade(), made + 1);
}

void TestAiTabPanel::everyStopOfAPageIsSeen_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("전사") << 0;
    QTest::newRow("요약") << 1;
    QTest::newRow("마인드맵") << 2;
}

// From the tabs Tab goes on into the page shown, and every stop there is named and shows its ring: none scrolls
// the page unseen.
void TestAiTabPanel::everyStopOfAPageIsSeen()
{
    QFETCH(int, tab);
    show(recording("a"));
    QVERIFY(mouse_click::click(m_pane->tabs()->button(tab)));
    // The walk sets out from the last tab whichever page is shown, so the next Tab press should
    // leave the row of tabs.
    QVERIFY(keyboard_walk::tabTo(m_pane->tabs()->button(2), 40));
    QStringList faults;
    const QStringList stops = accessible_walk::walk(12, false, &faults);
    QCOMPARE(faults, QStringList());
    // The first stop being another page tab would mean that focus never entered the page.
    QVERIFY2(!stops.constFirst().startsWith(u"page tab"_s), qPrintable(stops.join(u" | "_s)));
}

void TestAiTabPanel::pickedTemplateGoesWithTheRun()
{
    show(recording("a"));
    QVERIFY(mouse_click::click(m_pane->tabs()->button(1)));
    RegenerateBar *bar = panel()->summaryBar();
    QVERIFY(mouse_click::scrollToAndClick(bar->chip()));
    const auto pick = m_fake->next(u"pickTemplate"_s);
    QVERIFY(pick);
    QCOMPARE(m_fake->pickAnchor, bar->chip());  // the picker stands at the chip that was pressed
    QCOMPARE(pick->argument, QString());        // nothing picked yet
    // Long enough that the chip must shorten it; the ellipsis checked below is the sign that it
    // did.
    const QString longLabel = u"분기별 경영 실적 보고 회의 상세 정리 서식 (임원용)"_s;
    pick->answer(std::optional<DesktopSummaryTemplate>(
        DesktopSummaryTemplate{u"exec_report"_s, longLabel, QString(), u"biz"_s, u"업무"_s}));
    QVERIFY(bar->chipHighlighted());
    QVERIFY(bar->chipLabel().endsWith(u'…'));
    // The pick was made at the summary's chip but belongs to the recording, so the mind map's bar
    // has to show it too.
    QVERIFY(panel()->mindmapBar()->chipHighlighted());

    startRun();
    QCOMPARE(m_fake->regenerations.back().templateId, std::optional<QString>(u"exec_report"_s));
    // Times go out in seconds: 4'000 ms becomes 4.0. The second line has no end, so its start
    // stands in for it and both are 4.0.
    QCOMPARE(QString::fromStdString(m_fake->regenerations.back().lines.dump()),
             uR"([{"speaker":"화자1","text":"안녕하세요.","start_time":0.0,"end_time":4.0},)"
             uR"({"speaker":"화자2","text":"회의를 시작하죠.","start_time":4.0,"end_time":4.0}])"_s);
    // Ends the run so that the bar is idle and offers its chip again. The failure must not drop
    // the picked template, which the next picker request confirms.
    m_fake->regenerations.back().call->failWith(std::make_exception_ptr(std::runtime_error("network down")));

    // "기본 (자동)" answers the basic template: none is picked.
    QVERIFY(mouse_click::scrollToAndClick(panel()->summaryBar()->chip()));
    // Looking at the waiting call does not use it up: the next line fetches the same one again in
    // order to answer it.
    QCOMPARE(m_fake->next(u"pickTemplate"_s)->argument, u"exec_report"_s);
    // The basic template arrives as a real answer, yet it must count as nothing picked, so the
    // highlight goes and the label returns to 기본.
    m_fake->next(u"pickTemplate"_s)->answer(std::optional<DesktopSummaryTemplate>(DesktopSummaryTemplate::basic()));
    QVERIFY(!panel()->summaryBar()->chipHighlighted());
    QCOMPARE(panel()->summaryBar()->chipLabel(), u"기본"_s);
}

void TestAiTabPanel::aResultChangesThePagesInPlace()
{
    show(recording("a"));
    QVERIFY(mouse_click::click(m_pane->tabs()->button(1)));
    // Kept to prove that the result is put into the existing view; replacing it would lose the
    // user's place on the page.
    DesktopSummaryView *view = panel()->summaryView();
    QVERIFY(view);
    const int made = panel()->pagesMade();
    startRun();
    // "닫기" is offered first, so Enter on the confirmation never replaces a summary.
    QCOMPARE(m_dialogs->confirmations.front()->question.no, u"닫기"_s);
    QCOMPARE(m_dialogs->confirmations.front()->question.yes, u"다시 만들기"_s);
    m_fake->regenerations.back().onProgress(42);
    m_clock.advance(3'000ms);
    const int shownPercent = state()->regenPercent();
    // The reported 42 is not shown at once: the displayed percent moves with the clock, so after
    // three seconds it is checked as a range. The bar's text is then compared with whatever
    // percent the state holds.
    QVERIFY2(shownPercent > 30 && shownPercent < 60, qPrintable(QString::number(shownPercent)));
    QCOMPARE(panel()->summaryBar()->runningText(), regenerate_texts::barRunning(shownPercent));

    DesktopRegenResult result;
    result.summaryBlocks = {DesktopAiSummaryBlock(u"개요"_s, u"새로 정리했습니다."_s)};
    m_fake->regenerations.back().call->answer(result);
    // One save, under the recording's own id: the new summary is stored without a further step by
    // the user.
    QCOMPARE(m_fake->summarySaves, QStringList{u"a"_s});
    QCOMPARE(panel()->pagesMade(), made);
    QCOMPARE(panel()->summaryView(), view);
    QCOMPARE(panel()->suggestions()->text(), u"새로 정리했습니다."_s);
    QVERIFY(!panel()->summaryBar()->showsRunning());
    QVERIFY(m_dialogs->messages.empty());
}

// The three ways a load can complete over pages already in use. In the last two the recording
// stays the same and its counts change.
void TestAiTabPanel::aCompletedLoadStartsThePagesAfresh_data()
{
    QTest::addColumn<bool>("another");
    QTest::addColumn<bool>("ownSummary");  // a regenerated summary kept on this computer, shown through the load
    QTest::newRow("another recording chosen") << true << false;
    QTest::newRow("the same recording's result changed") << false << false;
    QTest::newRow("the same recording, with a summary of its own") << false << true;
}

// However the pages were left (the transcript scrolled with its search open, the summary scrolled, the mind map's
// structure chosen with a second branch open and its picture zoomed), a completed load shows them as they start.
void TestAiTabPanel::aCompletedLoadStartsThePagesAfresh()
{
    QFETCH(bool, another);
    QFETCH(bool, ownSummary);
    // Both recordings answer alike, so a position or zoom left over from the first would also be
    // possible on the second and would be noticed.
    m_fake->answers.aiResults = {{u"a"_s, longResult()}, {u"b"_s, longResult()}};
    // Stored before the first show, so the summary comes from this override both before and after
    // the reload.
    if (ownSummary)
        m_fake->stores.summaries.insert(u"a"_s, DesktopSummaryOverride{longResult().summaryBlocks(), std::nullopt});
    show(recording("a"));
    TranscriptResult *transcript = panel()->transcript()->result();
    transcript->list()->verticalScrollBar()->setValue(transcript->list()->verticalScrollBar()->maximum());
    // The checks after each change make sure that the page really left its start; without them the
    // comparisons at the end could pass with nothing having been reset.
    QVERIFY(transcript->list()->scrollOffset() > 0);
    QVERIFY(mouse_click::click(transcript->searchButton()));
    QVERIFY(transcript->isSearchOpen());

    QVERIFY(mouse_click::click(m_pane->tabs()->button(1)));
    // Three steps up: from the view to the list holding it, to the scroll area's viewport, to the
    // scroll area. Another layer in between would make the cast return null.
    auto *summaryScroll = qobject_cast<QScrollArea *>(panel()->summaryView()->parentWidget()->parentWidget()->parentWidget());
    QVERIFY(summaryScroll);
    summaryScroll->verticalScrollBar()->setValue(summaryScroll->verticalScrollBar()->maximum());
    QVERIFY(summaryScroll->verticalScrollBar()->value() > 0);
    const DesktopSummaryView *summaryBefore = panel()->summaryView();
    const int requests = m_fake->suggestionRequests;

    QVERIFY(mouse_click::click(m_pane->tabs()->button(2)));
    MindmapForms *forms = panel()->mindmapTab()->forms();
    // The scale the picture starts with, taken before zooming, because it depends on the size of
    // the view and cannot be written down as a number.
    const double fitted = forms->imageView()->viewer()->scale();
    forms->imageView()->viewer()->zoomAbout(QPointF(10, 10), 2.0);
    QVERIFY(forms->imageView()->viewer()->scale() > fitted);
    QVERIFY(mouse_click::click(forms->toggle()->segment(MindmapForm::Mode::Structure)));
    // The first branch is open from the start, so opening the second makes the set {0, 1};
    // afterwards it has to be {0} again.
    QVERIFY(mouse_click::click(forms->structureView()->cards().at(1)->header()));
    QCOMPARE(forms->structureView()->expanded(), (QSet<int>{0, 1}));

    // For the same recording the transcript count goes from 2 to 3, which is enough to load the
    // result again although the fake's answer is unchanged.
    if (another)
        show(recording("b"));
    else
        show(recording("a").copyWithAiResult(Json{{"transcript_count", 3}, {"summary_count", 1}}));
    QCOMPARE(panel()->shown(), AiTabPanel::Shown::Line);
    // The pages now shown, whether kept or made again.
    transcript = panel()->transcript()->result();
    forms = panel()->mindmapTab()->forms();
    // A choice starts on the transcript; the same recording stays on its tab.
    QCOMPARE(panel()->pages()->currentIndex(), another ? 0 : 2);
    QCOMPARE(transcript->list()->scrollOffset(), 0);
    QVERIFY(!transcript->isSearchOpen());
    QVERIFY(panel()->summaryView() != summaryBefore);
    // The suggestions are asked for once per completed load, not once per tab shown.
    QCOMPARE(m_fake->suggestionRequests, requests + 1);
    QVERIFY(mouse_click::click(m_pane->tabs()->button(1)));
    // Looked up again, because the summary view is a new one and the earlier scroll area may be
    // gone.
    summaryScroll = qobject_cast<QScrollArea *>(panel()->summaryView()->parentWidget()->parentWidget()->parentWidget());
    QCOMPARE(summaryScroll->verticalScrollBar()->value(), 0);
    QVERIFY(mouse_click::click(m_pane->tabs()->button(2)));
    QCOMPARE(forms->mode(), MindmapForm::Mode::Picture);
    QVERIFY(forms->imageView()->isVisible());
    QCOMPARE(forms->imageView()->viewer()->scale(), fitted);
    // The structure is opened again because its branches can be judged only once it is shown; the
    // picture had to be checked before this click.
    QVERIFY(mouse_click::click(forms->toggle()->segment(MindmapForm::Mode::Structure)));
    QCOMPARE(forms->structureView()->expanded(), QSet<int>{0});
}

// The summary page is kept from one recording to the next: the list shows the chosen recording's summary where
// the one before stood, nothing of the one before, and looks as it did when it was first made for that recording.
void TestAiTabPanel::aChoiceShowsTheChosenSummaryAlone()
{
    // One block against the thirty of "a", so leftovers of the longer summary would show in the
    // count, the position or the image.
    const QList<DesktopAiSummaryBlock> other = {DesktopAiSummaryBlock(u"다음 단계"_s, u"예산을 검토합니다."_s)};
    m_fake->answers.aiResults = {{u"a"_s, longResult()},
                                 {u"b"_s, DesktopCloudAiResult(twoLines(), other, std::nullopt, std::nullopt, {})}};
    // Gives a null image when the page does not come up. QVERIFY returns without a value, so it
    // cannot be used in here; the callers test for null instead.
    const auto summaryOf = [this](const char *id) {
        show(recording(id));
        if (!mouse_click::click(m_pane->tabs()->button(1))
            || !QTest::qWaitFor([this]() { return panel()->summaryView()->isVisible(); }))
            return QImage();
        return panel()->grab().toImage();
    };
    // The order is b, a, b: the first picture is the reference for a page made for "b", and the
    // last shows the same page after it has held "a".
    const QImage made = summaryOf("b");
    QVERIFY(!made.isNull());
    QVERIFY(!summaryOf("a").isNull());
    QWidget *list = panel()->summaryView()->parentWidget();
    // Taken while "a" is shown. The view of "b" must stand at the same height, not below a
    // predecessor that still takes up room.
    const int top = panel()->summaryView()->y();
    const QImage rebound = summaryOf("b");
    QCOMPARE(panel()->summaryView()->parentWidget(), list);
    // Counts visible views, so one that is hidden and waiting for deletion does not matter, while
    // one still on screen would.
    QList<DesktopSummaryView *> shown;
    for (DesktopSummaryView *view : list->findChildren<DesktopSummaryView *>())
        if (view->isVisible())
            shown << view;
    QCOMPARE(shown, QList<DesktopSummaryView *>{panel()->summaryView()});
    QCOMPARE(panel()->summaryView()->recordingId(), u"b"_s);
    QCOMPARE(panel()->summaryView()->sections().size(), 1);
    QCOMPARE(panel()->summaryView()->sections().front().title, u"다음 단계"_s);
    QCOMPARE(panel()->suggestions()->text(), u"예산을 검토합니다."_s);
    QCOMPARE(panel()->summaryView()->y(), top);
    // Compares the whole panel pixel by pixel, which catches leftovers that the checks above do
    // not name.
    QCOMPARE(rebound, made);
}

void TestAiTabPanel::theNoticeShowsOnlyWhenIdle()
{
    show(recording("a"));
    startRun();
    DesktopRegenResult result;
    result.summaryBlocks = twoBlocks();
    // The run came back with another structure than the template asked for; this label is what
    // makes the bars show their notice.
    result.switchedFromLabel = u"강의 노트"_s;
    m_fake->regenerations.back().call->answer(result);
    QVERIFY(panel()->summaryBar()->notice());
    QVERIFY(panel()->mindmapBar()->notice());
    // A running bar hides the notice without forgetting it, as the failed run below shows.
    startRun();
    QVERIFY(!panel()->summaryBar()->notice());
    // The text of a DesktopRegenerateError reaches the user word for word, under a fixed title and
    // in a single message.
    m_fake->regenerations.back().call->failWith(
        std::make_exception_ptr(DesktopRegenerateError(u"요약 재생성에 실패했습니다."_s)));
    QCOMPARE(int(m_dialogs->messages.size()), 1);
    QCOMPARE(m_dialogs->messages.front().title, u"재생성 실패"_s);
    QCOMPARE(m_dialogs->messages.front().text, u"요약 재생성에 실패했습니다."_s);
    // The label outlives a failed run; choosing a template takes it away.
    QVERIFY(panel()->summaryBar()->notice());
    QVERIFY(mouse_click::scrollToAndClick(panel()->summaryBar()->chip()));
    // Choosing the basic template clears the label too, though it leaves nothing picked: the
    // choice itself is what counts.
    m_fake->next(u"pickTemplate"_s)->answer(std::optional<DesktopSummaryTemplate>(DesktopSummaryTemplate::basic()));
    QVERIFY(!panel()->summaryBar()->notice());
}

QTEST_MAIN(TestAiTabPanel)
#include "TestAiTabPanel.moc"
