/*
 * Tests how UTC recording times land on local calendar days, and how the chosen recording, day and
 * month react to new lists and choices. initTestCase fixes the zone and installs a manual clock
 * that the tests share, so today is 7 March 2026. A function ending in _data fills a table, and Qt
 * Test runs the test of the same name once per row, which reads its columns with QFETCH.
 * Recordings come from recording(), mostly ordered by sorted(), and go into RecordingSelection,
 * RecordingFormat or the calendar widgets, whose results are compared.
 */
#include "AccessibleWalk.h"
#include "core/Clock.h"
#include "features/workspace/presentation/widgets/recordings/CalendarDayButton.h"
#include "features/workspace/presentation/widgets/recordings/CalendarGrid.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCalendarPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingFormat.h"
#include "features/workspace/presentation/widgets/recordings/RecordingSelection.h"

#include "FixedZone.h"
#include "RecordingRows.h"

#include <QTest>

using namespace recording_rows;
using namespace Qt::StringLiterals;

namespace {

// 2026-03-07T00:00:00Z: 09:00 on Saturday 7 March in Seoul.
constexpr qint64 kNowMs = 1'772'841'600'000;

} // namespace

// The month grid's weeks and marks and the section's choice of recording, day and month, under a fixed zone
// (Asia/Seoul, nine hours ahead of UTC, so a recording at 15:00 UTC lies on the next local day).
class TestRecordingCalendar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void gridWeeks_data();
    void gridWeeks();
    void gridMarksLocalDaysNearMidnight();
    void opening_data();
    void opening();
    void newList_data();
    void newList();
    void choosingADay_data();
    void choosingADay();
    void choosingARecordingMovesTheCalendar();
    void dayListIsOldestFirst();
    void recordingTime_data();
    void recordingTime();

private:
    // Clock holds the address of this member between initTestCase and cleanupTestCase, so it has
    // to live at least that long.
    ManualClock m_clock{kNowMs};
};

// Qt Test calls this once, before the first test. The local days expected in the tables below hold
// only under this zone.
void TestRecordingCalendar::initTestCase()
{
    fixed_zone::seoul();
    Clock::setInstance(&m_clock);
}

// Runs after the last test and takes the pointer to m_clock out of Clock before the test object,
// and the clock inside it, is destroyed.
void TestRecordingCalendar::cleanupTestCase()
{
    Clock::setInstance(nullptr);
}

// The first cell is the Sunday on or before the 1st. For example, 1 January 2026 is a Thursday, so
// the grid opens with four days of December from the 28th, January fills cells 4 to 34, and seven
// days of February follow.
void TestRecordingCalendar::gridWeeks_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QDate>("firstCell");
    QTest::addColumn<int>("daysOfMonth");   // cells in the shown month
    QTest::newRow("February of 28 days from a Sunday: four rows, then 14 days of March")
        << QByteArray("Asia/Seoul") << QDate(2026, 2, 1) << QDate(2026, 2, 1) << 28;
    QTest::newRow("a month from a Thursday starts on the Sunday before, in the old year")
        << QByteArray("Asia/Seoul") << QDate(2026, 1, 1) << QDate(2025, 12, 28) << 31;
    // Six days of July and 31 of August make 37 cells, two more than five rows can hold.
    QTest::newRow("a month from a Saturday needs all six rows")
        << QByteArray("Asia/Seoul") << QDate(2026, 8, 1) << QDate(2026, 7, 26) << 31;
    QTest::newRow("a month from a Monday")
        << QByteArray("Asia/Seoul") << QDate(2026, 6, 1) << QDate(2026, 5, 31) << 30;
    // New York moves its clocks forward on 8 March 2026, so this grid contains a day of 23 hours.
    QTest::newRow("daylight saving starts: no day skipped")
        << QByteArray("America/New_York") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << 31;
    // Berlin turns its clocks back on 25 October 2026, which makes that day 25 hours long.
    // Stepping 24 hours from its midnight would land at 23:00 on the same date and show it twice.
    QTest::newRow("daylight saving ends: no day repeated")
        << QByteArray("Europe/Berlin") << QDate(2026, 10, 1) << QDate(2026, 9, 27) << 31;
    QTest::newRow("a day in the month is taken as its month")
        << QByteArray("Asia/Seoul") << QDate(2026, 2, 17) << QDate(2026, 2, 1) << 28;
}

void TestRecordingCalendar::gridWeeks()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, month);
    QFETCH(QDate, firstCell);
    QFETCH(int, daysOfMonth);
    fixed_zone::use(zone.constData());
    const QList<QDate> days = RecordingFormat::gridDays(month);
    // Back to Seoul before the first check: a failing QCOMPARE returns at once and would leave the
    // other zone in force for the tests that follow.
    fixed_zone::seoul();
    QCOMPARE(days.size(), 42);
    QCOMPARE(days.first(), firstCell);
    QCOMPARE(days.first().dayOfWeek(), 7);   // Sunday
    // With a Sunday in front and each date one day after the one before, the 42 cells are six full
    // weeks without a gap or a repeat.
    for (int i = 1; i < days.size(); ++i)
        QCOMPARE(days[i], days[i - 1].addDays(1));
    // The month number alone is enough here, because 42 days in a row cannot reach the same month
    // of another year.
    int inMonth = 0;
    for (const QDate &day : days)
        inMonth += day.month() == month.month() ? 1 : 0;
    QCOMPARE(inMonth, daysOfMonth);

    // The widget has to show the dates that gridDays gives for the month, compared here at its
    // first and last cell. This part runs under the Seoul zone in every row.
    CalendarGrid grid;
    grid.setValues(month, QDate(), {});
    QCOMPARE(grid.cell(0)->day(), firstCell);
    QCOMPARE(grid.cell(41)->day(), firstCell.addDays(41));
}

// The four recordings fall on three local days: utc-day-before on 27 February at 05:00, also-late
// and late on the 28th at 12:00 and 23:59:59, and early on 1 March at 00:00.
void TestRecordingCalendar::gridMarksLocalDaysNearMidnight()
{
    // 14:59:59 UTC is 23:59:59 on 28 February in Seoul; 15:00:00 UTC is already 1 March.
    const QList<DesktopCloudRecording> recordings =
        sorted({recording("late", "2026-02-28T14:59:59Z"), recording("early", "2026-02-28T15:00:00Z"),
                recording("utc-day-before", "2026-02-26T20:00:00Z"), recording("also-late", "2026-02-28T03:00:00Z")});

    RecordingCalendarPanel panel;
    panel.setValues(recordings, false, QDate(2026, 2, 1), QDate(2026, 2, 28), std::nullopt, true);
    CalendarGrid &grid = *panel.grid();
    // Indexes the cells by date. The dates all differ, so no entry overwrites another. The dates
    // looked up below must lie in this grid, which runs from 1 February to 14 March, because
    // operator[] would insert a null pointer for one outside it.
    QHash<QDate, CalendarDayButton *> cells;
    for (int i = 0; i < CalendarGrid::kCells; ++i)
        cells.insert(grid.cell(i)->day(), grid.cell(i));

    QVERIFY(cells[QDate(2026, 2, 28)]->hasRecordings());
    QVERIFY(cells[QDate(2026, 2, 28)]->isSelected());
    QVERIFY(cells[QDate(2026, 2, 28)]->isInShownMonth());
    QVERIFY(cells[QDate(2026, 3, 1)]->hasRecordings());    // the neighbouring month's cell carries its mark
    QVERIFY(!cells[QDate(2026, 3, 1)]->isInShownMonth());
    QVERIFY(cells[QDate(2026, 2, 27)]->hasRecordings());   // 20:00 UTC on the 26th is the 27th here
    QVERIFY(!cells[QDate(2026, 2, 26)]->hasRecordings());
    QVERIFY(!cells[QDate(2026, 3, 2)]->hasRecordings());
    // The check on the 28th alone would miss a second highlighted cell, so the selected cells are
    // counted.
    int selected = 0;
    for (int i = 0; i < CalendarGrid::kCells; ++i)
        selected += grid.cell(i)->isSelected() ? 1 : 0;
    QCOMPARE(selected, 1);

    // A screen reader hears the whole date, the chosen day as selected, and the local day's count.
    QCOMPARE(accessible_walk::describe(cells[QDate(2026, 2, 28)]),
             u"button '2026년 2월 28일' (녹음 2개) [selected]"_s);
    QCOMPARE(accessible_walk::describe(cells[QDate(2026, 3, 1)]), u"button '2026년 3월 1일' (녹음 1개) [not selected]"_s);
    // A day without recordings is read out with no count at all, not with a count of zero.
    QCOMPARE(accessible_walk::describe(cells[QDate(2026, 2, 26)]), u"button '2026년 2월 26일' [not selected]"_s);
}

// In the first row b and c share 10 February, c at 10:00 and b at 11:00 in Seoul, while a lies in
// January. The newest day leads the list and the oldest recording leads within a day, so c comes
// first and is chosen.
void TestRecordingCalendar::opening_data()
{
    QTest::addColumn<QStringList>("rows");   // "id|recorded at (UTC)"
    QTest::addColumn<QString>("selectedId");
    QTest::addColumn<QDate>("day");
    QTest::newRow("the first recording of the list, its month and day")
        << QStringList{"a|2026-01-20T01:00:00Z", "b|2026-02-10T02:00:00Z", "c|2026-02-10T01:00:00Z"} << "c"
        << QDate(2026, 2, 10);
    // 16:30 UTC plus nine hours is 01:30 on 1 February, so the shown month moves along with the
    // day.
    QTest::newRow("a first recording after 15:00 UTC sits on the next local day")
        << QStringList{"night|2026-01-31T16:30:00Z"} << "night" << QDate(2026, 2, 1);
    QTest::newRow("no recordings: today, nothing chosen") << QStringList() << QString() << QDate(2026, 3, 7);
}

void TestRecordingCalendar::opening()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, selectedId);
    QFETCH(QDate, day);
    QList<DesktopCloudRecording> unsorted;
    // Each text splits at its bar: the part before it is the id, the rest the UTC time.
    for (const QString &row : rows)
        unsorted << recording(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1));
    const QList<DesktopCloudRecording> recordings = sorted(unsorted);
    // Today's date is the fallback for an empty list. Otherwise the first recording sets the day
    // and the month.
    const RecordingSelection selection(recordings, m_clock.now().date());
    // No choice turns into an empty string here, which is how the table writes it.
    QCOMPARE(selection.selectedId().value_or(QString()), selectedId);
    QCOMPARE(selection.selectedDate(), day);
    QCOMPARE(selection.visibleMonth(), QDate(day.year(), day.month(), 1));
    QCOMPARE(selection.selectedRecording(recordings).has_value(), !recordings.isEmpty());
}

// In local time a and b lie on 10 February at 10:00 and 14:00, and c on 20 January at 12:00, so
// the display order is a, b, c.
void TestRecordingCalendar::newList_data()
{
    QTest::addColumn<QStringList>("before");     // ids on 10 Feb (a, b) and 20 Jan (c)
    QTest::addColumn<QString>("chosen");         // chosen before the new list; empty: the opening choice
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("selectedId");
    QTest::addColumn<QDate>("day");
    QTest::newRow("first load after an empty opening moves to the list's first recording")
        << QStringList() << QString() << QStringList{"a", "b", "c"} << "a" << QDate(2026, 2, 10);
    QTest::newRow("the chosen recording still there: nothing changes")
        << QStringList{"a", "b", "c"} << "c" << QStringList{"a", "b", "c"} << "c" << QDate(2026, 1, 20);
    // The choice and the day part company here: a belongs to 10 February, but the calendar stays
    // on 20 January, the day of the deleted c.
    QTest::newRow("the chosen recording deleted elsewhere: the new first, day and month kept")
        << QStringList{"a", "b", "c"} << "c" << QStringList{"a", "b"} << "a" << QDate(2026, 1, 20);
    QTest::newRow("everything deleted: nothing chosen, day kept")
        << QStringList{"a", "b", "c"} << "b" << QStringList() << QString() << QDate(2026, 2, 10);
}

void TestRecordingCalendar::newList()
{
    QFETCH(QStringList, before);
    QFETCH(QString, chosen);
    QFETCH(QStringList, after);
    QFETCH(QString, selectedId);
    QFETCH(QDate, day);
    const QHash<QString, DesktopCloudRecording> all{
        {"a", recording("a", "2026-02-10T01:00:00Z")},
        {"b", recording("b", "2026-02-10T05:00:00Z")},
        {"c", recording("c", "2026-01-20T03:00:00Z")}};
    // Every id passed in has to be a key of the hash, since constFind returns the end iterator for
    // an unknown one, and that must not be dereferenced.
    const auto list = [&all](const QStringList &ids) {
        QList<DesktopCloudRecording> out;
        for (const QString &id : ids)
            out << *all.constFind(id);
        return sorted(out);
    };
    RecordingSelection selection(list(before), m_clock.now().date());
    // With an empty name the constructor's own choice stands, so the first row enters listChanged
    // with nothing chosen.
    if (!chosen.isEmpty())
        selection.selectRecording(*all.constFind(chosen));
    selection.listChanged(list(before), list(after));
    QCOMPARE(selection.selectedId().value_or(QString()), selectedId);
    QCOMPARE(selection.selectedDate(), day);
    QCOMPARE(selection.visibleMonth(), QDate(day.year(), day.month(), 1));
}

// The test chooses c, on 20 February, before it picks the day. On 10 February a lies at 10:00 and
// b at 14:00, so a replaces c. The other two days have no recordings and leave c chosen, yet the
// selected day and the shown month still follow the pick.
void TestRecordingCalendar::choosingADay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("selectedId");
    QTest::addColumn<QDate>("month");
    QTest::newRow("a day with recordings takes its oldest") << QDate(2026, 2, 10) << "a" << QDate(2026, 2, 1);
    QTest::newRow("a day without recordings keeps the chosen recording") << QDate(2026, 2, 12) << "c"
                                                                         << QDate(2026, 2, 1);
    QTest::newRow("a grey day of the next month switches the month") << QDate(2026, 3, 3) << "c" << QDate(2026, 3, 1);
}

void TestRecordingCalendar::choosingADay()
{
    QFETCH(QDate, day);
    QFETCH(QString, selectedId);
    QFETCH(QDate, month);
    const QList<DesktopCloudRecording> recordings = sorted({recording("b", "2026-02-10T05:00:00Z"),
                                                            recording("a", "2026-02-10T01:00:00Z"),
                                                            recording("c", "2026-02-20T03:00:00Z")});
    RecordingSelection selection(recordings, m_clock.now().date());
    selection.selectRecording(recordings.first());   // the newest day comes first
    QCOMPARE(*selection.selectedId(), QStringLiteral("c"));
    selection.selectDate(recordings, day);
    QCOMPARE(selection.selectedId().value_or(QString()), selectedId);
    QCOMPARE(selection.selectedDate(), day);
    QCOMPARE(selection.visibleMonth(), month);
}

// The shown month can move in two ways: showMonth leaves the selected day where it was, while
// selectRecording takes both the day and the month from the recording's local date.
void TestRecordingCalendar::choosingARecordingMovesTheCalendar()
{
    const QList<DesktopCloudRecording> recordings =
        sorted({recording("feb", "2026-02-10T01:00:00Z"), recording("dec", "2025-12-31T15:30:00Z")});
    RecordingSelection selection(recordings, m_clock.now().date());
    selection.showMonth(QDate(2025, 6, 1));
    QCOMPARE(selection.selectedDate(), QDate(2026, 2, 10));   // the month alone moved
    selection.selectRecording(recordings.last());              // 00:30 on 1 January in Seoul
    QCOMPARE(selection.selectedDate(), QDate(2026, 1, 1));
    QCOMPARE(selection.visibleMonth(), QDate(2026, 1, 1));
}

// In Seoul these lie at 18:00, 00:00 and 10:00 on 10 February and at 23:59 on the 9th. Neither the
// given order nor its reverse is oldest first, so recordingsOn has to sort as well as filter.
void TestRecordingCalendar::dayListIsOldestFirst()
{
    // Handed newest first, as another order of the workspace's list would be.
    const QList<DesktopCloudRecording> recordings = {recording("third", "2026-02-10T09:00:00Z"),
                                                     recording("first", "2026-02-09T15:00:00Z"),
                                                     recording("second", "2026-02-10T01:00:00Z"),
                                                     recording("other-day", "2026-02-09T14:59:00Z")};
    QCOMPARE(ids(RecordingSelection::recordingsOn(recordings, QDate(2026, 2, 10))),
             QStringList({"first", "second", "third"}));
}

// The day is compared with today in local time, so 14:59 and 15:00 UTC on 6 March fall on either
// side of midnight. The year is not shown: 2 November 2025 reads 11.2.
void TestRecordingCalendar::recordingTime_data()
{
    QTest::addColumn<QString>("uploadedUtc");
    QTest::addColumn<QString>("expected");
    QTest::newRow("today reads 오늘 and the time") << "2026-03-07T00:05:00Z" << "오늘 09:05";
    QTest::newRow("15:00 UTC the day before is already today here") << "2026-03-06T15:00:00Z" << "오늘 00:00";
    QTest::newRow("another day: month.day without zeros") << "2026-03-06T14:59:00Z" << "3.6 23:59";
    QTest::newRow("last year's date") << "2025-11-02T03:07:00Z" << "11.2 12:07";
}

void TestRecordingCalendar::recordingTime()
{
    QFETCH(QString, uploadedUtc);
    QFETCH(QString, expected);
    // Recorded today, uploaded at the given time: the card shows the upload.
    const DesktopCloudRecording r = recording("r", "2026-03-07T00:00:00Z", 1536, uploadedUtc);
    QCOMPARE(RecordingFormat::recordingTime(r.uploadedAt(), m_clock.now().date()), expected);
    // The subtitle opens with the same time text, so both calls need the same date for today. The
    // 1536 bytes are 1.5 KB and appear as a whole 2KB.
    QCOMPARE(RecordingFormat::cardSubtitle(r, m_clock.now().date()), expected + QStringLiteral(" · 2KB · 음성"));
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it.
// Without that include the meta-object and its slots would not link.
QTEST_MAIN(TestRecordingCalendar)
#include "TestRecordingCalendar.moc"
