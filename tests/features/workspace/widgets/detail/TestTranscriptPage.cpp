#include "AccessibleWalk.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/AiTabs.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/PlayButton.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "features/workspace/presentation/widgets/detail/SpeakerChip.h"
#include "features/workspace/presentation/widgets/detail/SpeakerPickerDialog.h"
#include "features/workspace/presentation/widgets/detail/SpeakerRoster.h"
#include "features/workspace/presentation/widgets/detail/TranscriptEditDialog.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/presentation/widgets/detail/Waveform.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"
#include "widgets/ActionButton.h"
#include "widgets/DesignCanvas.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;

namespace {

DesktopCloudRecording recording(const char *id, bool ai = true)
{
    const DesktopCloudRecording r = DesktopCloudRecording::fromRow(Json{{"id", id},
                                                                       {"file_name", "주간 회의.mp3"},
                                                                       {"size_bytes", 1536},
                                                                       {"recorded_at", "2025-03-07T09:05:00"},
                                                                       {"uploaded_at", "2025-03-07T10:00:00"}});
    return ai ? r.copyWithAiResult(Json{{"transcript_count", 6}, {"summary_count", 1}}) : r;
}

// count lines of ten seconds, each spoken for its first `spoken` seconds, the three speakers taking turns: each line
// says its number, then tail.
QList<DesktopAiTranscriptSegment> turns(int count, const QString &tail, int spoken)
{
    const char *speakers[] = {"김하늘", "박지민", "이도윤"};
    QList<DesktopAiTranscriptSegment> out;
    for (int i = 0; i < count; ++i)
        out << DesktopAiTranscriptSegment(QString::fromUtf8(speakers[i % 3]), u"%1번째 말"_s.arg(i + 1) + tail,
                                          std::chrono::seconds(i * 10), std::chrono::seconds(i * 10 + spoken));
    return out;
}

QList<DesktopAiTranscriptSegment> meeting()
{
    return turns(6, QString(), 8);
}

// Forty lines of ten seconds each: longer than the pane, so the list scrolls.
QList<DesktopAiTranscriptSegment> longMeeting()
{
    return turns(40, u": 지난주 논의한 일정을 다시 살펴봅니다"_s, 9);
}

} // namespace

// The transcript in the detail pane as a user works with it, mouse and keyboard mixed and keyboard alone: the
// roster and its hiding, the real edit dialog and speaker picker, merging by dragging and undoing it, the empty
// transcript, and the Tab order from the player through the roster and the search to the lines.
class TestTranscriptPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rosterAndHiding();
    void editAndRenameByKeyboard();
    void givingALineToANewSpeaker();
    void dragMergeAndUndo();
    void ctrlDownMergesAndKeepsTheFocus();
    void hiddenSpeakerLeavingTheRosterLetsDraggingBack();
    void emptyTranscript();
    void tabOrderFromThePlayer_data();
    void tabOrderFromThePlayer();
    void readingThePane();
    void theLinesByKeyboard_data();
    void theLinesByKeyboard();
    void whatAScreenReaderIsTold();
    void rowsBoundWhileHiddenTakeTheWidthTheyShowAt();
    void theSearchButtonCoversNoHint();
    void theEditDialogShowsItsField_data();
    void theEditDialogShowsItsField();
    void aTypedLineBreak_data();
    void aTypedLineBreak();
    void anEditScrollsNothing_data();
    void anEditScrollsNothing();
    void quickDeletesRemoveTheLinesPressed();

private:
    void show(const std::optional<DesktopCloudRecording> &recording);
    [[nodiscard]] TranscriptPage *page() const { return m_pane->tabPanel()->transcript(); }
    [[nodiscard]] TranscriptLineList *list() const { return page()->result()->list(); }
    [[nodiscard]] SpeakerRoster *roster() const { return page()->roster(); }
    [[nodiscard]] QWidget *dialog() const { return m_overlay->topDialog(); }
    [[nodiscard]] QString shownTexts() const;
    /// The long meeting shown, playing (or paused) at 3:25, in line 21, and the list scrolled to it.
    void showPlayingLongMeeting(bool playing);
    void poll();

    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::unique_ptr<QWidget> m_window;
    OverlayHost *m_overlay = nullptr;
    DesktopRecordingDetailPanel *m_pane = nullptr;
};

void TestTranscriptPage::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    m_fake->autoAnswer = true;
    m_fake->answers.audioUrls = {{u"a"_s, u"https://audio.example/a.mp3"_s}};
    m_fake->answers.aiResults = {{u"a"_s, DesktopCloudAiResult(meeting(), {}, std::nullopt, std::nullopt, {})}};

    m_window = std::make_unique<QWidget>();
    auto *canvasPage = new QWidget;
    canvasPage->resize(DesignCanvas::designSize());
    m_pane = new DesktopRecordingDetailPanel(m_fake, [](DesktopShareRequest) {}, canvasPage);
    m_pane->setGeometry(380, 40, 700, 840);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesignCanvas(canvasPage, m_window.get()));
    m_overlay = new OverlayHost(m_window.get());
    m_window->resize(DesignCanvas::designSize());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestTranscriptPage::cleanup()
{
    m_window.reset();
    FakeRecordingDetailServices::pump();
    m_fake.reset();
    m_clockScope.reset();
}

void TestTranscriptPage::show(const std::optional<DesktopCloudRecording> &recording)
{
    m_pane->setRecording(recording);
    FakeRecordingDetailServices::pump();
}

QString TestTranscriptPage::shownTexts() const
{
    QStringList texts;
    for (const TranscriptLineRow *row : list()->rows())
        texts << row->look().speakerName + u':' + row->line().text();
    return texts.join(u" | "_s);
}

void TestTranscriptPage::rosterAndHiding()
{
    show(recording("a"));
    QCOMPARE(m_pane->tabPanel()->shown(), AiTabPanel::Shown::Line);
    QCOMPARE(roster()->countText(), u"3명"_s);
    QStringList chips;
    for (const SpeakerChip *chip : roster()->chips())
        chips << chip->display();
    QCOMPARE(chips, (QStringList{u"김하늘"_s, u"박지민"_s, u"이도윤"_s}));
    QCOMPARE(roster()->chips()[1]->color().rgba(), 0xFF00A37Au);

    SpeakerChip *jimin = roster()->chips()[1];
    QVERIFY(mouse_click::click(jimin->nameButton()));
    QCOMPARE(list()->shownLines(), (QList<int>{0, 2, 3, 5}));
    QVERIFY(!list()->isDragEnabled());
    QVERIFY(jimin->isSpeakerHidden());
    m_clock.advance(200ms);
    QCOMPARE(jimin->opacity(), 0.45);
    // Space on the focused chip shows the lines again; hiding is not saved.
    QCOMPARE(keyboard_walk::focused(), jimin->nameButton());
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(list()->shownLines().size(), 6);
    QVERIFY(list()->isDragEnabled());
    QCOMPARE(m_fake->saves.size(), 0);

    // A long press on the name renames instead of hiding.
    QVERIFY(mouse_click::press(jimin->nameButton()));
    m_clock.advance(600ms);
    FakeRecordingDetailServices::pump();
    auto *rename = qobject_cast<TranscriptEditDialog *>(dialog());
    QVERIFY(rename);
    QCOMPARE(rename->title(), u"화자 이름"_s);
    const mouse_click::Landing landing = mouse_click::locate(jimin->nameButton(), mouse_click::centre(jimin->nameButton()));
    QTest::mouseRelease(landing.receiver, Qt::LeftButton, {}, landing.pos);
    keyboard_walk::press(Qt::Key_Escape);
    FakeRecordingDetailServices::pump();
    QVERIFY(!dialog());
    QVERIFY(!jimin->isSpeakerHidden());
    QCOMPARE(list()->shownLines().size(), 6);
}

void TestTranscriptPage::editAndRenameByKeyboard()
{
    show(recording("a"));
    TranscriptLineRow *second = list()->rowFor(1);
    second->setFocus(Qt::TabFocusReason);
    keyboard_walk::press(Qt::Key_Tab);
    keyboard_walk::press(Qt::Key_Tab);
    QCOMPARE(keyboard_walk::focused(), second->editButton());
    keyboard_walk::press(Qt::Key_Space);
    auto *edit = qobject_cast<TranscriptEditDialog *>(dialog());
    QVERIFY(edit);
    QCOMPARE(edit->title(), u"대본 수정"_s);
    QCOMPARE(keyboard_walk::focused(), edit->field());
    QCOMPARE(edit->field()->toPlainText(), u"2번째 말"_s);
    // Enter starts a new line; the text is saved as typed, and the pane trims it.
    keyboard_walk::press(Qt::Key_Return);
    keyboard_walk::type(u"고친 말  "_s);
    keyboard_walk::press(Qt::Key_Tab);
    keyboard_walk::press(Qt::Key_Tab);
    QCOMPARE(keyboard_walk::focused(), edit->saveButton());
    keyboard_walk::press(Qt::Key_Return);
    FakeRecordingDetailServices::pump();
    QVERIFY(!dialog());
    QCOMPARE(list()->rowFor(1)->line().text(), u"2번째 말\n고친 말"_s);
    QCOMPARE(m_fake->saves.size(), 1);
    // The focus is back where it was.
    QCOMPARE(keyboard_walk::focused(), list()->rowFor(1)->editButton());

    // The roster's pencil renames; the lines show the new name.
    QAbstractButton *pencil = roster()->chips()[1]->pencil();
    QVERIFY(keyboard_walk::tabTo(pencil, 30, true));
    keyboard_walk::press(Qt::Key_Space);
    edit = qobject_cast<TranscriptEditDialog *>(dialog());
    QVERIFY(edit);
    QCOMPARE(edit->title(), u"화자 이름"_s);
    keyboard_walk::type(u"박과장"_s);
    QVERIFY(mouse_click::click(edit->saveButton()));
    FakeRecordingDetailServices::pump();
    QCOMPARE(roster()->chips()[1]->display(), u"박과장"_s);
    QCOMPARE(list()->rowFor(1)->look().speakerName, u"박과장"_s);
    QCOMPARE(m_fake->saves.last().names, (DesktopTranscriptOverrideStore::SpeakerNames{{u"박지민"_s, u"박과장"_s}}));

    // Escape closes a dialog without an answer.
    pencil->setFocus(Qt::TabFocusReason);
    keyboard_walk::press(Qt::Key_Space);
    QVERIFY(dialog());
    keyboard_walk::type(u"버릴 이름"_s);
    keyboard_walk::press(Qt::Key_Escape);
    FakeRecordingDetailServices::pump();
    QVERIFY(!dialog());
    QCOMPARE(roster()->chips()[1]->display(), u"박과장"_s);
}

void TestTranscriptPage::givingALineToANewSpeaker()
{
    show(recording("a"));
    QVERIFY(mouse_click::click(list()->rowFor(2)->speakerChip()));
    auto *picker = qobject_cast<SpeakerPickerDialog *>(dialog());
    QVERIFY(picker);
    QCOMPARE(picker->speakerRows().size(), 3);
    // The focus starts on the line's own speaker.
    QCOMPARE(keyboard_walk::focused(), picker->speakerRows()[2]);
    QVERIFY(keyboard_walk::tabTo(picker->addRow(), 4));
    QCOMPARE(picker->addRow()->accessibleName(), u"＋ 새 화자 추가"_s);
    keyboard_walk::press(Qt::Key_Return);
    FakeRecordingDetailServices::pump();
    auto *name = qobject_cast<TranscriptEditDialog *>(dialog());
    QVERIFY(name);
    QCOMPARE(name->title(), u"새 화자"_s);
    keyboard_walk::type(u"최대리"_s);
    QVERIFY(mouse_click::click(name->saveButton()));
    FakeRecordingDetailServices::pump();
    QCOMPARE(list()->rowFor(2)->line().speaker(), u"화자 4"_s);
    QCOMPARE(list()->rowFor(2)->look().speakerName, u"최대리"_s);
    QCOMPARE(roster()->countText(), u"4명"_s);
    // The roster follows the lines' first appearance: the new speaker now speaks before 이도윤.
    QCOMPARE(roster()->chips()[2]->display(), u"최대리"_s);
    QCOMPARE(roster()->chips()[3]->display(), u"이도윤"_s);
    QCOMPARE(list()->rowFor(5)->look().speakerColor.rgba(), 0xFFE8833Au);
}

void TestTranscriptPage::dragMergeAndUndo()
{
    show(recording("a"));
    TranscriptLineRow *first = list()->rowFor(0);
    TranscriptLineRow *second = list()->rowFor(1);
    mouse_click::drag(second, first, second->bodyRect().center(), first->bodyRect().center());
    QCOMPARE(list()->lines().size(), 5);
    QCOMPARE(list()->rowFor(0)->line().text(), u"1번째 말 2번째 말"_s);
    QAbstractButton *undo = list()->rowFor(0)->undoChip();
    QVERIFY(undo && undo->isVisible());
    QVERIFY(mouse_click::click(undo));
    QCOMPARE(list()->lines(), meeting());
    QVERIFY(!list()->rowFor(0)->undoChip());
    QCOMPARE(m_fake->saves.size(), 2);
    QCOMPARE(m_fake->saves.last().lines, meeting());
}

void TestTranscriptPage::ctrlDownMergesAndKeepsTheFocus()
{
    show(recording("a"));
    list()->rowFor(3)->setFocus(Qt::TabFocusReason);
    keyboard_walk::press(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(list()->rowFor(2)->line().text(), u"3번째 말 4번째 말"_s);
    QCOMPARE(keyboard_walk::focused(), list()->rowFor(2));
    keyboard_walk::press(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(list()->rowFor(2)->line().text(), u"3번째 말 4번째 말 5번째 말"_s);
    QCOMPARE(keyboard_walk::focused(), list()->rowFor(2));
    QCOMPARE(m_pane->state()->transcript()->mergeUndoIndex(), std::optional<int>(2));
}

void TestTranscriptPage::hiddenSpeakerLeavingTheRosterLetsDraggingBack()
{
    show(recording("a"));
    QVERIFY(mouse_click::click(roster()->addChip()));
    auto *name = qobject_cast<TranscriptEditDialog *>(dialog());
    QVERIFY(name);
    keyboard_walk::type(u"나중에 올 분"_s);
    QVERIFY(mouse_click::click(name->saveButton()));
    FakeRecordingDetailServices::pump();
    QCOMPARE(roster()->chips().size(), 4);
    SpeakerChip *later = roster()->chips()[3];
    QVERIFY(mouse_click::click(later->nameButton()));
    QVERIFY(!list()->isDragEnabled());

    // Its name cleared, the speaker without lines leaves the roster, and with it the hiding.
    QVERIFY(mouse_click::click(roster()->chips()[3]->pencil()));
    name = qobject_cast<TranscriptEditDialog *>(dialog());
    QVERIFY(name);
    name->field()->selectAll();
    keyboard_walk::press(Qt::Key_Delete);
    QVERIFY(mouse_click::click(name->saveButton()));
    FakeRecordingDetailServices::pump();
    QCOMPARE(roster()->chips().size(), 3);
    QVERIFY(list()->isDragEnabled());
    TranscriptLineRow *first = list()->rowFor(0);
    TranscriptLineRow *second = list()->rowFor(1);
    mouse_click::drag(first, second, first->bodyRect().center(), second->bodyRect().center());
    QCOMPARE(list()->lines().size(), 5);
}

void TestTranscriptPage::emptyTranscript()
{
    show(recording("b", false));
    QCOMPARE(m_pane->tabPanel()->shown(), AiTabPanel::Shown::Empty);
    QCOMPARE(page()->empty()->title(), u"전사 결과가 없습니다."_s);
    QCOMPARE(page()->empty()->hint(),
             u"모바일 앱에서 AI 작업을 완료한 뒤 클라우드로 보내면 재생 위치에 맞춰 문장이 강조됩니다."_s);
    // Deleting every line leaves the empty card too; the empty list is saved.
    show(recording("a"));
    for (int i = 0; i < 6; ++i)
        QVERIFY(mouse_click::click(list()->rowFor(0)->deleteButton()));
    QCOMPARE(m_pane->tabPanel()->shown(), AiTabPanel::Shown::Empty);
    QVERIFY(m_fake->saves.last().lines.isEmpty());
    QCOMPARE(m_pane->state()->currentSegmentIndex(), -1);
}

void TestTranscriptPage::tabOrderFromThePlayer_data()
{
    QTest::addColumn<bool>("linesFirst");
    QTest::newRow("the stops as the pane makes them") << false;
    // In the workspace the kept pages' stops stood with the lines before the search when the speakers came (and
    // Tab went from the tabs to the lines, then the roster).
    QTest::newRow("the lines standing before the search") << true;
}

void TestTranscriptPage::tabOrderFromThePlayer()
{
    QFETCH(bool, linesFirst);
    if (linesFirst) {
        show(recording("b"));
        QWidget::setTabOrder(list(), page()->result()->searchButton());
    }
    show(recording("a"));
    QWidget *wave = m_pane->player()->waveform();
    wave->setFocus(Qt::MouseFocusReason);
    // The three tabs first, then the transcript page they show.
    QList<QWidget *> expected{m_pane->tabs()->button(0), m_pane->tabs()->button(1), m_pane->tabs()->button(2)};
    for (SpeakerChip *chip : roster()->chips())
        expected << chip->nameButton() << chip->pencil();
    expected << roster()->addChip() << page()->result()->searchButton() << list()->rowFor(0);
    for (QWidget *stop : expected) {
        keyboard_walk::press(Qt::Key_Tab);
        QCOMPARE(keyboard_walk::focused(), stop);
    }
    // And back.
    keyboard_walk::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(keyboard_walk::focused(), page()->result()->searchButton());
}

// What a screen reader says at each stop from the player to the first line: every stop named, with its role,
// state, value and place, and its ring showing.
void TestTranscriptPage::readingThePane()
{
    show(recording("a"));
    QVERIFY(keyboard_walk::tabTo(m_pane->player()->playButton(), 40));
    QStringList faults;
    QStringList stops{accessible_walk::describe(keyboard_walk::focused())};
    stops << accessible_walk::walk(14, false, &faults);
    QCOMPARE(stops, (QStringList{u"button '재생'"_s,
                                 u"slider '재생 위치' = 00:00 / 01:30"_s,
                                 u"page tab '전사' [selected] 1 of 3"_s,
                                 u"page tab '요약' [not selected] 2 of 3"_s,
                                 u"page tab '마인드맵' [not selected] 3 of 3"_s,
                                 u"check box '김하늘' [checked]"_s,
                                 u"button '김하늘 이름 변경'"_s,
                                 u"check box '박지민' [checked]"_s,
                                 u"button '박지민 이름 변경'"_s,
                                 u"check box '이도윤' [checked]"_s,
                                 u"button '이도윤 이름 변경'"_s,
                                 u"button '＋ 새 화자'"_s,
                                 u"button '대본 검색'"_s,
                                 u"list item '00:00 김하늘 1번째 말' 1 of 6"_s,
                                 u"button '김하늘'"_s}));
    QCOMPARE(faults, QStringList());
}

void TestTranscriptPage::theLinesByKeyboard_data()
{
    QTest::addColumn<QString>("hidden");     // a speaker hidden first with the mouse, or none
    QTest::addColumn<QList<int>>("keys");    // pressed on the first shown line; Qt::Key_Backtab is Shift+Tab
    QTest::addColumn<QString>("focused");    // what a screen reader says of the focus then
    QTest::addColumn<int>("lines");          // the lines shown then
    QTest::addColumn<QStringList>("seeks");  // where the player was sent meanwhile
    const int tab = Qt::Key_Tab;
    QTest::newRow("Down and Up walk the lines")
        << QString() << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << u"list item '00:10 박지민 2번째 말' 2 of 6"_s << 6 << QStringList();
    QTest::newRow("Up on the first line stays") << QString() << QList<int>{Qt::Key_Up} << u"list item '00:00 김하늘 1번째 말' 1 of 6"_s << 6 << QStringList();
    QTest::newRow("Down at the last line stays")
        << QString() << QList<int>(6, Qt::Key_Down) << u"list item '00:50 이도윤 6번째 말' 6 of 6"_s << 6 << QStringList();
    QTest::newRow("a hidden speaker's lines are passed over, the places count the lines shown")
        << u"박지민"_s << QList<int>{Qt::Key_Down} << u"list item '00:20 이도윤 3번째 말' 2 of 4"_s << 4 << QStringList();
    QTest::newRow("Tab: the line's speaker, 수정, 삭제") << QString() << QList<int>{Qt::Key_Down, tab, tab, tab}
                                                     << u"button '삭제'"_s << 6 << QStringList();
    QTest::newRow("Down from a line's button goes on to the next line")
        << QString() << QList<int>{Qt::Key_Down, tab, tab, Qt::Key_Down} << u"list item '00:20 이도윤 3번째 말' 3 of 6"_s << 6
        << QStringList();
    QTest::newRow("and then out of the list") << QString() << QList<int>{Qt::Key_Down, tab, tab, tab, tab}
                                              << u"button '보고서 저장'"_s
                                              << 6 << QStringList();
    QTest::newRow("out of the list and Shift+Tab back: the line's own buttons, then the line")
        << QString() << QList<int>{Qt::Key_Down, tab, tab, tab, tab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab,
                                   Qt::Key_Backtab}
        << u"list item '00:10 박지민 2번째 말' 2 of 6"_s << 6 << QStringList();
    QTest::newRow("Enter plays from the line") << QString() << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                               << u"list item '00:20 이도윤 3번째 말' 3 of 6"_s << 6 << QStringList{u"seek 20000"_s};
    QTest::newRow("Delete removes the line at once, the next one focused")
        << QString() << QList<int>{Qt::Key_Down, Qt::Key_Delete} << u"list item '00:20 이도윤 3번째 말' 2 of 5"_s << 5 << QStringList();
}

// The lines are one list for the keyboard and for a screen reader: the arrows walk them, Tab goes through the
// focused line's buttons and leaves, Enter plays from the line and Delete removes it as its bin does.
void TestTranscriptPage::theLinesByKeyboard()
{
    QFETCH(QString, hidden);
    QFETCH(QList<int>, keys);
    QFETCH(QString, focused);
    QFETCH(int, lines);
    QFETCH(QStringList, seeks);
    show(recording("a"));
    if (!hidden.isEmpty()) {
        for (SpeakerChip *chip : roster()->chips())
            if (chip->display() == hidden)
                QVERIFY(mouse_click::click(chip->nameButton()));
    }
    QVERIFY(keyboard_walk::tabTo(list()->rowFor(list()->shownLines().constFirst()), 40));
    m_fake->log.clear();
    QStringList faults;
    for (const int key : keys) {
        keyboard_walk::press(Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        FakeRecordingDetailServices::pump();
        if (const QString fault = accessible_walk::stopFaultOf(keyboard_walk::focused()); !fault.isEmpty())
            faults << fault;
    }
    QCOMPARE(accessible_walk::describe(keyboard_walk::focused()), focused);
    QCOMPARE(faults, QStringList());
    QCOMPARE(list()->shownLines().size(), lines);
    QStringList sent;
    for (const QString &call : m_fake->withoutPolls())
        if (call.startsWith(u"seek"_s))
            sent << call;
    QCOMPARE(sent, seeks);
}

// A screen reader hears the waveform's value when a key moves it, never on the player's steady progress; a
// speaker chip's and a tab's new state; and the play button under its new name.
void TestTranscriptPage::whatAScreenReaderIsTold()
{
    show(recording("a"));
    accessible_walk::Announcements announced;
    PlayerPreview *player = m_pane->player();
    for (int second = 1; second <= 3; ++second)
        player->setPosition(std::chrono::seconds(second), second / 90.0);
    QCOMPARE(announced.of(u"value"_s), QStringList());
    QCOMPARE(accessible_walk::describe(player->waveform()), u"slider '재생 위치' = 00:03 / 01:30"_s);

    QVERIFY(keyboard_walk::tabTo(player->waveform(), 40));
    keyboard_walk::press(Qt::Key_Right);
    FakeRecordingDetailServices::pump();
    player->setPosition(std::chrono::seconds(8), 8 / 90.0);   // where the player says it went
    player->setPosition(std::chrono::seconds(9), 9 / 90.0);   // and on it plays
    QCOMPARE(announced.of(u"value"_s), QStringList{u"value: slider '재생 위치' = 00:08 / 01:30"_s});

    player->setAudio(false, true, std::chrono::seconds(90));
    QCOMPARE(accessible_walk::describe(player->playButton()), u"button '일시정지'"_s);

    announced.clear();
    QVERIFY(mouse_click::click(roster()->chips()[1]->nameButton()));
    QVERIFY(mouse_click::click(m_pane->tabs()->button(1)));
    QCOMPARE(announced.of(u"state"_s), (QStringList{u"state: check box '박지민' [not checked]"_s,
                                                    u"state: page tab '전사' [not selected] 1 of 3"_s,
                                                    u"state: page tab '요약' [selected] 2 of 3"_s}));
}

// The workspace lays the pane out narrow while its section is still hidden; the rows bound then are resized
// before they show, and each must measure its text at the width it shows at, not keep the narrow one's height.
void TestTranscriptPage::rowsBoundWhileHiddenTakeTheWidthTheyShowAt()
{
    m_pane->hide();
    m_pane->setGeometry(380, 40, 90, 840);
    show(recording("a"));
    m_pane->setGeometry(380, 40, 700, 840);
    m_pane->show();
    FakeRecordingDetailServices::pump();
    const QList<TranscriptLineRow *> rows = list()->rows();
    QVERIFY(!rows.isEmpty());
    for (const TranscriptLineRow *row : rows)
        QCOMPARE(row->height(), TranscriptLineRow::heightFor(row->line().text(), row->width()));
}

// The search button lies over the roster's head line; in a narrow pane the hint is cut short of it, not hidden
// under it.
void TestTranscriptPage::theSearchButtonCoversNoHint()
{
    m_pane->setGeometry(380, 40, 380, 840);
    show(recording("a"));
    TranscriptResult *result = page()->result();
    const QWidget *hint = roster()->hint();
    const QWidget *button = result->searchButton();
    QVERIFY(hint->isVisible() && button->isVisible());
    const QRect hintBox(hint->mapTo(result, QPoint()), hint->size());
    QVERIFY2(!hintBox.intersects(button->geometry()),
             qPrintable(u"hint %1..%2, button from %3"_s.arg(hintBox.left()).arg(hintBox.right()).arg(button->x())));
    QVERIFY(hintBox.width() > 0);
}

void TestTranscriptPage::theEditDialogShowsItsField_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("the design's size") << DesignCanvas::designSize();
    QTest::newRow("a smaller window") << QSize(1112, 607);
}

// The edit dialog shows the line's text in a field of three lines at least, whatever the window's size.
void TestTranscriptPage::theEditDialogShowsItsField()
{
    QFETCH(QSize, window);
    m_window->resize(window);
    show(recording("a"));
    QVERIFY(mouse_click::click(list()->rowFor(1)->editButton()));
    auto *edit = qobject_cast<TranscriptEditDialog *>(dialog());
    QVERIFY(edit);
    QTest::qWait(50);
    QVERIFY(edit->field()->isVisible());
    QVERIFY2(edit->field()->height() >= 3 * edit->field()->fontMetrics().lineSpacing(),
             qPrintable(u"field %1 high in a dialog %2 high"_s.arg(edit->field()->height()).arg(edit->height())));
    keyboard_walk::press(Qt::Key_Escape);
}

// Enter in each of the three dialogs starts a new line: a line's text keeps it, a speaker's name is stored and
// shown on one line.
void TestTranscriptPage::aTypedLineBreak_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("lineText");     // the second line's text afterwards
    QTest::addColumn<QString>("speakerName");  // the second line's speaker as shown
    QTest::addColumn<QString>("chip");         // the roster's second chip
    QTest::newRow("a line's text") << u"edit"_s << u"Haneul\nKim"_s << u"박지민"_s << u"박지민"_s;
    QTest::newRow("a speaker's new name") << u"rename"_s << u"2번째 말"_s << u"Haneul Kim"_s << u"Haneul Kim"_s;
    QTest::newRow("a new speaker for the line") << u"new speaker"_s << u"2번째 말"_s << u"Haneul Kim"_s << u"Haneul Kim"_s;
}

void TestTranscriptPage::aTypedLineBreak()
{
    QFETCH(QString, dialog);
    QFETCH(QString, lineText);
    QFETCH(QString, speakerName);
    QFETCH(QString, chip);
    show(recording("a"));
    if (dialog == u"edit"_s) {
        QVERIFY(mouse_click::click(list()->rowFor(1)->editButton()));
    } else if (dialog == u"rename"_s) {
        QVERIFY(mouse_click::click(roster()->chips()[1]->pencil()));
    } else {
        QVERIFY(mouse_click::click(list()->rowFor(1)->speakerChip()));
        auto *picker = qobject_cast<SpeakerPickerDialog *>(this->dialog());
        QVERIFY(picker);
        QVERIFY(mouse_click::click(picker->addRow()));
        FakeRecordingDetailServices::pump();
    }
    auto *edit = qobject_cast<TranscriptEditDialog *>(this->dialog());
    QVERIFY(edit);
    QCOMPARE(keyboard_walk::focused(), edit->field());
    keyboard_walk::press(Qt::Key_A, Qt::ControlModifier);
    keyboard_walk::type(u"Haneul"_s);
    keyboard_walk::press(Qt::Key_Return);
    keyboard_walk::type(u"Kim"_s);
    QCOMPARE(edit->field()->toPlainText(), u"Haneul\nKim"_s);
    QVERIFY(keyboard_walk::tabTo(edit->saveButton(), 4));
    keyboard_walk::press(Qt::Key_Return);
    FakeRecordingDetailServices::pump();
    QVERIFY(!this->dialog());
    QCOMPARE(list()->rowFor(1)->line().text(), lineText);
    QCOMPARE(list()->rowFor(1)->look().speakerName, speakerName);
    QCOMPARE(roster()->chips()[1]->display(), chip);
    QVERIFY(!m_fake->saves.isEmpty());
    for (const auto &[speaker, name] : m_fake->saves.last().names)
        QVERIFY2(!name.contains(u'\n'), qPrintable(name));
}

void TestTranscriptPage::poll()
{
    m_clock.advance(RecordingDetailState::kPollInterval);
    FakeRecordingDetailServices::pump();
}

void TestTranscriptPage::showPlayingLongMeeting(bool playing)
{
    m_fake->answers.aiResults = {{u"a"_s, DesktopCloudAiResult(longMeeting(), {}, std::nullopt, std::nullopt, {})}};
    m_fake->answers.state = {205'000ms, 400'000ms, true};
    show(recording("a"));
    poll();
    m_clock.advance(1s);  // the list's scroll to the playing line
    FakeRecordingDetailServices::pump();
    QVERIFY(list()->rowFor(20) && list()->rowFor(20)->isPlaying());
    if (!playing) {
        m_fake->answers.state.playing = false;
        poll();
    }
}

void TestTranscriptPage::anEditScrollsNothing_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("edit");
    QTest::newRow("a delete above the line, paused") << false << u"delete"_s;
    QTest::newRow("a delete above the line, playing") << true << u"delete"_s;
    QTest::newRow("a merge above the line, playing") << true << u"merge"_s;
}

// An edit above the playing line renumbers it; the list stays where the user had it.
void TestTranscriptPage::anEditScrollsNothing()
{
    QFETCH(bool, playing);
    QFETCH(QString, edit);
    showPlayingLongMeeting(playing);
    QVERIFY(!QTest::currentTestFailed());
    // The line just above the playing one, and the one above it, both in view.
    TranscriptLineRow *above = list()->rowFor(19);
    TranscriptLineRow *higher = list()->rowFor(18);
    QVERIFY(above && above->isVisible() && higher && higher->isVisible());
    const int offset = list()->scrollOffset();
    QVERIFY(offset > 0);
    if (edit == u"delete"_s) {
        QVERIFY(mouse_click::click(above->deleteButton()));
    } else {
        mouse_click::drag(above, higher, above->bodyRect().center(), higher->bodyRect().center());
    }
    FakeRecordingDetailServices::pump();
    QCOMPARE(list()->lines().size(), 39);
    for (int i = 0; i < 3; ++i)
        poll();
    m_clock.advance(1s);
    FakeRecordingDetailServices::pump();
    QVERIFY(list()->rowFor(19)->isPlaying());
    QCOMPARE(list()->scrollOffset(), offset);
}

// Three presses 80 ms apart at one place of the screen, on the bins the lines below move up to, while the
// playback polls run: the three lines pressed go, no other.
void TestTranscriptPage::quickDeletesRemoveTheLinesPressed()
{
    showPlayingLongMeeting(true);
    QVERIFY(!QTest::currentTestFailed());
    // The line whose bin lies at a place of the window, if one does.
    const auto lineAt = [this](const mouse_click::Landing &place) -> std::optional<QString> {
        for (TranscriptLineRow *row : list()->rows()) {
            if (!row->isVisible())
                continue;
            const mouse_click::Landing bin = mouse_click::locate(row->deleteButton(), mouse_click::centre(row->deleteButton()));
            if (bin.receiver == place.receiver && (bin.pos - place.pos).manhattanLength() <= 2 && bin.hit == row->deleteButton())
                return row->line().text();
        }
        return std::nullopt;
    };
    // The bin of the line just above the playing one: the three presses land where it is.
    TranscriptLineRow *aimed = list()->rowFor(19);
    QVERIFY(aimed && aimed->isVisible());
    const mouse_click::Landing place = mouse_click::locate(aimed->deleteButton(), mouse_click::centre(aimed->deleteButton()));
    QCOMPARE(place.hit, aimed->deleteButton());
    m_clock.advance(200ms);  // the next poll comes between the first press and the second
    FakeRecordingDetailServices::pump();
    QStringList pressed;  // the line under the pointer as the user saw it, before each press
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> seen = lineAt(place);
        QVERIFY2(seen, qPrintable(u"no bin under the pointer before press %1"_s.arg(i + 1)));
        pressed << *seen;
        if (i > 0)
            m_clock.advance(80ms);  // the user's next press, the polls running meanwhile
        FakeRecordingDetailServices::pump();
        QTest::mouseClick(place.receiver, Qt::LeftButton, {}, place.pos);
        FakeRecordingDetailServices::pump();
    }
    QStringList expected;
    for (const DesktopAiTranscriptSegment &line : longMeeting())
        if (!pressed.contains(line.text()))
            expected << line.text();
    QStringList left;
    for (const DesktopAiTranscriptSegment &line : list()->lines())
        left << line.text();
    QCOMPARE(left, expected);
}

QTEST_MAIN(TestTranscriptPage)
#include "TestTranscriptPage.moc"

