/*
 * Drives the recording detail pane against a fake service object and a hand-moved clock, so
 * loading, polling and playback happen only when a test step lets them. Before each test the pane
 * is built on a scaled canvas in a real, active window. A test then hands it a recording through
 * show(), feeds player states through poll(), and sends mouse or key input. Results are read from
 * the child widgets and from the fake's log of calls. Tests that need a request to stay open turn
 * autoAnswer off and release the answers one by one or all together.
 */
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/domain/TranscriptTiming.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DetailFooter.h"
#include "features/workspace/presentation/widgets/detail/PlayButton.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "features/workspace/presentation/widgets/detail/RecordingInfo.h"
#include "features/workspace/presentation/widgets/detail/RecordingStatusPill.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/presentation/widgets/detail/Waveform.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"
#include "theme/Tokens.h"
#include "widgets/DesignCanvas.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"
#include "widgets/ThemedLabel.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;
using Player = RecordingDetailServices::PlayerState;

namespace {

// Only recording "a" gets this address in init(); a test that needs audio for another id adds its
// own, and "b" stays without one.
constexpr char kUrl[] = "https://audio.example/a.mp3";

// The fixed row behind every recording here. Its 1536 bytes are 1.5 KB, which the pane shows as
// "2KB", and the title drops the ".mp3", so a change to these values breaks the expected texts
// below.
DesktopCloudRecording recording(const char *id, bool ai = true, const char *fileName = "주간 회의.mp3")
{
    const DesktopCloudRecording r = DesktopCloudRecording::fromRow(Json{{"id", id},
                                                                       {"file_name", fileName},
                                                                       {"size_bytes", 1536},
                                                                       {"recorded_at", "2025-03-07T09:05:00"},
                                                                       {"uploaded_at", "2025-03-07T10:00:00"}});
    // The counts only mark the recording as having an AI result; the transcript lines themselves
    // come from the fake's aiResults.
    return ai ? r.copyWithAiResult(Json{{"transcript_count", 2}, {"summary_count", 1}}) : r;
}

// Counts the paints a widget gets, to tell a poll that changed nothing from one that repainted.
class PaintCounter : public QObject
{
public:
    // Counting starts here, so paints from before the counter was made are not included.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint and 0 for other events.
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints as usual while it is
        // counted.
        return false;
    }
};

} // namespace

// The detail pane as a user meets it on the canvas: what it shows of a recording before any play, playing and
// seeking by mouse and keyboard, a recording without audio, the retry and the share.
class TestDesktopRecordingDetailPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init() and cleanup() around each test function, and around each data row too, so
    // no pane outlives its test.
    void init();
    void cleanup();
    void noRecordingShowsOnlyTheHint();
    void aRecordingBeforeAnyPlay();
    void playAndPauseByMouseAndKeys();
    void pressesWhilePreparingDoNothingAndKeepTheFocus();
    void waveformPressWhilePausedSeeksAndStaysPaused();
    void aRecordingWithoutAudioAfterAPlayingOne();
    void retryAfterAFailedLoad();
    void shareHandsOnTheRecording();
    void reportButtonWhileAReportIsMade();
    void deleteOnlyWithAWayToDelete();
    void infoRowWrapsWhenNarrow();
    // QtTest finds the rows for theFooterFitsThePane() by this "_data" suffix; rename both
    // together.
    void theFooterFitsThePane_data();
    void theFooterFitsThePane();
    void anUnchangedPollRepaintsNothing();
    void theTimesLeaveTheStripWhole();
    void aRetiredPaneTakesNothingMore();

private:
    void show(const std::optional<DesktopCloudRecording> &recording);
    void poll(const Player &state);
    [[nodiscard]] PlayerPreview *player() const { return m_pane->player(); }
    // Looked up afresh on each call, so no test holds on to a list across a change of recording.
    [[nodiscard]] TranscriptLineList *lines() const { return m_pane->tabPanel()->transcript()->result()->list(); }

    // Declared before its scope so that it is destroyed after it. It keeps its time from one test
    // to the next, so tests rely on intervals and never on an absolute time.
    ManualClock m_clock;
    // Optional so that init() can install the clock and cleanup() can take it away within the life
    // of one test object.
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::unique_ptr<QWidget> m_window;
    // Owned by its parent widget, not by this class. It dangles once that parent or the pane
    // itself is deleted, so cleanup() must not touch it.
    DesktopRecordingDetailPanel *m_pane = nullptr;
    // Filled by the share callback that init() gives the pane.
    QList<DesktopShareRequest> m_shared;
};

void TestDesktopRecordingDetailPanel::init()
{
    // The manual clock goes in before the pane is built, so that the pane's polling runs on it and
    // not on real time.
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    // Requests are answered without a test step by default; the answers arrive when pump() runs.
    m_fake->autoAnswer = true;
    m_fake->answers.audioUrls = {{u"a"_s, QString::fromLatin1(kUrl)}};
    // Two lines with a hole between them: the first covers 0 to 4 s, the second starts at 40 s and
    // has no end. A position of 41 s therefore belongs to the second line.
    m_fake->answers.aiResults = {
        {u"a"_s, DesktopCloudAiResult({DesktopAiTranscriptSegment(u"화자1"_s, u"안녕하세요."_s, 0ms, 4'000ms),
                                       DesktopAiTranscriptSegment(u"화자2"_s, u"회의를 시작하죠."_s, 40'000ms, std::nullopt)},
                                      {}, std::nullopt, std::nullopt, {})}};
    // One test object serves all test functions, so shares from an earlier test would still be in
    // the list.
    m_shared.clear();

    m_window = std::make_unique<QWidget>();
    auto *page = new QWidget;
    // The page has the full design size while the window below gets three quarters of it, so all
    // input and drawing here goes through a scale of 0.75.
    page->resize(DesignCanvas::designSize());
    m_pane = new DesktopRecordingDetailPanel(m_fake, [this](DesktopShareRequest r) { m_shared << r; }, page);
    // Placed by hand in design units, with no layout on the page, so a test can resize the pane
    // and it keeps that size.
    m_pane->setGeometry(380, 90, 700, 720);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesignCanvas(page, m_window.get()));
    m_window->resize(DesignCanvas::designSize() * 3 / 4);
    m_window->show();
    m_window->activateWindow();
    // Key presses and focus checks need an active window; if it never becomes active, init() fails
    // and the test function is not run.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestDesktopRecordingDetailPanel::cleanup()
{
    // The window goes first: deleting the pane still calls the services (it disposes the audio),
    // so the fake and the clock have to be there. The pump then delivers what the deletion left
    // behind, before the fake is let go.
    m_window.reset();
    FakeRecordingDetailServices::pump();
    m_fake.reset();
    m_clockScope.reset();
}

// Pumps after setting the recording so that checks can follow directly. With autoAnswer off the
// requests are made but stay open, which is how tests reach the loading states.
void TestDesktopRecordingDetailPanel::show(const std::optional<DesktopCloudRecording> &recording)
{
    m_pane->setRecording(recording);
    FakeRecordingDetailServices::pump();
}

// Makes the pane learn a player state the way it does in use, by polling. The state holds
// position, length and whether it plays: {12'000ms, 90'000ms, true} is 00:12 of 01:30, playing.
void TestDesktopRecordingDetailPanel::poll(const Player &state)
{
    // Set before the clock moves, because the poll that the clock sets off is answered with it.
    m_fake->answers.state = state;
    m_clock.advance(RecordingDetailState::kPollInterval);
    FakeRecordingDetailServices::pump();
}

void TestDesktopRecordingDetailPanel::noRecordingShowsOnlyTheHint()
{
    // No show() has been called, so this is the pane as it comes from its constructor.
    QVERIFY(m_pane->emptyText()->isVisible());
    QCOMPARE(m_pane->emptyText()->text(), u"왼쪽 녹음함에서 클라우드 녹음을 선택하면 재생과 AI 결과가 표시됩니다."_s);
    QVERIFY(!m_pane->content()->isVisible());
    // The poll runs all the same.
    const int polls = m_fake->count(u"state"_s);
    // Two intervals must give exactly two more polls; the count is compared with an earlier one
    // because the pane may have polled before this point.
    m_clock.advance(RecordingDetailState::kPollInterval * 2);
    QCOMPARE(m_fake->count(u"state"_s), polls + 2);
}

void TestDesktopRecordingDetailPanel::aRecordingBeforeAnyPlay()
{
    show(recording("a", true, "<b>주간</b> 회의.mp3"));
    QVERIFY(!m_pane->emptyText()->isVisible());
    // The file name is shown as it stands, never as mark-up.
    QCOMPARE(m_pane->title()->fullText(), u"<b>주간</b> 회의"_s);
    // Qt's automatic text format would take the tags in this name for rich text and hide them.
    QCOMPARE(m_pane->title()->textFormat(), Qt::PlainText);
    QCOMPARE(m_pane->statusPill()->label(), u"AI 완료"_s);
    QCOMPARE(m_pane->info()->text(), u"녹음 2025.03.07 09:05 · 전송 2025.03.07 10:00 · 크기 2KB"_s);
    // The length is there before any play; the first line is the current one.
    QCOMPARE(player()->durationText(), u"01:30"_s);
    QCOMPARE(player()->positionText(), u"00:00"_s);
    QVERIFY(!player()->playButton()->isPreparing());
    QCOMPARE(m_pane->tabPanel()->shown(), AiTabPanel::Shown::Line);
    const TranscriptLineRow *first = lines()->rowFor(0);
    // Checks the pointer before the next lines read through it. Position 0 lies within the first
    // line's 0 to 4 s.
    QVERIFY(first && first->isPlaying());
    QCOMPARE((QStringList{first->startText(), first->look().speakerName, first->line().text()}),
             (QStringList{u"00:00"_s, u"화자1"_s, u"안녕하세요."_s}));
    QVERIFY(m_pane->footer()->reportButton()->isVisible());
    // filter() matches part of an entry, so this finds any logged call that contains "play".
    QCOMPARE(m_fake->withoutPolls().filter(u"play"_s), QStringList{});

    // A recording without a result: no report button, and its status from the backend.
    show(recording("b", false));
    QCOMPARE(m_pane->statusPill()->label(), u"음성"_s);
    QVERIFY(!m_pane->footer()->reportButton()->isVisible());
    QVERIFY(m_pane->footer()->shareButton()->isVisible());
}

void TestDesktopRecordingDetailPanel::playAndPauseByMouseAndKeys()
{
    show(recording("a"));
    PlayButton *play = player()->playButton();
    QVERIFY(mouse_click::click(play));
    QCOMPARE(m_fake->withoutPolls().last(), u"play"_s);
    // The click also gives the button the focus, which is what lets the Space further down reach
    // it.
    QCOMPARE(keyboard_walk::focused(), play);
    poll({12'000ms, 90'000ms, true});
    // The button's face follows the polled state, so it is checked after a poll and not straight
    // after the click.
    QVERIFY(play->showsPause());
    QCOMPARE(play->accessibleName(), u"일시정지"_s);
    QCOMPARE(player()->positionText(), u"00:12"_s);
    // The current line follows playback.
    poll({41'000ms, 90'000ms, true});
    // 41 s is past the second line's start at 40 s, and that line has no end.
    QVERIFY(lines()->rowFor(1)->isPlaying());
    QVERIFY(!lines()->rowFor(0)->isPlaying());

    // The last poll said playing, so the same button that started playback now pauses it.
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(m_fake->withoutPolls().last(), u"pause"_s);
    poll({41'000ms, 90'000ms, false});
    QVERIFY(!play->showsPause());

    // Tab goes on to the waveform, whose arrows move five seconds: from where the last move aimed until a poll
    // sent after it has answered, so quick presses add up.
    QVERIFY(keyboard_walk::tabTo(player()->waveform(), 3));
    // No poll runs between the presses, so the last known position stays 41 s. Steps counted from
    // there would ask for 46000 three times; counted from the last aim they give 46000, 51000 and
    // 56000.
    for (int i = 0; i < 3; ++i)
        keyboard_walk::press(Qt::Key_Right);
    QCOMPARE(m_fake->withoutPolls().mid(m_fake->withoutPolls().size() - 3),
             (QStringList{u"seek 46000"_s, u"seek 51000"_s, u"seek 56000"_s}));
    // Back from the last aim: 56000 less 5000 is 51000, although the player has still only
    // reported 41 s.
    keyboard_walk::press(Qt::Key_Left);
    QCOMPARE(m_fake->withoutPolls().last(), u"seek 51000"_s);
    // The player answered from somewhere else: the next step starts there.
    poll({30'000ms, 90'000ms, false});
    // The fresh answer of 30 s replaces the old aim of 51 s, so the step goes to 25000.
    keyboard_walk::press(Qt::Key_Left);
    QCOMPARE(m_fake->withoutPolls().last(), u"seek 25000"_s);
    // The last argument makes the walk go backwards, from the waveform to the button before it.
    QVERIFY(keyboard_walk::tabTo(play, 6, true));
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(m_fake->withoutPolls().last(), u"play"_s);
}

void TestDesktopRecordingDetailPanel::pressesWhilePreparingDoNothingAndKeepTheFocus()
{
    show(recording("a"));
    PlayButton *play = player()->playButton();
    QVERIFY(mouse_click::click(play));
    // Turned off after "a" has loaded and before "c" is shown, so only the requests for "c" stay
    // open and the button remains in its preparing state.
    m_fake->autoAnswer = false;
    m_fake->answers.audioUrls[u"c"_s] = u"https://audio.example/c.mp3"_s;
    show(recording("c"));
    QVERIFY(play->isPreparing());
    // The focus stays where the user left it, and Space does nothing until the audio is there.
    QCOMPARE(keyboard_walk::focused(), play);
    // The click on "a" has already logged a play, so the presses are measured against this count.
    const int plays = m_fake->count(u"play"_s);
    keyboard_walk::press(Qt::Key_Space);
    mouse_click::click(play);
    QCOMPARE(m_fake->count(u"play"_s), plays);
    // Releases the held answers, the address of "c" among them, and the same button without a new
    // click takes the next Space.
    m_fake->answerEverything();
    QVERIFY(!play->isPreparing());
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(m_fake->count(u"play"_s), plays + 1);
}

void TestDesktopRecordingDetailPanel::waveformPressWhilePausedSeeksAndStaysPaused()
{
    show(recording("a"));
    Waveform *wave = player()->waveform();
    // The middle of the waveform stands for half of the 90 s, so the seek should aim near 45000.
    QVERIFY(mouse_click::click(wave, Qt::LeftButton, QPoint(wave->width() / 2, wave->height() / 2)));
    const QStringList calls = m_fake->withoutPolls();
    QVERIFY(calls.last().startsWith(u"seek "));
    // Takes the number out of an entry such as "seek 45000". The tolerance below is eight pixels
    // turned into time: at a width of 600 it is 90000 * 8 / 600, or 1200 ms.
    const qint64 target = calls.last().section(u' ', 1).toLongLong();
    // Within one bar of the middle.
    QVERIFY2(std::abs(target - 45'000) <= 90'000 * 8 / wave->width(), qPrintable(calls.last()));
    QVERIFY(!calls.contains(u"play"_s));
    // Reports the position that was asked for, still paused, as a player would after the seek.
    poll({std::chrono::milliseconds(target), 90'000ms, false});
    QCOMPARE(player()->positionText(), TranscriptTiming::formatDuration(std::chrono::milliseconds(target)));
    // 0.02 of the length is 1.8 s on either side of the middle.
    QVERIFY(std::abs(wave->painter().progress() - 0.5) < 0.02);
}

void TestDesktopRecordingDetailPanel::aRecordingWithoutAudioAfterAPlayingOne()
{
    show(recording("a"));
    mouse_click::click(player()->playButton());
    poll({30'000ms, 90'000ms, true});
    QCOMPARE(player()->durationText(), u"01:30"_s);

    // Marks the end of the log, so that the dispose looked for below can only come from the switch
    // to "b".
    const qsizetype before = m_fake->withoutPolls().size();
    show(recording("b"));  // no address for b
    QVERIFY(m_fake->withoutPolls().mid(before).contains(u"dispose"_s));
    // The length and position of "a" must not linger on a recording that has no audio.
    QCOMPARE(player()->durationText(), u"--:--"_s);
    QCOMPARE(player()->positionText(), u"00:00"_s);
    QVERIFY(!player()->playButton()->showsPause());
    // Still enabled, and nothing to seek in.
    QVERIFY(player()->playButton()->isEnabled());
    const int seeks = m_fake->count(u"seek"_s);
    mouse_click::click(player()->waveform());
    // A playing state with a length still comes in from the poll, and must not bring "b" a length
    // or a position to seek from.
    poll({30'500ms, 90'000ms, true});
    QCOMPARE(m_fake->count(u"seek"_s), seeks);
    QCOMPARE(player()->durationText(), u"--:--"_s);
}

void TestDesktopRecordingDetailPanel::retryAfterAFailedLoad()
{
    // Has to precede show(), or the result would arrive in its pump and the spinner would never be
    // seen.
    m_fake->autoAnswer = false;
    show(recording("a"));
    QCOMPARE(m_pane->tabPanel()->shown(), AiTabPanel::Shown::Spinner);
    // next() picks the waiting request by name, so only the AI result fails here.
    m_fake->next(u"aiResult"_s)->fail();
    QCOMPARE(m_pane->tabPanel()->shown(), AiTabPanel::Shown::Error);
    // Turned on again before the click so that the second request answers itself.
    m_fake->autoAnswer = true;
    QVERIFY(mouse_click::click(m_pane->tabPanel()->retryButton()));
    FakeRecordingDetailServices::pump();
    // The failed request and one from the button: a failure does not ask again by itself.
    QCOMPARE(m_fake->count(u"aiResult"_s), 2);
    QCOMPARE(m_pane->tabPanel()->shown(), AiTabPanel::Shown::Line);
}

void TestDesktopRecordingDetailPanel::shareHandsOnTheRecording()
{
    show(recording("a"));
    QVERIFY(mouse_click::click(m_pane->footer()->shareButton()));
    FakeRecordingDetailServices::pump();
    // One click, one request; the callback from init() has collected it.
    QCOMPARE(m_shared.size(), 1);
    QCOMPARE(m_shared.front().sourceId(), u"a"_s);
    QCOMPARE(m_shared.front().title(), u"주간 회의"_s);
    QCOMPARE(m_shared.front().subtitle(), u"2025.03.07 09:05 · 2KB · AI 완료"_s);
    QVERIFY(m_shared.front().hasAiResult());
}

void TestDesktopRecordingDetailPanel::reportButtonWhileAReportIsMade()
{
    // Gives the closing message a host to open in. The window is its parent and deletes it.
    auto *overlay = new OverlayHost(m_window.get());
    show(recording("a"));
    // Turned off only after the recording has loaded, so that just the steps of the report wait
    // for the test.
    m_fake->autoAnswer = false;
    DesktopOutlineButton *report = m_pane->footer()->reportButton();
    QCOMPARE(report->accessibleName(), u"보고서 저장"_s);
    QVERIFY(mouse_click::click(report));
    FakeRecordingDetailServices::pump();
    QCOMPARE(m_fake->reportDialogs.size(), 1);
    QCOMPARE(m_fake->reportDialogs.front().title, u"주간 회의"_s);
    DesktopReportChoice pdf;
    // Answering the choice moves the flow on to the export, which stays open until it is answered
    // below.
    m_fake->next(u"reportDialog"_s)->answer(std::optional(pdf));
    // Rendering: the button says so and takes no press.
    QCOMPARE(report->accessibleName(), u"보고서 준비 중"_s);
    QVERIFY(!report->isEnabled());
    mouse_click::click(report);
    FakeRecordingDetailServices::pump();
    // Still the one dialog from the first click: the press on the disabled button started no
    // second report.
    QCOMPARE(m_fake->reportDialogs.size(), 1);
    // The path the export answers with is the text the closing message shows.
    m_fake->next(u"exportDesktop"_s)->answer(u"/home/user/Desktop/주간 회의.pdf"_s);
    m_fake->next(u"remember"_s)->answer();
    QCOMPARE(report->accessibleName(), u"보고서 저장"_s);
    QVERIFY(report->isEnabled());
    // The cast gives null for any other kind of dialog, or when none is open, and the next line
    // stops the test there.
    auto *saved = qobject_cast<DialogCard *>(overlay->topDialog());
    QVERIFY(saved);
    QCOMPARE(saved->titleLabel()->text(), u"PDF를 저장했습니다."_s);
    QCOMPARE(saved->textLabel()->text(), u"/home/user/Desktop/주간 회의.pdf"_s);
    // Enter closes it ("확인").
    keyboard_walk::press(Qt::Key_Return);
    QCOMPARE(overlay->openDialogs(), 0);
}

void TestDesktopRecordingDetailPanel::deleteOnlyWithAWayToDelete()
{
    show(recording("a"));
    DesktopOutlineButton *remove = m_pane->footer()->deleteButton();
    // No delete callback has been set yet, and that alone hides the button.
    QVERIFY(!remove->isVisible());
    QList<QString> asked;
    // The callback holds a reference to this local list, so it must not be called once the
    // function has returned; setting an empty callback at the end sees to that.
    m_pane->setOnDelete([&asked](DesktopCloudRecording r) { asked << r.id(); });
    QVERIFY(remove->isVisible());
    QCOMPARE(remove->accessibleName(), u"삭제"_s);
    // At the right end of the row.
    QVERIFY(remove->geometry().left() > m_pane->footer()->shareButton()->geometry().right() + 100);
    QVERIFY(mouse_click::click(remove));
    // The callback receives the recording the pane is showing.
    QCOMPARE(asked, QList<QString>{u"a"_s});
    // By keyboard: from "공유" on to "삭제".
    QVERIFY(keyboard_walk::tabTo(m_pane->footer()->shareButton(), 30, true));
    // A single Tab must lead from "공유" to "삭제", which fixes the order of the two in the focus
    // chain.
    keyboard_walk::press(Qt::Key_Tab);
    QCOMPARE(keyboard_walk::focused(), remove);
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(asked, (QList<QString>{u"a"_s, u"a"_s}));
    // An empty callback takes the button away again at once, without a new recording.
    m_pane->setOnDelete({});
    QVERIFY(!remove->isVisible());
}

void TestDesktopRecordingDetailPanel::infoRowWrapsWhenNarrow()
{
    show(recording("a"));
    RecordingInfo *info = m_pane->info();
    // Asks for the layout at a given width without resizing anything. The row has three items:
    // recorded, sent and size.
    QCOMPARE(info->lineCount(2'000), 1);
    QVERIFY(info->lineCount(200) > 1);
    QVERIFY(info->heightForWidth(200) > info->heightForWidth(2'000));
    // Narrow enough for one item a line, no item is cut.
    QCOMPARE(info->lineCount(info->minimumSizeHint().width()), 3);
}

void TestDesktopRecordingDetailPanel::theFooterFitsThePane_data()
{
    // The names and types of the columns must match the QFETCH lines of the test.
    QTest::addColumn<int>("paneWidth");
    QTest::addColumn<int>("buttonWidth");  // 0: narrower than the full width
    // 700 is the width init() gives the pane, so this row checks the default size.
    QTest::newRow("wide: the buttons at their width") << 700 << 140;
    QTest::newRow("the workspace's pane") << 356 << 0;
    QTest::newRow("narrower still") << 240 << 0;
}

// "보고서 저장", "공유" and "삭제" stay whole inside the pane, with a gap between each, however narrow it is.
void TestDesktopRecordingDetailPanel::theFooterFitsThePane()
{
    QFETCH(int, paneWidth);
    QFETCH(int, buttonWidth);
    show(recording("a"));
    // Without a callback the delete button is hidden, and the row would hold two buttons instead
    // of three.
    m_pane->setOnDelete([](DesktopCloudRecording) {});
    m_pane->resize(paneWidth, m_pane->height());
    QVERIFY(positive_wait::until([&]() { return m_pane->width() == paneWidth; }));
    // Carries out the layouts the resize has posted, so that the geometry read below is the final
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    DetailFooter *footer = m_pane->footer();
    const QList<DesktopOutlineButton *> buttons{footer->reportButton(), footer->shareButton(), footer->deleteButton()};
    for (DesktopOutlineButton *button : buttons) {
        QVERIFY(button->isVisible());
        QVERIFY2(footer->rect().contains(button->geometry()), qPrintable(button->label()));
        // A row with 0 checks only that the buttons fit, since their width then depends on the
        // pane.
        if (buttonWidth > 0)
            QCOMPARE(button->width(), buttonWidth);
    }
    QVERIFY(buttons[0]->geometry().right() < buttons[1]->geometry().left());
    QVERIFY(buttons[1]->geometry().right() < buttons[2]->geometry().left());
    // Measured in the pane's coordinates, whose last column is the width less one: in a pane of
    // 356 the footer may reach 355.
    QVERIFY(footer->mapTo(m_pane, footer->rect().topRight()).x() < m_pane->width());
}

void TestDesktopRecordingDetailPanel::anUnchangedPollRepaintsNothing()
{
    show(recording("a"));
    poll({12'000ms, 90'000ms, true});
    // Lets the event loop finish the paints of the first state, or they would be counted as those
    // of the second.
    QTest::qWait(20);
    // Installed after the state has been shown, so any paint counted next comes from the repeated
    // poll.
    PaintCounter wave(player()->waveform());
    PaintCounter button(player()->playButton());
    // Exactly the same state as before: the pane is polled again but has nothing new to show.
    poll({12'000ms, 90'000ms, true});
    QTest::qWait(20);
    QCOMPARE(wave.paints, 0);
    QCOMPARE(button.paints, 0);
    // A second later the waveform moves on.
    poll({13'000ms, 90'000ms, true});
    QTest::qWait(20);
    QVERIFY(wave.paints > 0);
}

// On the canvas drawn at a scale (here three quarters), the times on the dark strip are drawn with no edge: the
// rows of a time's place above and below its digits are the strip's colour from one side to the other, a little
// past the place on either side.
void TestDesktopRecordingDetailPanel::theTimesLeaveTheStripWhole()
{
    show(recording("a"));
    poll({12'000ms, 90'000ms, true});
    QTest::qWait(20);
    // One fixed pixel format, so the colours can be compared channel by channel.
    const QImage shot = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb strip = theme::color(theme::Color::PlayerStripBg).rgb();
    // Allows each channel to differ by 6, so that slight rounding in drawing does not count as an
    // edge.
    const auto isStrip = [&](int x, int y) {
        const QRgb c = shot.pixel(x, y);
        return std::abs(qRed(c) - qRed(strip)) <= 6 && std::abs(qGreen(c) - qGreen(strip)) <= 6
               && std::abs(qBlue(c) - qBlue(strip)) <= 6;
    };
    auto *view = qobject_cast<QGraphicsView *>(m_window->findChild<DesignCanvas *>());
    QVERIFY(view);
    const QList<ThemedLabel *> labels = player()->findChildren<ThemedLabel *>();
    int times = 0;
    for (ThemedLabel *label : labels) {
        // Picks the two times by their text, since the player may hold other labels.
        if (label->text() != player()->positionText() && label->text() != player()->durationText())
            continue;
        ++times;
        // The time's place in the window's pixels: through the page, the proxy and the view.
        QWidget *page = label->window();
        // The label lives in a widget embedded in a graphics scene, so its place has to go from
        // page to scene, then through the scaled view. At three quarters, a label from 400 to 440
        // on the page covers 300 to 330 in the view.
        const QRectF onScene = page->graphicsProxyWidget()->mapRectToScene(
            QRectF(label->mapTo(page, QPoint(0, 0)), QSizeF(label->size())));
        const QRect inWindow = view->mapFromScene(onScene).boundingRect().translated(
            view->viewport()->mapTo(m_window.get(), QPoint(0, 0)));
        const QRect place = inWindow.adjusted(1, 1, -1, -1);  // rows and columns wholly inside the place
        // Two more columns on each side, because a wrongly drawn patch would show at its border.
        const QRect around = inWindow.adjusted(-2, 0, 2, 0);
        // The digits' rows: where anything but the strip shows between the place's inner columns.
        const auto inked = [&](int y) {
            // Starts and ends two columns further in, so that a tinted border is not taken for a
            // digit and its row skipped.
            for (int x = place.left() + 2; x <= place.right() - 2; ++x)
                if (!isStrip(x, y))
                    return true;
            return false;
        };
        // Counts the compared rows. If even the outermost rows are tinted they pass for digits and
        // both loops end at once, leaving 0, which is caught after them.
        int checked = 0;
        // Goes down from the top and stops at the first row with digits. In a place from row 1
        // with digits from row 5, rows 1 to 4 are compared.
        for (int y = place.top(); y <= place.bottom() && !inked(y); ++y, ++checked)
            for (int x = around.left(); x <= around.right(); ++x)
                QVERIFY2(isStrip(x, y), qPrintable(u"%1: (%2, %3) above the digits"_s.arg(label->text()).arg(x).arg(y)));
        // The same from the bottom up, so the digits' rows are left out from both sides.
        for (int y = place.bottom(); y >= place.top() && !inked(y); --y, ++checked)
            for (int x = around.left(); x <= around.right(); ++x)
                QVERIFY2(isStrip(x, y), qPrintable(u"%1: (%2, %3) below the digits"_s.arg(label->text()).arg(x).arg(y)));
        // A patch of the time's own, drawn over a strip left out under it, tints every row of its place.
        QVERIFY2(checked > 0, qPrintable(u"%1: no row of its place is the strip's colour"_s.arg(label->text())));
    }
    // Both position and length must have been found; otherwise the loop could pass without having
    // checked anything.
    QCOMPARE(times, 2);
}

void TestDesktopRecordingDetailPanel::aRetiredPaneTakesNothingMore()
{
    // A switch of section retires the pane from inside one of its events: from then on it counts as gone, so the
    // answers still on their way apply nothing, and its deletion releases the audio.
    m_fake->autoAnswer = false;
    show(recording("a"));
    // Turns null when the pane is deleted, which tells a retired pane from one that is gone.
    QPointer<DesktopRecordingDetailPanel> pane = m_pane;
    const int disposes = m_fake->count(u"dispose"_s);
    retirement::retire(m_pane);
    // The answers come after the retirement, while the object still exists.
    m_fake->answerEverything();
    QVERIFY(pane);
    QVERIFY(!pane->state()->aiResult());
    // Still loading, because the answer that would have ended it was not applied.
    QVERIFY(pane->state()->loadingAi());
    // The load got no further either: the address of the audio was never asked for.
    QCOMPARE(m_fake->count(u"audioUrl"_s), 0);
    const int polls = m_fake->count(u"state"_s);
    // Time for four polls passes without one.
    m_clock.advance(RecordingDetailState::kPollInterval * 4);
    QCOMPARE(m_fake->count(u"state"_s), polls);
    // Retiring alone does not release the audio; that waits for the deletion.
    QCOMPARE(m_fake->count(u"dispose"_s), disposes);
    // Deferred deletions normally wait for the event loop; this runs them here so the effect can
    // be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pane);
    QCOMPARE(m_fake->count(u"dispose"_s), disposes + 1);
}

// Makes the application object and runs the slots. The class is declared in a .cpp file, so its
// generated meta-object code has to be included at the end.
QTEST_MAIN(TestDesktopRecordingDetailPanel)
#include "TestDesktopRecordingDetailPanel.moc"
