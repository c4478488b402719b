/*
 * Builds a transcript result view in a real, active window and drives it with mouse and key
 * events, then compares what the rows, the search bar, the scroll offset and the logged callbacks
 * show. Each test starts from a fresh window made by init, hands its lines over through show, and
 * reads the outcome from the list, from the search bar or from m_log. Scrolls run on a manual
 * clock, so a test must advance the time itself before it checks where the list stands. The line
 * index links it all: it fixes a line's speaker, start time and text, so expected hits, seeks and
 * hidden lines can be worked out from it.
 */
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/presentation/widgets/detail/TranscriptSearchBar.h"
#include "widgets/DesignCanvas.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Lines = QList<DesktopAiTranscriptSegment>;

namespace {

// n lines, speakers A, B and C in turn, line i starting at i * 5 s and reading "줄 i" plus what text(i) adds.
Lines numbered(int n, const std::function<QString(int)> &text = {})
{
    Lines out;
    for (int i = 0; i < n; ++i) {
        const QString speaker = QString(QChar(u'A' + i % 3));
        // An empty std::function throws when called, so text is asked first. The blank after the
        // number stays even when nothing is added, and the expected pieces in the search table
        // include it.
        out << DesktopAiTranscriptSegment(speaker, u"줄 %1 "_s.arg(i) + (text ? text(i) : QString()),
                                          std::chrono::seconds(i * 5), std::chrono::seconds(i * 5 + 4));
    }
    return out;
}

// The paint events the rows of a list and their controls get.
class RowPaints : public QObject
{
public:
    // Filtering on the application rather than on the rows also catches rows that the list makes
    // later, during a scroll.
    explicit RowPaints(const TranscriptLineList *list) : m_list(list) { qApp->installEventFilter(this); }
    ~RowPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            // The walk goes up from the painted widget to its row, so a chip or a button painted
            // inside a row counts as well. The break keeps one paint event at one count, and the
            // ancestor check leaves out rows of another list.
            for (auto *w = static_cast<QWidget *>(watched); w; w = w->parentWidget())
                if (qobject_cast<TranscriptLineRow *>(w) && m_list->isAncestorOf(w)) {
                    ++count;
                    break;
                }
        }
        // False lets the event go on to its widget, so counting doesn't change what is drawn.
        return false;
    }

private:
    // Not owned: the list has to outlive the counter, which holds as long as the counter is a
    // local of the test.
    const TranscriptLineList *m_list;
};

} // namespace

// The transcript list on the design canvas, pressed with the mouse and walked with the keyboard: the search with
// its counter and its jumps, which lines are shown, the undo chip, dragging a line onto a neighbour, following
// the playing line (and under a dialog that hides it), and a long transcript that makes rows only where they are
// seen.
class TestTranscriptResult : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // Qt Test fills the table from a function named with _data, then runs its partner once for
    // each row of the table, with an init and a cleanup of its own each time.
    void search_data();
    void search();
    void hitsWrapBothWaysAndEnterGoesOn();
    void noHitDisablesTheButtonsAndLeavesTheScroll();
    void escapeClosesTheSearch();
    void aHitInAHiddenLineIsApproachedByItsShare();
    void hitsFoundBeforeAnEditAreCheckedAgainstTheNewLines();
    void undoChip_data();
    void undoChip();
    void everySpeakerHidden();
    void drops_data();
    void drops();
    void aClickOnALinePlaysFromIt();
    void keyboardWalkAndMerge();
    void playingLineFollowedButNotOnFirstShow();
    void underADialogTheFollowDrawsNoFrames_data();
    void underADialogTheFollowDrawsNoFrames();
    void longTranscriptMakesRowsOnlyNearTheView();
    void rowsMadeWhileScrollingAreDrawn();
    void theFollowDrawsItsFramesFromOnePicture_data();
    void theFollowDrawsItsFramesFromOnePicture();

private:
    // The defaults mean nobody hidden, no line playing (-1) and no merge to undo.
    void show(const Lines &lines, QSet<QString> hidden = {}, int current = -1, std::optional<int> undo = {});
    void typeQuery(const QString &text);
    [[nodiscard]] TranscriptLineList *list() const { return m_result->list(); }
    [[nodiscard]] TranscriptSearchBar *bar() const { return m_result->searchBar(); }
    void settleScroll();

    // It lives as long as the test object and isn't set back between tests, so tests may count on
    // time passed, not on an absolute time.
    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::unique_ptr<QWidget> m_window;
    // Both pointers are set anew by init and not cleared by cleanup, so they are good only between
    // the two.
    TranscriptResult *m_result = nullptr;
    QWidget *m_before = nullptr;
    // One entry for each callback, in the order they came. Comparing the whole list therefore also
    // proves that nothing else was called. In a merge entry the line acted on comes first and the
    // neighbour second.
    QStringList m_log;
};

void TestTranscriptResult::init()
{
    // The manual clock goes in before any widget is built, so nothing in the window starts out on
    // another time.
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_log.clear();
    m_window = std::make_unique<QWidget>();
    auto *page = new QWidget;
    page->resize(DesignCanvas::designSize());
    // A control before the transcript, where the Tab order comes from.
    auto *before = new QLineEdit(page);
    before->setGeometry(380, 40, 200, 30);
    m_before = before;
    auto *header = new QWidget;
    header->setFixedHeight(70);
    m_result = new TranscriptResult({.seek = [this](std::chrono::milliseconds start) { m_log << u"seek %1"_s.arg(start.count()); },
                                     .edit = [this](int i) { m_log << u"edit %1"_s.arg(i); },
                                     .remove = [this](int i) { m_log << u"delete %1"_s.arg(i); },
                                     .merge = [this](int a, int b) { m_log << u"merge %1 %2"_s.arg(a).arg(b); },
                                     .reassign = [this](int i) { m_log << u"reassign %1"_s.arg(i); },
                                     .undoMerge = [this]() { m_log << u"undo"_s; }},
                                    header, page);
    // These are units of the page, not window pixels: with the window at three quarters of the
    // design size, x 380 to 1080 is drawn at 285 to 810. Mouse input thus has to go through the
    // canvas's scaling.
    m_result->setGeometry(380, 90, 700, 720);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesignCanvas(page, m_window.get()));
    m_window->resize(DesignCanvas::designSize() * 3 / 4);
    m_window->show();
    m_window->activateWindow();
    // Key presses and focus checks need an active window. If this fails, Qt Test reports it and
    // doesn't run the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestTranscriptResult::cleanup()
{
    // The window goes first, so its widgets are destroyed while the manual clock is still in
    // place.
    m_window.reset();
    m_clockScope.reset();
}

void TestTranscriptResult::show(const Lines &lines, QSet<QString> hidden, int current, std::optional<int> undo)
{
    TranscriptResult::Values values;
    values.lines = lines;
    values.hiddenSpeakers = std::move(hidden);
    values.currentIndex = current;
    values.mergeUndoIndex = undo;
    values.speakerDisplay = [](const QString &speaker) { return u"화자 "_s + speaker; };
    values.speakerColor = [](const QString &) { return QColor(Qt::blue); };
    // Setting the values alone may leave layout and paint events waiting; the pass through the
    // event loop lets them run before a test looks at rows and offsets. A second show in the same
    // test replaces the values and leaves the window and an open search as they are.
    m_result->setValues(std::move(values));
    QCoreApplication::processEvents();
}

void TestTranscriptResult::typeQuery(const QString &text)
{
    // The button is pressed only while the search is closed, as an open search hides it. A failed
    // check in this helper returns from the helper alone, and the calling test goes on.
    if (!m_result->isSearchOpen())
        QVERIFY(mouse_click::click(m_result->searchButton()));
    QCOMPARE(keyboard_walk::focused(), bar()->field());
    // Whatever an earlier query left is selected and deleted by key, so the new text replaces it
    // instead of being added to it.
    bar()->field()->selectAll();
    keyboard_walk::press(Qt::Key_Backspace);
    keyboard_walk::type(text);
}

void TestTranscriptResult::settleScroll()
{
    // 400 ms is longer than the 260 ms a follow-scroll takes, so a scroll begun just before is
    // over after this one step. The events it causes are handled before the caller checks
    // anything.
    m_clock.advance(400ms);
    QCoreApplication::processEvents();
}

void TestTranscriptResult::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QList<int>>("hits");
    QTest::addColumn<QStringList>("marked");  // line 1's text in pieces, a match in brackets
    QTest::newRow("spaces only: no counter, nothing marked") << u"   "_s << QString() << QList<int>{}
                                                             << QStringList{u"줄 1 기획 회의는 ABC 안건, 회의록은 abc"_s};
    QTest::newRow("inner spaces match as typed") << u"기획 회의"_s << u"1/1"_s << QList<int>{1}
                                                 << QStringList{u"줄 1 "_s, u"[기획 회의]"_s, u"는 ABC 안건, 회의록은 abc"_s};
    QTest::newRow("letter case does not matter, the line's own letters are marked")
        << u"aBc"_s << u"1/1"_s << QList<int>{1}
        << QStringList{u"줄 1 기획 회의는 "_s, u"[ABC]"_s, u" 안건, 회의록은 "_s, u"[abc]"_s};
    QTest::newRow("ideographic spaces round the query are trimmed")
        << u"\u3000회의\u3000"_s << u"1/2"_s << QList<int>{1, 2}
        << QStringList{u"줄 1 기획 "_s, u"[회의]"_s, u"는 ABC 안건, "_s, u"[회의]"_s, u"록은 abc"_s};
    QTest::newRow("a pattern is plain text") << u"a.c"_s << u"1/1"_s << QList<int>{3}
                                             << QStringList{u"줄 1 기획 회의는 ABC 안건, 회의록은 abc"_s};
    QTest::newRow("a hidden speaker's line is counted") << u"말"_s << u"1/5"_s << QList<int>{0, 4, 5, 6, 7}
                                                        << QStringList{u"줄 1 기획 회의는 ABC 안건, 회의록은 abc"_s};
    QTest::newRow("nothing found") << u"없는 말"_s << u"없음"_s << QList<int>{}
                                   << QStringList{u"줄 1 기획 회의는 ABC 안건, 회의록은 abc"_s};
}

void TestTranscriptResult::search()
{
    QFETCH(QString, typed);
    QFETCH(QString, counter);
    QFETCH(QList<int>, hits);
    QFETCH(QStringList, marked);
    // Speaker C (lines 2 and 5) is hidden; its lines count all the same.
    show(numbered(8,
                  [](int i) -> QString {
                      switch (i) {
                      case 1: return u"기획 회의는 ABC 안건, 회의록은 abc"_s;
                      case 2: return u"기획  회의 (두 칸)"_s;
                      case 3: return u"a.c 와 a+c"_s;
                      default: return u"그 밖의 말"_s;
                      }
                  }),
         {u"C"_s});
    typeQuery(typed);
    QCOMPARE(bar()->counterText(), counter);
    QCOMPARE(m_result->hits(), hits);
    QVERIFY(list()->rowFor(1));
    QCOMPARE(list()->rowFor(1)->markedTexts(), marked);
    QVERIFY(!list()->rowFor(2));
}

void TestTranscriptResult::hitsWrapBothWaysAndEnterGoesOn()
{
    show(numbered(9, [](int i) { return i % 3 == 1 ? u"찾는 말"_s : u"다른 말"_s; }));
    typeQuery(u"찾는"_s);
    QCOMPARE(bar()->counterText(), u"1/3"_s);
    QCOMPARE(m_result->activeHitLine(), std::optional<int>(1));
    // The selected hit's line is marked more strongly than the others.
    QVERIFY(list()->rowFor(1)->look().activeHit);
    QVERIFY(!list()->rowFor(4)->look().activeHit);
    QVERIFY(mouse_click::click(bar()->nextButton()));
    QVERIFY(mouse_click::click(bar()->nextButton()));
    QCOMPARE(bar()->counterText(), u"3/3"_s);
    QVERIFY(mouse_click::click(bar()->nextButton()));
    QCOMPARE(bar()->counterText(), u"1/3"_s);
    QVERIFY(mouse_click::click(bar()->previousButton()));
    QCOMPARE(bar()->counterText(), u"3/3"_s);
    QCOMPARE(m_result->activeHitLine(), std::optional<int>(7));
    // Return has to be pressed in the field, so the focus is put there whatever the clicks on the
    // buttons did to it.
    bar()->field()->setFocus(Qt::MouseFocusReason);
    keyboard_walk::press(Qt::Key_Return);
    QCOMPARE(bar()->counterText(), u"1/3"_s);
}

void TestTranscriptResult::noHitDisablesTheButtonsAndLeavesTheScroll()
{
    show(numbered(200, [](int i) { return i == 150 ? u"딱 한 번"_s : QString(); }));
    typeQuery(u"딱 한"_s);
    settleScroll();
    const int scrolled = list()->scrollOffset();
    QVERIFY(scrolled > 0);
    QVERIFY(bar()->nextButton()->isEnabled());
    keyboard_walk::type(u"x"_s);
    QCOMPARE(bar()->counterText(), u"없음"_s);
    QVERIFY(!bar()->previousButton()->isEnabled());
    QVERIFY(!bar()->nextButton()->isEnabled());
    settleScroll();
    QCOMPARE(list()->scrollOffset(), scrolled);
}

void TestTranscriptResult::escapeClosesTheSearch()
{
    show(numbered(5));
    typeQuery(u"줄"_s);
    QVERIFY(!m_result->searchButton()->isVisible());
    QCOMPARE(list()->rowFor(0)->markedTexts().size(), 2);
    keyboard_walk::press(Qt::Key_Escape);
    QVERIFY(!m_result->isSearchOpen());
    QVERIFY(!bar()->isVisible());
    QVERIFY(m_result->searchButton()->isVisible());
    QCOMPARE(keyboard_walk::focused(), m_result->searchButton());
    QCOMPARE(list()->rowFor(0)->markedTexts().size(), 1);
    // Opened again, it starts empty.
    QVERIFY(mouse_click::click(m_result->searchButton()));
    QCOMPARE(bar()->field()->text(), QString());
    QCOMPARE(bar()->counterText(), QString());
}

void TestTranscriptResult::aHitInAHiddenLineIsApproachedByItsShare()
{
    show(numbered(200, [](int i) { return i == 151 ? u"숨은 말"_s : QString(); }), {u"B"_s});
    typeQuery(u"숨은"_s);
    QCOMPARE(bar()->counterText(), u"1/1"_s);
    settleScroll();
    // Line 151 is B's: it has no row, and the list stands at its share of all the lines.
    QVERIFY(!list()->rowFor(151));
    const int maximum = list()->verticalScrollBar()->maximum();
    QCOMPARE(list()->scrollOffset(), int(qint64(maximum) * 151 / 199));
}

void TestTranscriptResult::hitsFoundBeforeAnEditAreCheckedAgainstTheNewLines()
{
    show(numbered(6, [](int i) { return i == 5 ? u"끝 줄"_s : QString(); }));
    typeQuery(u"끝"_s);
    QCOMPARE(m_result->hits(), QList<int>{5});
    // The last line is deleted: the hit stays (found for the query) but points at no line any more.
    show(numbered(5));
    QCOMPARE(m_result->hits(), QList<int>{5});
    QCOMPARE(m_result->activeHitLine(), std::nullopt);
    QVERIFY(mouse_click::click(bar()->nextButton()));
    settleScroll();
    QCOMPARE(bar()->counterText(), u"1/1"_s);
    for (TranscriptLineRow *row : list()->rows())
        QVERIFY(!row->look().activeHit);
}

void TestTranscriptResult::undoChip_data()
{
    QTest::addColumn<int>("undo");  // -1: none
    QTest::addColumn<bool>("hideB");
    QTest::addColumn<QList<int>>("chips");
    QTest::newRow("on the line the merge left, only there") << 2 << false << QList<int>{2};
    QTest::newRow("none without a merge to undo") << -1 << false << QList<int>{};
    QTest::newRow("none when that line is hidden") << 1 << true << QList<int>{};
}

void TestTranscriptResult::undoChip()
{
    QFETCH(int, undo);
    QFETCH(bool, hideB);
    QFETCH(QList<int>, chips);
    show(numbered(6), hideB ? QSet<QString>{u"B"_s} : QSet<QString>{}, -1,
         undo < 0 ? std::nullopt : std::optional<int>(undo));
    QList<int> carrying;
    // All rows are gone through, not just the expected one, so a chip left showing on another line
    // fails the test too.
    for (TranscriptLineRow *row : list()->rows())
        if (row->undoChip() && row->undoChip()->isVisible())
            carrying << row->index();
    QCOMPARE(carrying, chips);
    if (!chips.isEmpty()) {
        QCOMPARE(list()->rowFor(chips.front())->undoChip()->toolTip(), u"합치기 취소 — 이 줄을 다시 둘로 나눕니다"_s);
        QVERIFY(mouse_click::click(list()->rowFor(chips.front())->undoChip()));
        QCOMPARE(m_log, QStringList{u"undo"_s});
    }
}

void TestTranscriptResult::everySpeakerHidden()
{
    show(numbered(6), {u"A"_s, u"B"_s, u"C"_s});
    QVERIFY(list()->shownLines().isEmpty());
    QVERIFY(list()->rows().isEmpty());
    QVERIFY(!list()->isDragEnabled());
    // Tab passes the empty list by.
    QCOMPARE(list()->focusPolicy(), Qt::NoFocus);
}

void TestTranscriptResult::drops_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");
    QTest::addColumn<bool>("hideC");
    QTest::addColumn<QString>("merged");  // empty: refused
    QTest::newRow("onto the next line") << 1 << 2 << false << u"merge 1 2"_s;
    QTest::newRow("onto the previous line") << 3 << 2 << false << u"merge 3 2"_s;
    QTest::newRow("onto itself: refused") << 2 << 2 << false << QString();
    QTest::newRow("two lines away: refused") << 1 << 3 << false << QString();
    QTest::newRow("with a speaker hidden nothing drags") << 0 << 1 << true << QString();
}

void TestTranscriptResult::drops()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(bool, hideC);
    QFETCH(QString, merged);
    show(numbered(6), hideC ? QSet<QString>{u"C"_s} : QSet<QString>{});
    TranscriptLineRow *source = list()->rowFor(from);
    TranscriptLineRow *target = list()->rowFor(onto);
    QVERIFY(source && target);
    QCOMPARE(source->cursor().shape(), hideC ? Qt::PointingHandCursor : Qt::OpenHandCursor);
    // Held by its time column, dropped on the other line's text.
    mouse_click::drag(source, target, QPoint(10, 15), target->bodyRect().center());
    QCOMPARE(m_log, merged.isEmpty() ? QStringList{} : QStringList{merged});
    // The drag state has to be cleared after a refused drop just as after a merge.
    QVERIFY(!list()->isDragging());
    QVERIFY(!source->isDragSource());
}

void TestTranscriptResult::aClickOnALinePlaysFromIt()
{
    show(numbered(4));
    TranscriptLineRow *row = list()->rowFor(2);
    QVERIFY(mouse_click::click(row, Qt::LeftButton, row->bodyRect().center()));
    QCOMPARE(m_log, QStringList{u"seek 10000"_s});
    // The line takes the focus, so the keyboard goes on from it.
    QCOMPARE(keyboard_walk::focused(), row);
    QVERIFY(mouse_click::click(row->speakerChip()));
    QVERIFY(mouse_click::click(row->editButton()));
    QVERIFY(mouse_click::click(row->deleteButton()));
    // The one seek is still the earlier click's: a press on the chip or a button calls its own
    // callback and must not also play the line.
    QCOMPARE(m_log, (QStringList{u"seek 10000"_s, u"reassign 2"_s, u"edit 2"_s, u"delete 2"_s}));
    QCOMPARE(row->editButton()->toolTip(), u"수정"_s);
    QCOMPARE(row->deleteButton()->toolTip(), u"삭제"_s);
    QCOMPARE(row->speakerChip()->toolTip(), u"화자 C"_s);
}

void TestTranscriptResult::keyboardWalkAndMerge()
{
    show(numbered(40), {}, -1, 1);
    m_before->setFocus(Qt::MouseFocusReason);
    QVERIFY(keyboard_walk::tabTo(m_result->searchButton(), 3));
    keyboard_walk::press(Qt::Key_Tab);
    TranscriptLineRow *first = list()->rowFor(0);
    QCOMPARE(keyboard_walk::focused(), first);
    keyboard_walk::press(Qt::Key_Return);
    // takeLast checks the entry and removes it, so the log is empty again for the next step and
    // can later be compared as a whole.
    QCOMPARE(m_log.takeLast(), u"seek 0"_s);
    // The lines are one stop: Tab goes through the line's own controls, Down to the next line.
    const QList<QWidget *> walk{first->speakerChip(), first->editButton(), first->deleteButton()};
    for (QWidget *stop : walk) {
        keyboard_walk::press(Qt::Key_Tab);
        QCOMPARE(keyboard_walk::focused(), stop);
    }
    // Three steps back undo the three Tabs through the speaker chip, the edit button and the
    // delete button.
    for (int i = 0; i < 3; ++i)
        keyboard_walk::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(keyboard_walk::focused(), first);
    keyboard_walk::press(Qt::Key_Down);
    QCOMPARE(keyboard_walk::focused(), list()->rowFor(1));
    for (QWidget *stop : QList<QWidget *>{list()->rowFor(1)->speakerChip(), list()->rowFor(1)->undoChip()}) {
        keyboard_walk::press(Qt::Key_Tab);
        QCOMPARE(keyboard_walk::focused(), stop);
    }
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(m_log.takeLast(), u"undo"_s);
    // Backwards to the line, then Ctrl+Down and Ctrl+Up merge it with its neighbours.
    keyboard_walk::press(Qt::Key_Backtab, Qt::ShiftModifier);
    keyboard_walk::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(keyboard_walk::focused(), list()->rowFor(1));
    keyboard_walk::press(Qt::Key_Down, Qt::ControlModifier);
    keyboard_walk::press(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(m_log, (QStringList{u"merge 1 2"_s, u"merge 1 0"_s}));

    // Down on and on reaches lines far below what was shown, each brought into view.
    for (int i = 0; i < 30; ++i)
        keyboard_walk::press(Qt::Key_Down);
    TranscriptLineRow *row = nullptr;
    // The focus may sit on the row or on a control inside it, so the search goes up the parents to
    // the first row.
    for (QWidget *w = keyboard_walk::focused(); w && !row; w = w->parentWidget())
        row = qobject_cast<TranscriptLineRow *>(w);
    QVERIFY(row);
    QVERIFY(row->index() >= 29);
    const QRect place = row->geometry();
    QVERIFY(list()->viewport()->rect().contains(place));

    // With a speaker hidden the keys merge nothing.
    m_log.clear();
    show(numbered(40), {u"C"_s});
    list()->revealRow(3)->setFocus(Qt::TabFocusReason);
    keyboard_walk::press(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(m_log, QStringList{});
}

void TestTranscriptResult::playingLineFollowedButNotOnFirstShow()
{
    show(numbered(100), {}, 60);
    settleScroll();
    QCOMPARE(list()->scrollOffset(), 0);
    QVERIFY(!list()->isAnimating());

    m_result->setCurrentIndex(70);
    QVERIFY(list()->isAnimating());
    settleScroll();
    QVERIFY(!list()->isAnimating());
    TranscriptLineRow *row = list()->rowFor(70);
    QVERIFY(row && row->isPlaying());
    // At 0.36 of the visible height.
    const int visible = list()->viewport()->height();
    // The share is taken of the room the row leaves free, not of the whole height: a 30 pixel row
    // in a 630 pixel view stands at 0.36 * 600 = 216. Two pixels are allowed for rounding.
    const double expected = 0.36 * (visible - row->height());
    QVERIFY2(std::abs(row->y() - expected) <= 2, qPrintable(u"%1 vs %2"_s.arg(row->y()).arg(expected)));

    m_result->setCurrentIndex(71);
    QVERIFY(!row->isPlaying());
    QVERIFY(list()->rowFor(71)->isPlaying());
    // -1 highlights nothing.
    m_result->setCurrentIndex(-1);
    settleScroll();
    for (TranscriptLineRow *r : list()->rows())
        QVERIFY(!r->isPlaying());
}

void TestTranscriptResult::underADialogTheFollowDrawsNoFrames_data()
{
    QTest::addColumn<QMargins>("dialogMargins");  // the dialog over the window, less these; none: no dialog
    // Hiding means covering the whole transcript. With 600 off the right, the dialog ends at about
    // 488 of some 1088 window pixels, while the transcript reaches to 810, so part of it can still
    // be seen and the frames must go on.
    QTest::addColumn<bool>("hides");
    QTest::newRow("no dialog") << QMargins() << false;
    QTest::newRow("a dialog over all of it") << QMargins(20, 20, 20, 20) << true;
    // The transcript stands at x 380-1080 of the 1450 pixels the canvas draws at three quarters.
    QTest::newRow("a dialog over part of it") << QMargins(20, 20, 600, 20) << false;
}

void TestTranscriptResult::underADialogTheFollowDrawsNoFrames()
{
    // Nobody sees the frames of a scroll a dialog hides, so the list makes none; closed before the scroll would
    // have ended, the dialog shows the list where it would have stood, and the rest of the scroll plays.
    QFETCH(QMargins, dialogMargins);
    QFETCH(bool, hides);
    auto *host = new OverlayHost(m_window.get());
    auto *dialog = new QWidget;
    dialog->setAutoFillBackground(true);
    if (!dialogMargins.isNull()) {
        OverlayHost::Options options;
        options.fill = dialogMargins;
        host->open(dialog, m_window.get(), options);
    }
    show(numbered(300), {}, 0);
    settleScroll();
    const QSignalSpy moves(list()->verticalScrollBar(), &QScrollBar::valueChanged);
    m_result->setCurrentIndex(70);
    QCOMPARE(list()->isAnimating(), !hides);
    settleScroll();
    const int atSeventy = list()->scrollOffset();
    QVERIFY(atSeventy > 0);
    QCOMPARE(moves.count() <= 3, hides);

    m_result->setCurrentIndex(140);
    m_clock.advance(96ms);  // six frames
    QCoreApplication::processEvents();
    // The dialog is closed in the middle of the scroll, so the offset read next must fit the time
    // passed although no frames were made under the dialog.
    if (host->openDialogs() > 0) {
        keyboard_walk::press(Qt::Key_Escape);
        QCOMPARE(host->openDialogs(), 0);
    }
    const int midway = list()->scrollOffset();
    QVERIFY(list()->isAnimating());
    settleScroll();
    const int atHundredForty = list()->scrollOffset();
    TranscriptLineRow *row = list()->rowFor(140);
    QVERIFY(row && row->isPlaying());
    QVERIFY(std::abs(row->y() - 0.36 * (list()->viewport()->height() - row->height())) <= 2);
    // 96 ms into the 260 ms eased scroll
    const double eased = 1.0 - std::pow(1.0 - 96.0 / 260.0, 3.0);
    const double expected = atSeventy + (atHundredForty - atSeventy) * eased;
    QVERIFY2(std::abs(midway - expected) <= 2, qPrintable(u"%1 vs %2"_s.arg(midway).arg(expected)));
    // Without a dialog case the widget was never given to the host and has no parent, so the test
    // deletes it.
    if (dialogMargins.isNull())
        delete dialog;
}

void TestTranscriptResult::longTranscriptMakesRowsOnlyNearTheView()
{
    // Every seventh line is long, so row heights differ and a line's place can't be had by
    // multiplying one height.
    show(numbered(10'000, [](int i) { return i % 7 == 0 ? QString(u"아주 긴 문장 "_s).repeated(12) : QString(); }));
    QVERIFY(list()->rows().size() < 80);
    QCOMPARE(list()->rowFor(0)->startText(), u"00:00"_s);
    list()->scrollToLine(9'999, 0.5);
    settleScroll();
    TranscriptLineRow *last = list()->rowFor(9'999);
    QVERIFY(last);
    // 9999 * 5 s is 49995 s, or 833 minutes and 15 seconds: the minutes run on past 59 without
    // turning into hours.
    QCOMPARE(last->startText(), u"833:15"_s);
    QVERIFY(list()->viewport()->rect().contains(last->geometry()));
    QVERIFY(list()->rows().size() < 80);
    QVERIFY(!list()->rowFor(0));
}

void TestTranscriptResult::rowsMadeWhileScrollingAreDrawn()
{
    // Long lines at the top, short ones further on: the follow-scroll down makes rows on its way, and each is
    // drawn with its text (dark pixels on the light ground), also after a change of the playing line.
    show(numbered(2'000, [](int i) { return i < 100 ? QString(u"아주 긴 문장 "_s).repeated(20) : QString(); }), {}, 0);
    settleScroll();
    const int rowsAtTheTop = int(list()->rows().size());
    m_result->setCurrentIndex(1'500);
    settleScroll();
    // Short lines need more rows to fill the view than the long ones at the top, so this makes
    // sure that new rows really came into being.
    QVERIFY(list()->rows().size() > rowsAtTheTop);
    for (const int line : {1'500, 1'501}) {
        m_result->setCurrentIndex(line);
        settleScroll();
        const QImage drawn = list()->viewport()->grab().toImage();
        int rowsInView = 0;
        for (TranscriptLineRow *row : list()->rows()) {
            const QRect place = row->geometry() & drawn.rect();
            // A row cut off by the edge of the view may show no text in the part that is left, so
            // only rows seen at full height are checked.
            if (!row->isVisible() || place.height() < row->height())
                continue;
            ++rowsInView;
            bool text = false;
            for (int y = place.top(); y <= place.bottom() && !text; ++y)
                for (int x = place.left(); x <= place.right() && !text; ++x)
                    text = qGray(drawn.pixel(x, y)) < 100;
            QVERIFY2(text, qPrintable(u"line %1 is not drawn"_s.arg(row->index())));
        }
        // Without a least number of rows, the loop above would pass on an empty view.
        QVERIFY(rowsInView >= 3);
    }
}

void TestTranscriptResult::theFollowDrawsItsFramesFromOnePicture_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("lines");
    QTest::newRow("nothing else changes") << QString() << 10'000;
    QTest::newRow("the pointer comes onto a line") << u"pointer"_s << 10'000;
    QTest::newRow("the search opens") << u"search"_s << 10'000;
    QTest::newRow("a short transcript: the bar's thumb moves") << u"thumb"_s << 300;
}

void TestTranscriptResult::theFollowDrawsItsFramesFromOnePicture()
{
    // The frames of the follow-scroll come from the canvas's picture of the rows, no row drawn, while the rows
    // still move with it (a press lands on the line under it); anything else changing in the list (the bar's thumb
    // too) draws the rest of the scroll directly, and so does the scroll's last frame.
    QFETCH(QString, change);
    QFETCH(int, lines);
    show(numbered(lines), {}, 0);
    // a place where the two lines' scroll leaves the long transcript's thumb on its pixel
    const int from = lines > 1'000 ? 4'000 : 100;
    m_result->setCurrentIndex(from);
    settleScroll();
    RowPaints paints(list());
    m_result->setCurrentIndex(from + 2);
    QCoreApplication::processEvents();
    const int start = list()->scrollOffset();
    for (int frame = 0; frame < 4; ++frame) {
        paints.count = 0;
        m_clock.advance(16ms);
        QCoreApplication::processEvents();
        QVERIFY(list()->isAnimating());
        // In the short transcript the thumb may move in any of these frames and have the rows
        // drawn, so the count is checked only for the long one. Four frames take 64 ms, well
        // inside the scroll.
        if (change != u"thumb"_s)
            QCOMPARE(paints.count, 0);
    }
    QVERIFY(list()->scrollOffset() > start);
    TranscriptLineRow *row = list()->rowFor(from + 1);
    QVERIFY(row && list()->viewport()->rect().contains(row->geometry()));
    const QPoint onRow = row->rect().center() + QPoint(row->width() / 4, 0);

    if (change == u"pointer"_s) {
        const mouse_click::Landing landing = mouse_click::locate(row, onRow);
        QTest::mouseMove(landing.receiver, landing.pos);
    } else if (change == u"search"_s) {
        QVERIFY(mouse_click::click(m_result->searchButton()));
    }
    paints.count = 0;
    m_clock.advance(16ms);
    QCoreApplication::processEvents();
    // The fifth frame, the first after the change: no row is painted if nothing else changed, and
    // at least one is in the other cases.
    QCOMPARE(paints.count > 0, !change.isEmpty());

    paints.count = 0;
    settleScroll();
    QVERIFY(!list()->isAnimating());
    QVERIFY(paints.count > 0);
    row = list()->rowFor(from + 2);
    QVERIFY(row);
    QVERIFY(mouse_click::click(row, Qt::LeftButton, row->rect().center() + QPoint(row->width() / 4, 0)));
    // From 4000 the clicked line is 4002 and the seek 20010000 ms, which shows that a press after
    // the scroll lands on the row seen there.
    QVERIFY2(m_log.contains(u"seek %1"_s.arg((from + 2) * 5'000)), qPrintable(m_log.join(u", "_s)));
}

QTEST_MAIN(TestTranscriptResult)
#include "TestTranscriptResult.moc"
