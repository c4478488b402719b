/*
 * Drives the recordings section, its list column and its calendar together, through the loading
 * flag, the list and simulated mouse clicks, then reads back texts, choices and signals. Most
 * tests build a WorkspaceMain, clear the loading flag, hand over recordings and show the widget.
 * The flag is up at the start and holds a list back, so a test that needs cards has to clear it.
 * The fixed zone and the manual clock from initTestCase make the day titles and the word for today
 * predictable. The last test renders the section beside the sidebar and samples pixels of the
 * picture.
 */
#include "FixedZone.h"
#include "MouseClick.h"
#include "RecordingRows.h"
#include "core/Clock.h"
#include "core/DisplayText.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/recordings/CalendarArrowButton.h"
#include "features/workspace/presentation/widgets/recordings/CalendarDayButton.h"
#include "features/workspace/presentation/widgets/recordings/CalendarGrid.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCalendarPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "services/backend/BackendUser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace recording_rows;
using Selected = std::optional<DesktopCloudRecording>;
// Lets the tests take the signal's optional argument out of QSignalSpy's QVariant with
// value<Selected>().
Q_DECLARE_METATYPE(Selected)

namespace {

// 2026-03-07T00:00:00Z: 09:00 on 7 March in Seoul.
constexpr qint64 kNowMs = 1'772'841'600'000;

// In display order, r1 and r2 were recorded on 5 March at 10:00 and 15:30, and r3 on 28 February
// at 08:00 local time. r2 was uploaded on 7 March at 09:05, so its calendar day differs from the
// day on its card.
QList<DesktopCloudRecording> demoList()
{
    return sorted({recording("r1", "2026-03-05T01:00:00Z", 5 * 1024 * 1024, "2026-03-05T01:10:00Z",
                             QStringLiteral("20260305100000.m4a")),
                   recording("r2", "2026-03-05T06:30:00Z", 1536, "2026-03-07T00:05:00Z",
                             QStringLiteral("주간 회의.m4a")),
                   recording("r3", "2026-02-27T23:00:00Z", 120LL * 1024 * 1024, "2026-02-28T00:00:00Z",
                             QStringLiteral("고객 인터뷰.mp3"))});
}

// Reads the cards and not the recordings, so the result shows the order and the text as the list
// displays them.
QStringList titles(RecordingList *list)
{
    QStringList out;
    for (int i = 0; i < list->cardCount(); ++i)
        out << list->card(i)->title();
    return out;
}

// Returns null for a day outside the 42 cells. With February 2026 shown they run from 1 February
// to 14 March, so 5 March is found there as well. Look a cell up again after the month has
// changed, because the cells then stand for other dates.
CalendarDayButton *cellOf(RecordingCalendarPanel *calendar, const QDate &day)
{
    for (int i = 0; i < CalendarGrid::kCells; ++i) {
        if (calendar->grid()->cell(i)->day() == day)
            return calendar->grid()->cell(i);
    }
    return nullptr;
}

} // namespace

// The recordings section as the workspace drives it: the list it hands over, the loading flag, the user's clicks.
class TestWorkspaceMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void loadingAndEmptyStates();
    void firstLoadSelectsTheFirstRecording();
    void cardsAndCalendarFollowClicks();
    void monthArrowsKeepTheChoice();
    void deletionOfferedOnlyWhenEnabled();
    void refreshKeepsCardsAndScroll();
    void longServerTextsAreCutBeforeLayout();
    void detailPaneSitsBetween();
    void rendersHeadless();

private:
    // monthArrowsKeepTheChoice moves this clock and sets it back. The other tests count on finding
    // it at kNowMs.
    ManualClock m_clock{kNowMs};
};

// Both settings are global. The section takes today's date when it is built, so they have to be in
// place before the first WorkspaceMain exists.
void TestWorkspaceMain::initTestCase()
{
    fixed_zone::seoul();
    Clock::setInstance(&m_clock);
}

// Clears the global pointer before the member it refers to is destroyed with the test object.
void TestWorkspaceMain::cleanupTestCase()
{
    Clock::setInstance(nullptr);
}

// A new section starts in the loading state, with today's month and day already in the calendar
// but no recording chosen. Clearing the flag without a list gives the empty texts instead.
void TestWorkspaceMain::loadingAndEmptyStates()
{
    WorkspaceMain main;
    main.resize(1190, 890);
    main.show();
    RecordingCalendarPanel *calendar = main.calendar();
    QCOMPARE(main.column()->emptyText()->text(), QStringLiteral("클라우드 녹음 목록을 불러오는 중입니다."));
    QCOMPARE(calendar->emptyText()->text(), QStringLiteral("달력 녹음 목록을 불러오는 중입니다."));
    QCOMPARE(calendar->dayCount()->text(), QStringLiteral("불러오는 중"));
    QCOMPARE(calendar->monthTitle()->text(), QStringLiteral("2026년 3월"));
    QCOMPARE(calendar->dayTitle()->text(), QStringLiteral("2026.03.07 녹음"));
    QVERIFY(!main.selectedRecording());

    main.setLoading(false);
    QCOMPARE(main.column()->emptyText()->text(), QStringLiteral("아직 클라우드로 전송된 녹음이 없습니다."));
    QCOMPARE(calendar->emptyText()->text(), QStringLiteral("선택한 날짜의 녹음이 없습니다."));
    QCOMPARE(calendar->dayCount()->text(), QStringLiteral("0개"));
    // A child counts as visible only when its parents are shown too, so this check needs the
    // show() above.
    QVERIFY(main.column()->emptyText()->isVisible());
    QVERIFY(!main.column()->list()->isVisible());

    // A list that arrives while the flag is still up stays behind the loading text.
    WorkspaceMain stillLoading;
    stillLoading.setRecordings(demoList());
    QCOMPARE(stillLoading.column()->list()->cardCount(), 0);
    QCOMPARE(stillLoading.column()->emptyText()->text(), QStringLiteral("클라우드 녹음 목록을 불러오는 중입니다."));
}

// The first recording of the list becomes the choice without a click and takes the calendar to its
// day. The section is never shown here, since texts and selection do not need a visible window.
void TestWorkspaceMain::firstLoadSelectsTheFirstRecording()
{
    WorkspaceMain main;
    QSignalSpy selected(&main, &WorkspaceMain::selectedRecordingChanged);
    main.setLoading(false);
    main.setRecordings(demoList());
    // The first title is made from the digits of its file name, 20260305100000, read as a date and
    // time. The other two names only lose their extension.
    QCOMPARE(titles(main.column()->list()), QStringList({"2026.03.05 10:00", "주간 회의", "고객 인터뷰"}));
    QCOMPARE(main.selectedRecording()->id(), QStringLiteral("r1"));
    QVERIFY(main.column()->list()->card(0)->isSelected());
    QVERIFY(!main.column()->list()->card(1)->isSelected());
    QCOMPARE(main.column()->list()->card(0)->subtitle(), QStringLiteral("3.5 10:10 · 5MB · 음성"));
    QCOMPARE(main.column()->list()->card(1)->subtitle(), QStringLiteral("오늘 09:05 · 2KB · 음성"));
    QCOMPARE(main.calendar()->monthTitle()->text(), QStringLiteral("2026년 3월"));
    QCOMPARE(main.calendar()->dayTitle()->text(), QStringLiteral("2026.03.05 녹음"));
    // The calendar goes by recording time, so r2 counts for 5 March although it was uploaded on
    // the 7th. The subtitles give the upload time, 10:10 for r1, and the day's list leaves out the
    // date.
    QCOMPARE(main.calendar()->dayCount()->text(), QStringLiteral("2개"));
    QCOMPARE(main.calendar()->dayList()->card(0)->subtitle(), QStringLiteral("10:10 · 5MB · 음성"));
    // How often the signal fires during the first load is left open. Only the last emission is
    // checked, and it has to carry r1.
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(0).value<Selected>()->id(), QStringLiteral("r1"));
}

void TestWorkspaceMain::cardsAndCalendarFollowClicks()
{
    WorkspaceMain main;
    main.resize(1190, 890);
    main.setLoading(false);
    main.setRecordings(demoList());
    main.show();
    // Attached after the first load, so the counts below contain nothing but the effects of
    // clicks.
    QSignalSpy selected(&main, &WorkspaceMain::selectedRecordingChanged);

    // A card of February moves the calendar there.
    QVERIFY(mouse_click::click(main.column()->list()->card(2)));
    QCOMPARE(main.selectedRecording()->id(), QStringLiteral("r3"));
    QCOMPARE(main.calendar()->monthTitle()->text(), QStringLiteral("2026년 2월"));
    QCOMPARE(main.calendar()->dayTitle()->text(), QStringLiteral("2026.02.28 녹음"));   // 23:00 UTC on the 27th
    QVERIFY(main.column()->list()->card(2)->isSelected());
    QCOMPARE(selected.count(), 1);

    // A day without recordings: highlighted, 0개, the chosen recording stays.
    CalendarDayButton *empty = cellOf(main.calendar(), QDate(2026, 2, 11));
    QVERIFY(mouse_click::click(empty));
    QVERIFY(empty->isSelected());
    QCOMPARE(main.calendar()->dayCount()->text(), QStringLiteral("0개"));
    QCOMPARE(main.selectedRecording()->id(), QStringLiteral("r3"));
    QVERIFY(main.column()->list()->card(2)->isSelected());
    // Still one emission: a click on an empty day moves the calendar but leaves the recording, so
    // nothing is announced.
    QCOMPARE(selected.count(), 1);

    // A grey day of March with recordings: the month switches and its oldest recording is chosen.
    CalendarDayButton *march5 = cellOf(main.calendar(), QDate(2026, 3, 5));
    // The cell is looked up while February is shown, so 5 March is a neighbouring day at this
    // point. The null test comes first because cellOf may find no cell.
    QVERIFY(march5 && !march5->isInShownMonth() && march5->hasRecordings());
    QVERIFY(mouse_click::click(march5));
    QCOMPARE(main.calendar()->monthTitle()->text(), QStringLiteral("2026년 3월"));
    // r1 was recorded at 10:00 and r2 at 15:30, so r1 is the older of the two.
    QCOMPARE(main.selectedRecording()->id(), QStringLiteral("r1"));
    QCOMPARE(main.calendar()->dayList()->cardCount(), 2);

    // A card of the day's list chooses it.
    QVERIFY(mouse_click::click(main.calendar()->dayList()->card(1)));
    QCOMPARE(main.selectedRecording()->id(), QStringLiteral("r2"));
    QVERIFY(main.column()->list()->card(1)->isSelected());
}

void TestWorkspaceMain::monthArrowsKeepTheChoice()
{
    // The section is built while the clock stands at noon on 15 January, and it keeps that day
    // once the clock is back on 7 March. The clock is restored before the first check, because a
    // failing check returns and would leave January to the tests that follow.
    m_clock.setNow(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).toMSecsSinceEpoch());
    WorkspaceMain main;
    m_clock.setNow(kNowMs);
    main.setLoading(false);
    main.resize(1190, 890);
    main.show();
    QSignalSpy months(&main, &WorkspaceMain::monthChanged);
    QCOMPARE(main.calendar()->monthTitle()->text(), QStringLiteral("2026년 1월"));
    // One step back from January crosses into the old year. The signal carries the first day of
    // the new month.
    QVERIFY(mouse_click::click(main.calendar()->previousButton()));
    QCOMPARE(main.calendar()->monthTitle()->text(), QStringLiteral("2025년 12월"));
    QCOMPARE(months.last().at(0).toDate(), QDate(2025, 12, 1));
    QCOMPARE(main.calendar()->dayTitle()->text(), QStringLiteral("2026.01.15 녹음"));   // the day stays
    // Two steps forward from December pass January and end on February 2026, whose 1st is a Sunday
    // and therefore fills the first cell.
    QVERIFY(mouse_click::click(main.calendar()->nextButton()));
    QVERIFY(mouse_click::click(main.calendar()->nextButton()));
    QCOMPARE(main.calendar()->monthTitle()->text(), QStringLiteral("2026년 2월"));
    QCOMPARE(main.calendar()->grid()->cell(0)->day(), QDate(2026, 2, 1));
}

// Cards that already exist gain the delete button when the flag is set, in the column and in the
// day's list, without a new list being handed over.
void TestWorkspaceMain::deletionOfferedOnlyWhenEnabled()
{
    WorkspaceMain main;
    main.resize(1190, 890);
    main.setLoading(false);
    main.setRecordings(demoList());
    main.show();
    RecordingCard *card = main.column()->list()->card(1);
    QVERIFY(!card->deleteButton()->isVisible());
    main.setDeletionEnabled(true);
    QVERIFY(card->deleteButton()->isVisible());
    QVERIFY(main.calendar()->dayList()->card(0)->deleteButton()->isVisible());
    QVERIFY(main.column()->list()->card(0)->deleteButton()->isOnDark());   // on the selected card
    QVERIFY(!card->deleteButton()->isOnDark());

    QStringList deletes;
    connect(&main, &WorkspaceMain::deleteChosen, this, [&deletes](const DesktopCloudRecording &r) { deletes << r.id(); });
    QVERIFY(mouse_click::click(card->deleteButton()));
    QCOMPARE(deletes, QStringList({"r2"}));
    QCOMPARE(main.selectedRecording()->id(), QStringLiteral("r1"));   // the bin does not choose the card
}

// A refresh that brings the same recordings has to leave the card objects, the scroll position and
// the choice as they were. Only a recording that is really gone may change them.
void TestWorkspaceMain::refreshKeepsCardsAndScroll()
{
    QList<DesktopCloudRecording> many;
    // Thirty recordings, five on each day from 1 to 6 March, make the list longer than its visible
    // area. The day is padded to two digits: i = 7 gives 1 + 7 % 6 = 2, written 02.
    for (int i = 0; i < 30; ++i)
        many << recording(QStringLiteral("m%1").arg(i), QStringLiteral("2026-03-%1T01:00:00Z").arg(1 + i % 6, 2, 10, QLatin1Char('0')));
    many = sorted(many);
    WorkspaceMain main;
    main.resize(1190, 890);
    main.setLoading(false);
    main.setRecordings(many);
    main.show();
    QScrollBar *bar = main.column()->list()->scrollArea()->verticalScrollBar();
    // Layout sets the scroll range, and that may take a few rounds of the event loop.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    RecordingCard *fifth = main.column()->list()->card(4);
    QVERIFY(mouse_click::scrollToAndClick(main.column()->list()->card(7)));
    // Read after the click, because scrollToAndClick may itself have scrolled. The value has to be
    // above zero, or a refresh that jumped to the top would go unnoticed.
    const int position = bar->value();
    QVERIFY(position > 0);
    const QString chosen = main.selectedRecording()->id();

    main.setRecordings(sorted(many));   // the 15 s refresh: new objects, same recordings
    // Compares pointers, so a rebuilt card with the same content would fail here.
    QCOMPARE(main.column()->list()->card(4), fifth);
    QCOMPARE(bar->value(), position);
    QCOMPARE(main.selectedRecording()->id(), chosen);

    // The cards follow the order of the list, so index 7 is the card clicked above. With it gone,
    // the choice falls to the first recording, as in a first load.
    many.removeAt(7);                   // the chosen one deleted elsewhere
    main.setRecordings(many);
    QCOMPARE(main.column()->list()->cardCount(), 29);
    QCOMPARE(main.selectedRecording()->id(), many.first().id());
}

// A title of 9 MB stalled every 15 s refresh for about 28 s, so the window never came back: the cards lay out a
// display length of it, whatever the server sends (a raw status shows in the subtitle too).
void TestWorkspaceMain::longServerTextsAreCutBeforeLayout()
{
    // Filled by hand because recording() fixes the status at active. 9 << 20 is 9 * 1,048,576 =
    // 9,437,184 characters. The recording time is 09:30 today in Seoul, so the day's list holds
    // the card too and both lists can be checked.
    json::Json row = json::Json::object();
    row["id"] = "huge";
    row["file_name"] = std::string(9 << 20, 'a') + ".m4a";
    row["status"] = std::string(9 << 20, 's');
    row["recorded_at"] = "2026-03-07T00:30:00Z";
    const QList<DesktopCloudRecording> list{DesktopCloudRecording::fromRow(row)};
    WorkspaceMain main;
    main.resize(1190, 890);
    main.setLoading(false);
    main.setRecordings(list);
    main.show();
    // Fails if the window is not exposed before the wait's timeout.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    for (RecordingList *cards : {main.column()->list(), main.calendar()->dayList()}) {
        QCOMPARE(cards->cardCount(), 1);
        QCOMPARE(cards->card(0)->title().size(), DisplayText::kCardLength);
        QVERIFY(cards->card(0)->title().startsWith(QStringLiteral("aaaa")));
        // The long title has to fill the limit exactly, while the subtitle may stay below it.
        QVERIFY(cards->card(0)->subtitle().size() <= DisplayText::kCardLength);
    }
}

void TestWorkspaceMain::detailPaneSitsBetween()
{
    WorkspaceMain main;
    main.resize(1190, 890);
    // Created without a parent. setDetailPane places it under the section, as the last check
    // shows, and the section then deletes it with its other children.
    auto *pane = new QLabel(QStringLiteral("detail"));
    main.setDetailPane(pane);
    main.show();
    QTRY_VERIFY(pane->width() > 0);
    QVERIFY(pane->geometry().left() > main.column()->geometry().right());
    QVERIFY(pane->geometry().right() < main.calendar()->geometry().left());
    QCOMPARE(pane->parentWidget(), &main);
}

void TestWorkspaceMain::rendersHeadless()
{
    // The canvas as the workspace lays it out: the sidebar, then the section, with demo-like values.
    QWidget canvas;
    // The canvas lives on the stack and is the parent of both widgets, so it destroys them and
    // nothing is deleted by hand.
    canvas.resize(1450, 890);
    auto *row = new QHBoxLayout(&canvas);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *sidebar = new WorkspaceSidebar(&canvas);
    auto *main = new WorkspaceMain(&canvas);
    row->addWidget(sidebar);
    // The stretch factor gives the section the width that the sidebar does not take.
    row->addWidget(main, 1);
    json::Json user = json::Json::object();
    user["id"] = "user-1";
    user["email"] = "demo@velmora.example";
    user["user_metadata"] = {{"full_name", "김하늘"}};
    sidebar->setProfile(DesktopAccountProfile::fromUser(*BackendUser::fromJson(user)));
    sidebar->setCounts(3, 2, 1);
    // 12,600 seconds left and 5,400 used add up to 18,000, which is five hours.
    DesktopAiUsageStatus::Fields usage;
    usage.freeRemainingSeconds = 12'600;
    usage.freeUsedSeconds = 5'400;
    usage.freeNoteRemainingCount = 2;
    usage.freeNoteUsedCount = 1;
    usage.freeBenefitActive = true;
    // The used amount is 12.6 MiB in whole bytes, 13,212,057. Multiplying before dividing by 10
    // keeps the fraction that 126 / 10 would drop.
    sidebar->setAllowance(DesktopCloudStorageQuota(100LL * 1024 * 1024, 126LL * 1024 * 1024 / 10),
                          DesktopAiUsageStatus(usage), std::nullopt);
    sidebar->setAdministrator(true);
    main->setLoading(false);
    main->setRecordings(demoList());
    main->setDeletionEnabled(true);
    canvas.show();

    // A grabbed picture is measured in device pixels, so at a scale factor of 2 it would be 2900
    // by 1780. The size check therefore also confirms that the widget coordinates used below match
    // pixels of the image.
    const QImage shot = canvas.grab().toImage();
    QCOMPARE(shot.size(), QSize(1450, 890));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder exists, and saving replaces the picture of an earlier
    // run.
    QDir().mkpath(folder);
    QVERIFY(shot.save(folder + QStringLiteral("/workspace-recordings.png")));
    // The selected card is drawn near-black, the others white; the sidebar is dark.
    const auto centreOf = [&canvas](QWidget *w) { return w->mapTo(&canvas, w->rect().center()) + QPoint(w->width() / 4, 0); };
    // Each sample lies at mid-height, three quarters of the way across the card, mapped to canvas
    // coordinates. Lightness runs from 0 to 255. Card 0 is r1, chosen by the first load.
    QVERIFY(shot.pixelColor(centreOf(main->column()->list()->card(0))).lightness() < 60);
    QVERIFY(shot.pixelColor(centreOf(main->column()->list()->card(1))).lightness() > 200);
    // The sidebar starts at the left edge of the row, which has no margins, so x = 5 lies inside
    // it.
    QVERIFY(shot.pixelColor(QPoint(5, 400)).lightness() < 40);
}

// The moc output below has to follow the class, since its Q_OBJECT declaration is in this .cpp.
QTEST_MAIN(TestWorkspaceMain)
#include "TestWorkspaceMain.moc"
