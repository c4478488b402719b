/*
 * Drives the calendar dialog as a running task. A test starts showRecordingCalendarDialog, takes
 * the dialog from the top of the overlay, acts on it with the mouse or the keyboard, and then
 * waits for the task to finish before reading its answer. Tests and data rows share only the
 * fixture, which is rebuilt around each of them: a page with an overlay, and a manual clock that
 * decides which month opens when no range is given. A dialog that a test leaves open has to be
 * dismissed, or its task does not end.
 */
#include "AccessibleWalk.h"
#include "AppSeams.h"
#include "FixedZone.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "features/workspace/presentation/widgets/notes/RecordingCalendarDialog.h"
#include "features/workspace/presentation/widgets/recordings/CalendarArrowButton.h"
#include "widgets/DesktopButton.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Writes a range in the form the data rows use, such as "2026-12-01..2027-01-02", so a failed
// comparison prints both answers readably. A missing range becomes "none", which no pair of dates
// can produce.
QString rangeText(const std::optional<DayRange> &range)
{
    if (!range)
        return u"none"_s;
    return range->first.toString(Qt::ISODate) + u".."_s + range->last.toString(Qt::ISODate);
}

} // namespace

// The calendar of "직접 선택" opened over a window, its days pressed with the mouse: how taps make a range, what the
// footer reads, and what the dialog answers for each way of closing it.
class TestRecordingCalendarDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void picking_data();
    void picking();
    void keyboardAlone();
    void keys_data();
    void keys();
    void reading();

private:
    ManualClock m_clock;
    // Declared after m_clock, so that even without cleanup the scope is destroyed before the clock
    // it refers to.
    std::optional<SeamScope> m_clockScope;
    std::unique_ptr<QWidget> m_page;
    // Created with m_page as its parent and deleted with it, so it may be used only between init
    // and cleanup.
    OverlayHost *m_overlay = nullptr;
};

void TestRecordingCalendarDialog::initTestCase()
{
    // The zone comes first because init builds the current time from a local date and hour.
    fixed_zone::seoul();
}

void TestRecordingCalendarDialog::init()
{
    // The clock is installed and set before a dialog can open. With today at 15 December 2026, a
    // calendar without a range opens on December 2026, which the rows below rely on.
    m_clockScope.emplace(app_seams::clock(m_clock));
    m_clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0)).toMSecsSinceEpoch());
    m_page = std::make_unique<QWidget>();
    m_page->resize(900, 700);
    m_overlay = new OverlayHost(m_page.get());
    m_page->show();
    // Clicks and key presses need a window that is really on screen, so a test does not begin
    // before the page is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestRecordingCalendarDialog::cleanup()
{
    // The page goes first, taking the overlay and its dialogs along, so none of them is left when
    // the clock's scope ends.
    m_page.reset();
    m_clockScope.reset();
}

void TestRecordingCalendarDialog::picking_data()
{
    QTest::addColumn<QString>("initial");    // "first..last" or empty
    QTest::addColumn<QStringList>("steps");  // a day to tap (ISO), "next" or "previous"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("closing");    // "apply", "close", "escape" or "outside"
    QTest::addColumn<QString>("answer");
    // With no start, "적용" is disabled and the click changes nothing. The "none" comes from picking
    // dismissing the dialog itself.
    QTest::newRow("without a range: this month, nothing picked, 적용 inert")
        << QString() << QStringList() << u"2026년 12월"_s << u"날짜를 선택하세요"_s << u"apply"_s << u"none"_s;
    // The footer's 2 stands for the marked 5 and 9 March, both inside the range.
    QTest::newRow("an earlier range opens on its month with both ends")
        << u"2025-03-02..2025-03-14"_s << QStringList() << u"2025년 3월"_s << u"03.02 ~ 03.14 · 녹음 2개"_s << u"apply"_s
        << u"2025-03-02..2025-03-14"_s;
    // Taps in reverse order still give an ordered range. November is outside the grid first shown,
    // so "previous" has to come before the two days.
    QTest::newRow("the 14th, then the 3rd: the 3rd to the 14th")
        << QString() << QStringList{u"previous"_s, u"2026-11-14"_s, u"2026-11-03"_s} << u"2026년 11월"_s
        << u"11.03 ~ 11.14 · 녹음 0개"_s << u"apply"_s << u"2026-11-03..2026-11-14"_s;
    // The first two taps complete 3 to 14 December; the third drops both ends and does not stretch
    // the range to the 20th.
    QTest::newRow("a third tap begins anew: the 20th alone")
        << QString() << QStringList{u"2026-12-03"_s, u"2026-12-14"_s, u"2026-12-20"_s} << u"2026년 12월"_s
        << u"12.20 ~ 12.20 · 녹음 0개"_s << u"apply"_s << u"2026-12-20..2026-12-20"_s;
    QTest::newRow("one tap and apply: one day, the footer shows it twice")
        << QString() << QStringList{u"2026-12-15"_s} << u"2026년 12월"_s << u"12.15 ~ 12.15 · 녹음 1개"_s << u"apply"_s
        << u"2026-12-15..2026-12-15"_s;
    // The first end must survive the change of month. From 1 December to 2 January the marked days
    // are the 1st, the 15th and the 2nd, hence 3.
    QTest::newRow("a range over two months, the marked days counted once each")
        << QString() << QStringList{u"2026-12-01"_s, u"next"_s, u"2027-01-02"_s} << u"2027년 1월"_s
        << u"12.01 ~ 01.02 · 녹음 3개"_s << u"apply"_s << u"2026-12-01..2027-01-02"_s;
    // December's grid reaches into January, so 2 January can be tapped without "next", and the
    // caption shows that picking it does not turn the page.
    QTest::newRow("a grey day of the next month is picked, the month stays")
        << QString() << QStringList{u"2027-01-02"_s} << u"2026년 12월"_s << u"01.02 ~ 01.02 · 녹음 1개"_s << u"apply"_s
        << u"2027-01-02..2027-01-02"_s;
    // The footer still shows the given range, yet "✕" answers "none": closing does not hand the
    // initial range back.
    QTest::newRow("back over the year's end") << u"2027-01-05..2027-01-05"_s << QStringList{u"previous"_s}
                                              << u"2026년 12월"_s << u"01.05 ~ 01.05 · 녹음 0개"_s << u"close"_s << u"none"_s;
    QTest::newRow("Escape answers nothing") << QString() << QStringList{u"2026-12-15"_s} << u"2026년 12월"_s
                                            << u"12.15 ~ 12.15 · 녹음 1개"_s << u"escape"_s << u"none"_s;
    QTest::newRow("a click outside answers nothing") << QString() << QStringList{u"2026-12-15"_s} << u"2026년 12월"_s
                                                     << u"12.15 ~ 12.15 · 녹음 1개"_s << u"outside"_s << u"none"_s;
}

void TestRecordingCalendarDialog::picking()
{
    QFETCH(QString, initial);
    QFETCH(QStringList, steps);
    QFETCH(QString, caption);
    QFETCH(QString, footer);
    QFETCH(QString, closing);
    QFETCH(QString, answer);
    std::optional<DayRange> range;
    // "2025-03-02..2025-03-14" splits at ".." into its first and last day. An empty text leaves
    // the range unset, which is different from a range of invalid dates.
    if (!initial.isEmpty())
        range = DayRange{QDate::fromString(initial.section(u".."_s, 0, 0), Qt::ISODate),
                         QDate::fromString(initial.section(u".."_s, 1, 1), Qt::ISODate)};
    // Marked days: two in March 2025, and the 1st, 15th and 2nd of January around the year's end; the 15th has two
    // recordings, counted as one day.
    const QHash<QDate, int> marked{{QDate(2025, 3, 5), 1},  {QDate(2025, 3, 9), 1}, {QDate(2026, 12, 1), 1},
                                   {QDate(2026, 12, 15), 2}, {QDate(2027, 1, 2), 1}};
    auto shown = startTask(showRecordingCalendarDialog(m_page.get(), marked, range));
    auto *dialog = qobject_cast<RecordingCalendarDialog *>(m_overlay->topDialog());
    QVERIFY(dialog);
    // Each cell is looked up when its step comes, after earlier steps have changed the month, so a
    // day has to be in the grid shown at that moment.
    for (const QString &step : steps) {
        if (step == QLatin1String("next"))
            QVERIFY(mouse_click::click(dialog->nextButton()));
        else if (step == QLatin1String("previous"))
            QVERIFY(mouse_click::click(dialog->previousButton()));
        else
            QVERIFY(mouse_click::click(dialog->dayCell(QDate::fromString(step, Qt::ISODate))));
    }
    // The caption, footer and button are read before closing, while the dialog is still open.
    QCOMPARE(dialog->monthCaption(), caption);
    QCOMPARE(dialog->footerText(), footer);
    QCOMPARE(dialog->applyButton()->isEnabled(), bool(dialog->start()));
    // The click's result is dropped because this branch also serves the row where the button is
    // disabled; what counts is whether the dialog stays open and what it answers.
    if (closing == QLatin1String("apply")) {
        (void)mouse_click::click(dialog->applyButton());
        if (!dialog->start()) {
            QCOMPARE(m_overlay->openDialogs(), 1);  // inert: it stays open
            OverlayHost::dismiss(m_overlay->topDialog());
        }
    } else if (closing == QLatin1String("close")) {
        QVERIFY(mouse_click::click(dialog->closeButton()));
    } else if (closing == QLatin1String("escape")) {
        keyboard_walk::press(Qt::Key_Escape);
    } else {
        // A point 2 pixels from the corner of the dialog's parent lies outside the dialog itself.
        QTest::mouseClick(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    }
    QVERIFY(finishTask(shown));
    // The outer optional says that the task delivered a result, the inner one whether that result
    // is a range. A cancelled dialog has the first without the second.
    QVERIFY(shown->value);
    QCOMPARE(rangeText(*shown->value), answer);
    QCOMPARE(m_overlay->openDialogs(), 0);
}

// Tab reaches the days and "적용", Enter picks the focused day and applies.
void TestRecordingCalendarDialog::keyboardAlone()
{
    auto shown = startTask(showRecordingCalendarDialog(m_page.get(), {}, std::nullopt));
    auto *dialog = qobject_cast<RecordingCalendarDialog *>(m_overlay->topDialog());
    QVERIFY(dialog);
    QVERIFY(keyboard_walk::tabTo(dialog->dayCell(QDate(2026, 12, 1)), 60));
    keyboard_walk::press(Qt::Key_Return);
    // Enter on a focused day must act like a tap. The single pick is then applied as a range whose
    // two ends are both 1 December.
    QCOMPARE(dialog->start(), std::optional(QDate(2026, 12, 1)));
    QVERIFY(keyboard_walk::tabTo(dialog->applyButton(), 60));
    keyboard_walk::press(Qt::Key_Return);
    QVERIFY(finishTask(shown));
    QCOMPARE(rangeText(shown->value.value_or(std::nullopt)), u"2026-12-01..2026-12-01"_s);
}

// The arrows move the focus between the days, Up and Down by a week, showing the neighbouring month when the day
// is beyond the grid; "‹", "›" and "✕" take Enter as they take Space.
void TestRecordingCalendarDialog::keys_data()
{
    QTest::addColumn<QString>("from");       // the day focused first (ISO), or the button: "previous", "next", "close"
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("focused");    // the day focused after (ISO), or empty when the dialog is closed
    QTest::addColumn<QString>("caption");
    const QList<int> down{Qt::Key_Down};
    const QList<int> up{Qt::Key_Up};
    // December 2026's grid runs from Sunday 29 November to Saturday 9 January.
    QTest::newRow("Down: a week later") << u"2026-12-15"_s << down << u"2026-12-22"_s << u"2026년 12월"_s;
    QTest::newRow("Up: a week earlier") << u"2026-12-15"_s << up << u"2026-12-08"_s << u"2026년 12월"_s;
    // 15 December plus two days minus one gives the 16th, so both directions are needed to pass.
    QTest::newRow("Left and Right: a day") << u"2026-12-15"_s << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}
                                           << u"2026-12-16"_s << u"2026년 12월"_s;
    // 29 December plus 7 days is 5 January, still within the grid that ends on the 9th, so the
    // caption keeps December.
    QTest::newRow("Down onto a grey day: the month stays") << u"2026-12-29"_s << down << u"2027-01-05"_s
                                                           << u"2026년 12월"_s;
    // 9 January is the last cell, so a week later, the 16th, has no cell until January is shown.
    QTest::newRow("Down beyond the grid: the next month") << u"2027-01-09"_s << down << u"2027-01-16"_s
                                                          << u"2027년 1월"_s;
    QTest::newRow("Up beyond the grid: the month before") << u"2026-11-29"_s << up << u"2026-11-22"_s
                                                          << u"2026년 11월"_s;
    QTest::newRow("Enter on ‹") << u"previous"_s << QList<int>{Qt::Key_Return} << u"previous"_s << u"2026년 11월"_s;
    // Return and the keypad's Enter are separate keys in Qt, and both must work. The second press
    // also depends on "›" keeping the focus after the first: December, January, February.
    QTest::newRow("Enter on › twice") << u"next"_s << QList<int>{Qt::Key_Return, Qt::Key_Enter} << u"next"_s
                                      << u"2027년 2월"_s;
    QTest::newRow("Space on ›") << u"next"_s << QList<int>{Qt::Key_Space} << u"next"_s << u"2027년 1월"_s;
    QTest::newRow("Enter on ✕ closes") << u"close"_s << QList<int>{Qt::Key_Return} << QString() << QString();
}

void TestRecordingCalendarDialog::keys()
{
    QFETCH(QString, from);
    QFETCH(QList<int>, keys);
    QFETCH(QString, focused);
    QFETCH(QString, caption);
    auto shown = startTask(showRecordingCalendarDialog(m_page.get(), {}, std::nullopt));
    auto *dialog = qobject_cast<RecordingCalendarDialog *>(m_overlay->topDialog());
    QVERIFY(dialog);
    // Looks the control up anew at each call. The second use comes after the keys, when the month
    // may have changed, and must give the cell that stands for the date by then. A name that is
    // not a button is read as an ISO date.
    const auto widgetOf = [dialog](const QString &name) -> QWidget * {
        if (name == QLatin1String("previous"))
            return dialog->previousButton();
        if (name == QLatin1String("next"))
            return dialog->nextButton();
        if (name == QLatin1String("close"))
            return dialog->closeButton();
        return dialog->dayCell(QDate::fromString(name, Qt::ISODate));
    };
    QVERIFY(keyboard_walk::tabTo(widgetOf(from), 60));
    for (const int key : keys)
        keyboard_walk::press(Qt::Key(key));
    // An empty name expects the dialog to be gone, so this branch checks the answer and returns
    // before the dialog is used again.
    if (focused.isEmpty()) {
        QVERIFY(finishTask(shown));
        QCOMPARE(rangeText(shown->value.value_or(std::nullopt)), u"none"_s);
        return;
    }
    QCOMPARE(dialog->monthCaption(), caption);
    QCOMPARE(keyboard_walk::focused(), widgetOf(focused));
    // A line one pixel thick along the top edge has only as many pixels as the control is wide, so
    // asking for more rules out a mark on that edge alone.
    QVERIFY2(keyboard_walk::ringPixels(keyboard_walk::focused()) > keyboard_walk::focused()->width(),
             "the focused control shows no ring");
    // Moving the focus closes nothing, so the task is ended here, before cleanup destroys the
    // page.
    OverlayHost::dismiss(dialog);
    QVERIFY(finishTask(shown));
}

// A screen reader hears the dialog by its month, each day as its whole date, the picked days as selected and how
// many recordings a marked day has.
void TestRecordingCalendarDialog::reading()
{
    // Created before the dialog opens, since the announcement checked below is made on opening.
    accessible_walk::Announcements announced;
    const QHash<QDate, int> marked{{QDate(2026, 11, 29), 3}, {QDate(2026, 12, 15), 1}};
    auto shown = startTask(showRecordingCalendarDialog(m_page.get(), marked, DayRange{QDate(2026, 12, 14), QDate(2026, 12, 16)}));
    auto *dialog = qobject_cast<RecordingCalendarDialog *>(m_overlay->topDialog());
    QVERIFY(dialog);
    // Comparing the whole list also fails when the dialog is announced twice.
    QCOMPARE(announced.of(u"dialog"_s), QStringList{u"dialog: dialog '2026년 12월'"_s});
    QVERIFY(accessible_walk::dialogAround(keyboard_walk::focused()));
    const QStringList days{accessible_walk::describe(dialog->dayCell(QDate(2026, 11, 29))),
                           accessible_walk::describe(dialog->dayCell(QDate(2026, 12, 14))),
                           accessible_walk::describe(dialog->dayCell(QDate(2026, 12, 15))),
                           accessible_walk::describe(dialog->dayCell(QDate(2026, 12, 16))),
                           accessible_walk::describe(dialog->closeButton())};
    // Only the two ends count as selected: the 15th lies inside the range and still reads "not
    // selected". A cell tells the number of recordings, 3 on 29 November, whereas the footer
    // counts days. That cell also shows that a grey day carries its own month in its name.
    QCOMPARE(days, (QStringList{u"button '2026년 11월 29일' (녹음 3개) [not selected]"_s,
                                u"button '2026년 12월 14일' [selected]"_s,
                                u"button '2026년 12월 15일' (녹음 1개) [not selected]"_s,
                                u"button '2026년 12월 16일' [selected]"_s, u"button '닫기'"_s}));
    // Goes through the dialog's tab stops, so the buttons and days not described above are checked
    // too, and a failure prints the fault found.
    for (QWidget *stop : focus_ring::tabStops(dialog))
        QVERIFY2(accessible_walk::faultOf(stop).isEmpty(), qPrintable(accessible_walk::faultOf(stop)));
    OverlayHost::dismiss(dialog);
    QVERIFY(finishTask(shown));
}

QTEST_MAIN(TestRecordingCalendarDialog)
#include "TestRecordingCalendarDialog.moc"
