/*
 * Drives the state behind the AI notes section: choosing a period and recordings, creating,
 * deleting and loading notes, and filling the form from an old note. Each test queues or holds the
 * fake backend's answers, calls the state, runs the event loop with settle() and reads the notes,
 * ticks, dialogs and requests that came of it. Clock, time zone and dialogs are all replaced, so
 * limits and day borders are exact. An answer has to be queued or held before the call that uses
 * it, and open() uses up one list answer itself.
 */
#include "AppSeams.h"
#include "FakeCloudBackend.h"
#include "FixedZone.h"
#include "features/workspace/NoteRows.h"
#include "core/Clock.h"
#include "core/async/Completion.h"
#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudChangeError.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using note_rows::Made;
using State = DesktopAiNotesWorkspacePanelState;

namespace {

// The text has no offset, so it is read in the process's zone and initTestCase must have set that
// first. In Seoul 2026-12-15T10:00:00 is 01:00 UTC.
qint64 localMs(const char *localTime)
{
    return QDateTime::fromString(QString::fromLatin1(localTime), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// Used and remaining free notes add up to 3, so usage(2) has one used and usage(0) all three.
DesktopAiUsageStatus usage(qint64 notesLeft, bool active = false, bool unlimited = false)
{
    DesktopAiUsageStatus::Fields f;
    f.freeNoteUsedCount = 3 - notesLeft;
    f.freeNoteRemainingCount = notesLeft;
    f.hasActiveMembership = active;
    f.unlimited = unlimited;
    return DesktopAiUsageStatus(f);
}

// In list order. A note without an id shows as (none), so it still counts in the comparison.
QStringList noteIds(const State &state)
{
    QStringList out;
    for (const State::Preview &note : state.notes())
        out << note->id().value_or(u"(none)"_s);
    return out;
}

// Empty when no note is shown, (none) when the one shown has no id.
QString shownId(const State &state)
{
    const State::Preview shown = state.shownNote();
    return shown ? shown->id().value_or(u"(none)"_s) : QString();
}

} // namespace

// The AI-notes section's state on a manual clock in a fixed zone (Asia/Seoul), its backend scripted and its
// dialogs recorded, so the order of answers is the test's.
class TestDesktopAiNotesWorkspacePanelState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void periods_data();
    void periods();
    void ticksFollowThePeriod();
    void gate_data();
    void gate();
    void creation_data();
    void creation();
    void failedCreation_data();
    void failedCreation();
    void panelGoneMidCall_data();
    void panelGoneMidCall();
    void shownNoteFollowsTheNote_data();
    void shownNoteFollowsTheNote();
    void loadsOverlappingChanges();
    void failedLoadKeepsTheList();
    void storedNotes();
    void fillFromANote_data();
    void fillFromANote();
    void effectiveMindmap_data();
    void effectiveMindmap();
    void shareRequest();

private:
    /// The state opened on recordings, its first load answered with `notes`.
    void open(const QList<DesktopCloudRecording> &recordings, std::initializer_list<json::Json> notes = {},
              std::optional<DesktopAiUsageStatus> status = std::nullopt);
    [[nodiscard]] State::Inputs inputs(const QList<DesktopCloudRecording> &recordings,
                                       std::optional<DesktopAiUsageStatus> status = std::nullopt);
    // Counts the requests for the stored list only, so creations and deletions sent in between do
    // not disturb it.
    [[nodiscard]] int listCalls() const;
    // Runs what is queued on the event loop, such as the steps that follow a settled answer. It
    // does not move the manual clock.
    static void settle() { QCoreApplication::processEvents(); }

    // Declared before the scope that installs it, so it is destroyed after that scope.
    ManualClock m_clock;
    // Filled in init and emptied in cleanup, so the replaced clock is in force for exactly one
    // test or data row.
    std::optional<SeamScope> m_clockScope;
    std::unique_ptr<FakeCloudBackend> m_fake;
    std::unique_ptr<State> m_state;
    QStringList m_dialogs;                  // what the dialogs were asked, in order
    // Without a value the calendar closes with nothing picked.
    std::optional<DayRange> m_pickAnswer;   // the calendar's answer
    // What the calendar was last given, kept so that a test can check the days on offer and the
    // range shown at first.
    QHash<QDate, int> m_pickDays;
    std::optional<DayRange> m_pickInitial;
    bool m_confirm = true;
    std::optional<async::Completion<bool>> m_heldConfirm;  // set: the confirmation waits for it
    std::optional<async::Completion<std::optional<DayRange>>> m_heldPick;  // set: the calendar waits for it
    // Every note count reported to the workspace since open() ended, in order. An empty list means
    // that nothing was reported.
    QList<int> m_counts;
    // Counts the requests for a workspace reload, each of which then fails on purpose.
    int m_reloads = 0;
};

// Runs once, before any text is turned into a time, as localMs and the state's day borders both
// use the process's zone.
void TestDesktopAiNotesWorkspacePanelState::initTestCase()
{
    fixed_zone::seoul();
}

// Builds a fresh state for each test and data row, with the clock and the fake backend in place
// before it. The time is a Tuesday morning, 15 December 2026, unless a test sets another.
void TestDesktopAiNotesWorkspacePanelState::init()
{
    m_clockScope.emplace(app_seams::clock(m_clock));
    m_clock.setNow(localMs("2026-12-15T10:00:00"));
    m_fake = std::make_unique<FakeCloudBackend>();
    m_dialogs.clear();
    m_pickAnswer.reset();
    m_confirm = true;
    m_heldConfirm.reset();
    m_heldPick.reset();
    m_counts.clear();
    m_reloads = 0;
    State::Dialogs dialogs;
    // Records its arguments before it may wait, so a test can see that the calendar was opened
    // while its answer is still out.
    dialogs.pickRange = [this](QHash<QDate, int> days, std::optional<DayRange> initial) -> QCoro::Task<std::optional<DayRange>> {
        m_pickDays = days;
        m_pickInitial = initial;
        m_dialogs << u"calendar"_s;
        if (m_heldPick)
            co_return co_await m_heldPick->wait();
        co_return m_pickAnswer;
    };
    // Says yes by default. With m_heldConfirm set it stays open until the test completes it, which
    // leaves room to close the section in between.
    dialogs.confirmDelete = [this](AiNotePreview note) -> QCoro::Task<bool> {
        m_dialogs << u"confirm: "_s + note.title();
        if (m_heldConfirm)
            co_return co_await m_heldConfirm->wait();
        co_return m_confirm;
    };
    // Keeps the body text in the log, since the body is what tells the quota message from the
    // general one.
    dialogs.showCreateFailed = [this](QString body) -> QCoro::Task<> {
        m_dialogs << u"create failed: "_s + body;
        co_return;
    };
    dialogs.showDeleteFailed = [this]() -> QCoro::Task<> {
        m_dialogs << u"delete failed"_s;
        co_return;
    };
    m_state = std::make_unique<State>(DesktopCloudRecordingService(m_fake->backend()), dialogs);
}

// The state goes first, as it was built on the fake backend and on the installed clock; both must
// still be there while it is torn down.
void TestDesktopAiNotesWorkspacePanelState::cleanup()
{
    m_state.reset();
    m_fake.reset();
    m_clockScope.reset();
}

// The workspace's side as a finished load: the recordings, the usage and two callbacks that only
// record. The callbacks write to this object's members.
State::Inputs TestDesktopAiNotesWorkspacePanelState::inputs(const QList<DesktopCloudRecording> &recordings,
                                                             std::optional<DesktopAiUsageStatus> status)
{
    State::Inputs in;
    in.recordings = recordings;
    in.loading = false;
    in.onNoteCount = [this](int count) { m_counts << count; };
    in.onReload = [this]() -> QCoro::Task<> {
        ++m_reloads;
        throw std::runtime_error("the workspace's reload failed");  // never reaches the note's steps
        // Not reached, but it makes the lambda a coroutine, so the exception is kept in the
        // returned task and not thrown at the caller.
        co_return;
    };
    in.usage = std::move(status);
    return in;
}

// Queues the list answer first, because opening reads the notes at once. When it returns,
// listCalls() is 1 and the notes are in place.
void TestDesktopAiNotesWorkspacePanelState::open(const QList<DesktopCloudRecording> &recordings,
                                                 std::initializer_list<json::Json> notes,
                                                 std::optional<DesktopAiUsageStatus> status)
{
    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer(notes)));
    m_state->open(inputs(recordings, std::move(status)));
    settle();
    // Drops the count reported by the opening, so a test sees only what its own steps report.
    m_counts.clear();
}

// Looks at the action in each request body, in everything sent since init().
int TestDesktopAiNotesWorkspacePanelState::listCalls() const
{
    int calls = 0;
    for (const FakeCloudBackend::Sent &sent : m_fake->sent)
        calls += json::textAt(sent.body, "action") == QLatin1String("list_ai_notes") ? 1 : 0;
    return calls;
}

void TestDesktopAiNotesWorkspacePanelState::periods_data()
{
    QTest::addColumn<QString>("now");
    // Enum values travel as int because the column type is int; periods() casts them back. The two
    // date columns are read only for the custom period.
    QTest::addColumn<int>("period");  // a NotePeriod; custom takes the range below from the calendar
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("recordedAt");  // local times of r0, r1, ...
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("label");
    const int today = int(NotePeriod::Today), week = int(NotePeriod::Week), month = int(NotePeriod::Month),
              custom = int(NotePeriod::Custom);
    QTest::newRow("today: from its midnight to its last half second, not the next midnight")
        << u"2026-12-15T10:00:00"_s << today << QDate() << QDate()
        << QStringList{u"2026-12-15T00:00:00.000"_s, u"2026-12-15T23:59:59.500"_s, u"2026-12-16T00:00:00.000"_s,
                       u"2026-12-14T23:59:59.999"_s}
        << QStringList{u"r0"_s, u"r1"_s} << u"12월 15일"_s;
    // 20 December 2026 is a Sunday, so the week is 14 to 20 December. r1, one second before the
    // Monday, and r3, the midnight after the Sunday, both fall out.
    QTest::newRow("a Sunday's week runs from the Monday before")
        << u"2026-12-20T09:00:00"_s << week << QDate() << QDate()
        << QStringList{u"2026-12-14T00:00:00"_s, u"2026-12-13T23:59:59"_s, u"2026-12-20T23:59:59.900"_s,
                       u"2026-12-21T00:00:00"_s}
        << QStringList{u"r2"_s, u"r0"_s} << u"12월 14일 ~ 12월 20일"_s;
    // 31 December 2026 is a Thursday, so its week is 28 December to 3 January. The label carries
    // no year.
    QTest::newRow("a week over the year's end ends in January")
        << u"2026-12-31T12:00:00"_s << week << QDate() << QDate()
        << QStringList{u"2027-01-03T12:00:00"_s, u"2026-12-27T12:00:00"_s, u"2026-12-28T00:00:00"_s}
        << QStringList{u"r0"_s, u"r2"_s} << u"12월 28일 ~ 1월 3일"_s;
    // 2028 is a leap year. r0 on the 29th is in; r1 at the midnight after it and r2 one second
    // before February are out.
    QTest::newRow("a leap February ends on the 29th")
        << u"2028-02-10T12:00:00"_s << month << QDate() << QDate()
        << QStringList{u"2028-02-29T22:00:00"_s, u"2028-03-01T00:00:00"_s, u"2028-01-31T23:59:59"_s}
        << QStringList{u"r0"_s} << u"2월 1일 ~ 2월 29일"_s;
    // The month runs up to its next midnight, not to 23:59:59, or r0 with its extra half second
    // would be lost.
    QTest::newRow("December's last half second is in December, New Year's midnight not")
        << u"2026-12-31T23:59:59"_s << month << QDate() << QDate()
        << QStringList{u"2026-12-31T23:59:59.500"_s, u"2027-01-01T00:00:00"_s, u"2026-12-01T00:00:00"_s}
        << QStringList{u"r0"_s, u"r2"_s} << u"12월 1일 ~ 12월 31일"_s;
    // Both ends are the same day, and the whole of that day counts. The label gives a single date
    // instead of a range from a day to itself.
    QTest::newRow("a one-day custom range reads its day once")
        << u"2026-12-15T10:00:00"_s << custom << QDate(2026, 3, 2) << QDate(2026, 3, 2)
        << QStringList{u"2026-03-02T23:59:59.500"_s, u"2026-03-03T00:00:00"_s} << QStringList{u"r0"_s} << u"3월 2일"_s;
    // Both end days count in full: r2 is the first midnight, r1 the morning of the last day, and
    // r0 an hour before the range begins.
    QTest::newRow("a custom range over two months")
        << u"2026-12-15T10:00:00"_s << custom << QDate(2026, 2, 27) << QDate(2026, 3, 3)
        << QStringList{u"2026-02-26T23:00:00"_s, u"2026-03-03T08:00:00"_s, u"2026-02-27T00:00:00"_s}
        << QStringList{u"r1"_s, u"r2"_s} << u"2월 27일 ~ 3월 3일"_s;
}

// Sets the time, opens on the row's recordings, chooses the period and compares the recordings
// left and the label.
void TestDesktopAiNotesWorkspacePanelState::periods()
{
    QFETCH(QString, now);
    QFETCH(int, period);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, recordedAt);
    QFETCH(QStringList, visible);
    QFETCH(QString, label);
    // Set before opening, since today, week and month are all worked out from the clock.
    m_clock.setNow(localMs(now.toLatin1().constData()));
    QList<DesktopCloudRecording> list;
    std::vector<QByteArray> keep;  // the rows' texts live as long as the rows are made
    for (int i = 0; i < recordedAt.size(); ++i) {
        // The time goes in first and the id second, so back() is the id and the element before it
        // the time. The buffers stay where they are when the vector grows.
        keep.push_back(recordedAt.at(i).toLatin1());
        keep.push_back(QByteArray("r") + QByteArray::number(i));
        list.append(note_rows::recording({keep.back().constData(), keep[keep.size() - 2].constData()}));
    }
    // Puts the list into the order in which the workspace hands it over; the empty array means
    // that there is nothing to join.
    DesktopCloudRecording::joinAndSort(list, json::Json::array());
    open(list);
    if (NotePeriod(period) == NotePeriod::Custom) {
        // The answer has to be there before the call, as the calendar dialog reads it when it is
        // asked.
        m_pickAnswer = DayRange{first, last};
        m_state->choosePeriod(NotePeriod::Custom);
    } else {
        m_state->choosePeriod(NotePeriod(period));
    }
    settle();
    QCOMPARE(note_rows::ids(m_state->visibleRecordings()), visible);
    QCOMPARE(m_state->periodRangeLabel(), label);
}

// Follows one set of ticks through hand toggles, a shrinking list and three periods. Each step
// builds on the ticks left by the one before.
void TestDesktopAiNotesWorkspacePanelState::ticksFollowThePeriod()
{
    // Nine AI recordings this month (December), one on another month, one without an AI result.
    const auto nine = note_rows::recordings({{"d1", "2026-12-01T09:00:00"}, {"d2", "2026-12-02T09:00:00"},
                                             {"d3", "2026-12-03T09:00:00"}, {"d4", "2026-12-04T09:00:00"},
                                             {"d5", "2026-12-05T09:00:00"}, {"d6", "2026-12-06T09:00:00"},
                                             {"d7", "2026-12-07T09:00:00"}, {"d8", "2026-12-08T09:00:00"},
                                             {"d9", "2026-12-09T09:00:00"}, {"nov", "2026-11-30T09:00:00"},
                                             {"voice", "2026-12-10T09:00:00", false}});
    open(nine);
    QCOMPARE(m_state->visibleRecordings().size(), 9);  // month by default; the voice-only one is not offered
    // The first six of the nine visible ones, newest first. These are the default ticks that come
    // back further down.
    const QStringList firstSix{u"d9"_s, u"d8"_s, u"d7"_s, u"d6"_s, u"d5"_s, u"d4"_s};
    QCOMPARE(m_state->selectedIds(), firstSix);

    // All nine can be ticked by hand; unticking every one ticks the first six again at once.
    m_state->toggle(u"d3"_s);
    // Ticks past the default six are allowed: with d3, d2 and d1 added, all nine are on.
    m_state->toggle(u"d2"_s);
    m_state->toggle(u"d1"_s);
    QCOMPARE(m_state->selectedIds().size(), 9);
    for (const QString &id : QStringList{u"d1"_s, u"d2"_s, u"d3"_s, u"d4"_s, u"d5"_s, u"d6"_s, u"d7"_s, u"d8"_s})
        m_state->toggle(id);
    QCOMPARE(m_state->selectedIds(), QStringList{u"d9"_s});
    // This removes the last tick. While recordings are visible the selection does not stay empty,
    // so the six come back without another action.
    m_state->toggle(u"d9"_s);
    QCOMPARE(m_state->selectedIds(), firstSix);

    // A recording gone from the workspace's list loses its tick; the rest keep theirs.
    QList<DesktopCloudRecording> without = nine;
    without.removeIf([](const DesktopCloudRecording &r) { return r.id() == QLatin1String("d8"); });
    // The number of recordings goes from eleven to ten, which makes the state read the notes
    // again, so an answer must be waiting.
    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer({})));
    m_state->setInputs(inputs(without));
    // Five are left. The gap is not filled with d3, since the defaults return only when no tick
    // remains.
    QCOMPARE(m_state->selectedIds(), (QStringList{u"d9"_s, u"d7"_s, u"d6"_s, u"d5"_s, u"d4"_s}));

    // Today has no recording: nothing is visible and nothing stays ticked.
    m_state->choosePeriod(NotePeriod::Today);
    QVERIFY(m_state->visibleRecordings().isEmpty());
    QVERIFY(m_state->selectedIds().isEmpty());

    // The calendar is offered every AI recording's day, whatever the period, and the range picked before; closed
    // without a range, the period and range stay.
    m_pickAnswer = DayRange{QDate(2026, 11, 30), QDate(2026, 12, 1)};
    // The calendar answers without waiting here, so the new period and its ticks are in place when
    // the call returns.
    m_state->choosePeriod(NotePeriod::Custom);
    QCOMPARE(m_pickDays.size(), 9);  // ten AI recordings on ten days, d8 gone
    QVERIFY(m_pickDays.contains(QDate(2026, 11, 30)) && !m_pickDays.contains(QDate(2026, 12, 10)));
    QCOMPARE(m_state->selectedIds(), (QStringList{u"d1"_s, u"nov"_s}));
    m_pickAnswer.reset();
    m_state->choosePeriod(NotePeriod::Custom);
    // On the second visit the calendar starts from the range picked the first time, and closing it
    // without a pick changes neither that range nor the label.
    QCOMPARE(m_pickInitial, std::optional(DayRange{QDate(2026, 11, 30), QDate(2026, 12, 1)}));
    QCOMPARE(m_state->period(), NotePeriod::Custom);
    QCOMPARE(m_state->periodRangeLabel(), u"11월 30일 ~ 12월 1일"_s);
    QCOMPARE(m_dialogs, (QStringList{u"calendar"_s, u"calendar"_s}));
}

// Creation is blocked only when a usable status shows no free note, no membership and no unlimited
// use. Each other row lifts one of these conditions.
void TestDesktopAiNotesWorkspacePanelState::gate_data()
{
    QTest::addColumn<std::optional<DesktopAiUsageStatus>>("status");
    QTest::addColumn<bool>("open");
    // All three free notes used, without membership or unlimited use: the one status in the table
    // that closes the gate.
    const auto closed = std::optional<DesktopAiUsageStatus>(usage(0));
    QTest::newRow("no status yet: the backend's answer decides") << std::optional<DesktopAiUsageStatus>() << true;
    QTest::newRow("an unusable read never tells a member to buy")
        << std::optional(DesktopAiUsageStatus::fallback()) << true;
    QTest::newRow("free notes left") << std::optional(usage(2)) << true;
    QTest::newRow("no free note left") << closed << false;
    QTest::newRow("a member without free notes") << std::optional(usage(0, true)) << true;
    QTest::newRow("unlimited without free notes") << std::optional(usage(0, false, true)) << true;
}

void TestDesktopAiNotesWorkspacePanelState::gate()
{
    QFETCH(std::optional<DesktopAiUsageStatus>, status);
    QFETCH(bool, open);
    // Needs this-> because the fetched bool has the same name and hides the method.
    this->open(note_rows::recordings({{"a", "2026-12-15T09:00:00"}}), {}, status);
    QCOMPARE(m_state->canCreateNote(), open);
    // The reason and the permission go together: no reason when creation is open, and the text
    // about used up free notes when it is closed.
    QCOMPARE(m_state->createBlockReason(),
             open ? std::optional<QString>()
                  : std::optional(u"무료 AI 노트 생성 횟수를 모두 사용했습니다.\n맴버쉽 전환 후 계속 이용할 수 있습니다."_s));
}

// The workspace lists the later recording first, while the subtitle runs from the earlier date to
// the later one. Two recordings on one day give a single date.
void TestDesktopAiNotesWorkspacePanelState::creation_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("later");   // recorded-at of the later one, listed first by the workspace
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("two days: the first and the last, joined by -")
        << u"2025-03-20T12:00:00"_s << u"2025-03-14T18:00:00"_s << u"2025-03-02T09:00:00"_s
        << u"녹음 2개 · 2025.03.02-2025.03.14 · 회의록"_s;
    QTest::newRow("one day reads once") << u"2025-03-20T12:00:00"_s << u"2025-03-02T18:00:00"_s
                                        << u"2025-03-02T09:00:00"_s << u"녹음 2개 · 2025.03.02 · 회의록"_s;
}

// Follows a creation from the press to the shown note, with the request held so that the state in
// between can be seen.
void TestDesktopAiNotesWorkspacePanelState::creation()
{
    QFETCH(QString, now);
    QFETCH(QString, later);
    QFETCH(QString, earlier);
    QFETCH(QString, subtitle);
    // Both recordings lie in March 2025, so the default month shows and ticks them only with the
    // clock set there.
    m_clock.setNow(localMs(now.toLatin1().constData()));
    // The rows hold plain char pointers, so the bytes need names of their own to live until the
    // recordings are made.
    const QByteArray laterTime = later.toLatin1(), earlierTime = earlier.toLatin1();
    open(note_rows::recordings({{"late", laterTime.constData()}, {"early", earlierTime.constData()}}),
         {note_rows::stored("n0", "지난 노트")});
    m_state->chooseMode(NoteMode::Meeting);
    // Held before the press, because the request goes out during createNote().
    const auto held = m_fake->holdNext();
    m_state->createNote();
    QVERIFY(m_state->isCreating());
    m_state->createNote();  // a second press while it runs does nothing
    // Read right after the second press: the last request is still the first press's creation.
    const FakeCloudBackend::Sent &sent = m_fake->sent.back();
    // The ids go out oldest first, although the workspace lists late before early. The comparison
    // is of text, so the order of the keys counts as well.
    QCOMPARE(json::dump(sent.body),
             QByteArray(R"({"action":"generate_ai_note","recordingIds":["early","late"],"period":"month","mode":"meeting"})"));
    // Three minutes for the whole call. failedCreation moves the clock to this limit.
    QCOMPARE(sent.limit.overall, std::optional(180'000ms));

    held->settle(note_rows::generated("n1", "새 회의록"));
    settle();
    QCOMPARE(noteIds(*m_state), (QStringList{u"n1"_s, u"n0"_s}));
    QCOMPARE(shownId(*m_state), u"n1"_s);  // the new note is shown
    QCOMPARE(m_state->shownNote()->subtitle(), subtitle);
    QCOMPARE(m_state->shownNote()->sourceCount(), 2);
    // The sources are the recordings ticked at the press, oldest first like the ids that were
    // sent.
    QCOMPARE(note_rows::ids(m_state->shownNote()->sources()), (QStringList{u"early"_s, u"late"_s}));
    // Reported once, with the older note included: one stored before and one new.
    QCOMPARE(m_counts, QList<int>{2});
    QCOMPARE(m_reloads, 1);  // its failure swallowed
    QVERIFY(!m_state->isCreating());
    QCOMPARE(m_dialogs, QStringList());
    QCOMPARE(listCalls(), 1);  // only the opening's: the note is shown as written
}

// In both quota rows the backend's text contains 횟수, once in a normal answer and once in the body
// of an error. The other rows get the general text.
void TestDesktopAiNotesWorkspacePanelState::failedCreation_data()
{
    QTest::addColumn<FakeCloudBackend::Answer>("answer");
    QTest::addColumn<bool>("timesOut");  // the answer hangs until the 180 s limit on the clock
    QTest::addColumn<QString>("body");
    const QString quota = u"무료 AI 노트 생성 횟수를 모두 사용했습니다.\n맴버쉽 전환 후 계속 이용할 수 있습니다."_s;
    const QString later = u"잠시 후 다시 시도해 주세요."_s;
    QTest::newRow("refused for the quota: the quota body, not the backend's words")
        << FakeCloudBackend::parsed(R"({"success":false,"message":"이번 달 생성 횟수 초과"})") << false << quota;
    QTest::newRow("an error status naming 횟수 in its body")
        << FakeCloudBackend::error(FakeCloudBackend::httpError(429, R"({"message":"생성 횟수를 넘었습니다"})")) << false
        << quota;
    QTest::newRow("refused for another reason") << FakeCloudBackend::parsed(R"({"success":false,"message":"서버 점검"})")
                                                << false << later;
    QTest::newRow("the network") << FakeCloudBackend::error(BackendError(BackendError::Kind::Network,
                                                                         BackendError::Area::Functions, u"refused"_s))
                                 << false << later;
    // The fake never answers this one, so only the limit on the clock can end the call.
    QTest::newRow("180 s without an answer") << FakeCloudBackend::hang() << true << later;
}

// Whatever the failure, one dialog opens, the workspace and the notes are loaded again and the
// creating flag goes off.
void TestDesktopAiNotesWorkspacePanelState::failedCreation()
{
    QFETCH(FakeCloudBackend::Answer, answer);
    QFETCH(bool, timesOut);
    QFETCH(QString, body);
    open(note_rows::recordings({{"a", "2026-12-15T09:00:00"}}), {note_rows::stored("n0", "지난 노트")});
    // First in the queue, so it goes to the creation. The list queued next goes to the reload that
    // follows the failure.
    m_fake->answer(answer);
    // The backend may have written the note anyway: the reload after the failure brings it.
    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer(
        {note_rows::stored("n1", "끝난 노트", {"a"}), note_rows::stored("n0", "지난 노트")})));
    m_state->createNote();
    settle();
    // Walks up to 1 ms before the limit, where the note is still being created and no dialog is
    // open, then over it.
    if (timesOut) {
        QCOMPARE(m_dialogs, QStringList());
        m_clock.advance(179'999ms);
        QVERIFY(m_state->isCreating());
        m_clock.advance(1ms);
    }
    settle();
    QCOMPARE(m_dialogs, QStringList{u"create failed: "_s + body});
    // One list for the opening and one for the reload after the failure.
    QCOMPARE(listCalls(), 2);
    QCOMPARE(m_reloads, 1);
    QCOMPARE(noteIds(*m_state), (QStringList{u"n1"_s, u"n0"_s}));
    QCOMPARE(m_counts, QList<int>{2});
    QVERIFY(!m_state->isCreating());
}

// Each row leaves a different wait open when the section closes: three of them on the backend, two
// on a dialog.
void TestDesktopAiNotesWorkspacePanelState::panelGoneMidCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("creation") << u"create"_s;
    QTest::newRow("deletion") << u"delete"_s;
    QTest::newRow("deletion's confirmation") << u"confirm"_s;
    QTest::newRow("load") << u"load"_s;
    QTest::newRow("calendar") << u"calendar"_s;
}

// The section left the screen while its call was out: the late answer applies nothing, reports nothing and
// opens no dialog.
void TestDesktopAiNotesWorkspacePanelState::panelGoneMidCall()
{
    QFETCH(QString, call);
    open(note_rows::recordings({{"a", "2026-12-15T09:00:00"}}), {note_rows::stored("n0", "지난 노트")});
    const QStringList before = noteIds(*m_state);
    // Stays null for the confirmation and the calendar, which wait on a dialog and not on the
    // backend.
    std::shared_ptr<FakeCloudBackend::Held> held;
    if (call == QLatin1String("create")) {
        held = m_fake->holdNext();
        m_state->createNote();
    } else if (call == QLatin1String("delete")) {
        held = m_fake->holdNext();
        m_state->deleteNote(m_state->notes().constFirst());
    } else if (call == QLatin1String("confirm")) {
        // Set before the call, so the dialog finds it and waits.
        m_heldConfirm.emplace();
        m_state->deleteNote(m_state->notes().constFirst());
    } else if (call == QLatin1String("load")) {
        held = m_fake->holdNext();
        m_state->loadStoredNotes();
    } else {
        m_heldPick.emplace();
        m_state->choosePeriod(NotePeriod::Custom);
    }
    // Taken with the call already out, so it includes the held request; anything above it was sent
    // after closing.
    const int sentBefore = int(m_fake->sent.size());
    // The question itself may already be logged, as for the deletion. Only dialogs opened after
    // closing would make a difference.
    const QStringList dialogsBefore = m_dialogs;
    m_state->close();
    // Each late answer is one that would show: a creation would add a note, a failed deletion
    // would open a dialog and an empty list would clear the notes.
    if (held && call == QLatin1String("create"))
        held->settle(note_rows::generated("n1", "늦은 노트"));
    else if (held && call == QLatin1String("delete"))
        held->fail(CloudChangeError(u"실패"_s));
    else if (held)
        held->settle(note_rows::listAnswer({}));
    // Answers yes, so that closing the section is the one thing left to stop the deletion.
    if (m_heldConfirm)
        m_heldConfirm->complete(true);
    // A valid range, which on an open section would switch the period to custom.
    if (m_heldPick)
        m_heldPick->complete(DayRange{QDate(2026, 12, 1), QDate(2026, 12, 2)});
    settle();
    QCOMPARE(noteIds(*m_state), before);
    QCOMPARE(m_counts, QList<int>());
    QCOMPARE(m_reloads, 0);
    QCOMPARE(int(m_fake->sent.size()), sentBefore);  // no deletion after the confirmation, no reload
    QCOMPARE(m_dialogs, dialogsBefore);
    // The default from the opening; the late range did not change it.
    QCOMPARE(m_state->period(), NotePeriod::Month);

    // Nothing pressed on a closed section starts anything.
    m_state->createNote();
    m_state->deleteNote(m_state->notes().constFirst());
    m_state->choosePeriod(NotePeriod::Custom);
    m_state->loadStoredNotes();
    settle();
    QCOMPARE(int(m_fake->sent.size()), sentBefore);
    QCOMPARE(m_dialogs, dialogsBefore);
}

// The shown note is kept by identity, not by position. Each row starts from a, b, c or reloads it,
// and gives the position tapped before the change.
void TestDesktopAiNotesWorkspacePanelState::shownNoteFollowsTheNote_data()
{
    QTest::addColumn<int>("shown");          // the position tapped before
    QTest::addColumn<QString>("action");     // "delete ID" or "reload"
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QList<int>>("counts");
    // c stands at 2 before and at 1 after. Keeping the position would point past the end of the
    // two notes left.
    QTest::newRow("deleting a note before the shown one keeps it shown, not its position")
        << 2 << u"delete a"_s << QStringList{u"b"_s, u"c"_s} << u"c"_s << QList<int>{2};
    // b was at 1. Once it is gone c stands at 1, so c is shown.
    QTest::newRow("deleting the shown one shows the note moving into its place")
        << 1 << u"delete b"_s << QStringList{u"a"_s, u"c"_s} << u"c"_s << QList<int>{2};
    // Position 2 no longer exists, so the selection steps back to 1, which is b.
    QTest::newRow("deleting the shown last one shows the new last")
        << 2 << u"delete c"_s << QStringList{u"a"_s, u"b"_s} << u"b"_s << QList<int>{2};
    QTest::newRow("deleting a note after the shown one keeps it")
        << 0 << u"delete c"_s << QStringList{u"a"_s, u"b"_s} << u"a"_s << QList<int>{2};
    // x pushes b from 1 to 2, and b stays shown. The count goes from three to four and is reported
    // once.
    QTest::newRow("a background reload with a new note on top keeps the note being read")
        << 1 << u"reload"_s << QStringList{u"x"_s, u"a"_s, u"b"_s, u"c"_s} << u"b"_s << QList<int>{4};
}

// Shows a note, then deletes one or lets the workspace grow by a recording, and checks list, shown
// note and reported count.
void TestDesktopAiNotesWorkspacePanelState::shownNoteFollowsTheNote()
{
    QFETCH(int, shown);
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    QFETCH(QString, shownAfter);
    QFETCH(QList<int>, counts);
    open(note_rows::recordings({{"r", "2026-12-15T09:00:00"}}),
         {note_rows::stored("a", "A"), note_rows::stored("b", "B"), note_rows::stored("c", "C")});
    m_state->showNote(shown);
    if (action == QLatin1String("reload")) {
        m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer({note_rows::stored("x", "X"), note_rows::stored("a", "A"),
                                                                      note_rows::stored("b", "B"), note_rows::stored("c", "C")})));
        // The workspace lists one more recording: its notes are read again.
        m_state->setInputs(inputs(note_rows::recordings({{"r", "2026-12-15T09:00:00"}, {"s", "2026-12-15T10:00:00"}})));
    } else {
        // The only answer queued: the note is taken off the list on success, without reading the
        // list again.
        m_fake->answer(FakeCloudBackend::parsed(R"({"success":true})"));
        // The word delete and its space take 7 characters, so mid(7) leaves the id.
        m_state->deleteNote(m_state->notes().at(int(noteIds(*m_state).indexOf(action.mid(7)))));
    }
    settle();
    QCOMPARE(noteIds(*m_state), after);
    QCOMPARE(shownId(*m_state), shownAfter);
    QCOMPARE(m_counts, counts);
}

// Holds list loads open while notes change underneath. The rule throughout: a list requested
// before a change must not undo it, and a fresh load follows instead.
void TestDesktopAiNotesWorkspacePanelState::loadsOverlappingChanges()
{
    open(note_rows::recordings({{"r", "2026-12-15T09:00:00"}}), {note_rows::stored("a", "A")});

    // A load that began before a creation ended is not applied: another one runs and brings the new note.
    const auto staleList = m_fake->holdNext();
    m_state->loadStoredNotes();
    const auto creation = m_fake->holdNext();
    m_state->createNote();
    creation->settle(note_rows::generated("n", "새 노트"));
    settle();
    // The created note is in the list although the earlier load is still out; creation does not
    // wait for it.
    QCOMPARE(noteIds(*m_state), (QStringList{u"n"_s, u"a"_s}));
    // Held before the stale list is settled, because settling it is what sends the follow-up load.
    const auto freshList = m_fake->holdNext();
    staleList->settle(note_rows::listAnswer({note_rows::stored("a", "A")}));
    settle();
    QCOMPARE(noteIds(*m_state), (QStringList{u"n"_s, u"a"_s}));  // the stale list did not drop the new note
    // The opening, the stale one and the follow-up that replaced it.
    QCOMPARE(listCalls(), 3);
    // The backend's own list now has the new note, so applying it changes neither the ids nor the
    // note shown.
    freshList->settle(note_rows::listAnswer({note_rows::stored("n", "새 노트", {"r"}), note_rows::stored("a", "A")}));
    settle();
    QCOMPARE(noteIds(*m_state), (QStringList{u"n"_s, u"a"_s}));
    QCOMPARE(shownId(*m_state), u"n"_s);
    QCOMPARE(m_state->shownNote()->sources().size(), 1);  // the stored form now
    QVERIFY(!m_state->isLoadingNotes());

    // One the same for a deletion.
    const auto listDuringDeletion = m_fake->holdNext();
    m_state->loadStoredNotes();
    m_fake->answer(FakeCloudBackend::parsed(R"({"success":true})"));
    // Used after the deletion's own answer, by the load that follows the outdated one.
    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer({note_rows::stored("n", "새 노트")})));
    m_state->deleteNote(m_state->notes().at(1));
    settle();
    // Still contains a, which has just been deleted. Applied as it is, it would bring the note
    // back.
    listDuringDeletion->settle(note_rows::listAnswer({note_rows::stored("n", "새 노트"), note_rows::stored("a", "A")}));
    settle();
    QCOMPARE(noteIds(*m_state), QStringList{u"n"_s});

    // A load asked for while one runs follows it instead of being dropped.
    const auto first = m_fake->holdNext();
    // Only this call sends a request at once. The next two find it running and are merged into one
    // later load.
    m_state->loadStoredNotes();
    m_state->loadStoredNotes();
    m_state->loadStoredNotes();
    const int calls = listCalls();
    // Queued before the first load is settled, since the follower is sent during the settling.
    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer({note_rows::stored("m", "M"), note_rows::stored("n", "새 노트")})));
    first->settle(note_rows::listAnswer({note_rows::stored("n", "새 노트")}));
    settle();
    QCOMPARE(listCalls(), calls + 1);  // one follower for the two asks
    QCOMPARE(noteIds(*m_state), (QStringList{u"m"_s, u"n"_s}));
    // m now stands on top, but the note being read stays shown.
    QCOMPARE(shownId(*m_state), u"n"_s);
}

// An unsuccessful list answer is a failed load, not an empty list: a hiccup of the backend leaves the notes and
// the sidebar's count as they were.
void TestDesktopAiNotesWorkspacePanelState::failedLoadKeepsTheList()
{
    open(note_rows::recordings({{"r", "2026-12-15T09:00:00"}}), {note_rows::stored("a", "A"), note_rows::stored("b", "B")});
    // The request itself succeeds; only the success flag in the body says that the load failed.
    m_fake->answer(FakeCloudBackend::parsed(R"({"success":false,"message":"잠시 후 다시"})"));
    m_state->loadStoredNotes();
    settle();
    QCOMPARE(noteIds(*m_state), (QStringList{u"a"_s, u"b"_s}));
    // Nothing reported at all, so the sidebar is not told zero either.
    QCOMPARE(m_counts, QList<int>());
    QVERIFY(!m_state->isLoadingNotes());
    QCOMPARE(m_dialogs, QStringList());
}

// Checks what a stored note takes from the workspace's recordings and what it keeps from its own
// row.
void TestDesktopAiNotesWorkspacePanelState::storedNotes()
{
    const auto recordings = note_rows::recordings({{"later", "2026-12-14T09:00:00", false}, {"early", "2026-12-01T09:00:00"}});
    // 16:30 UTC on the 14th is 01:30 on the 15th in Seoul, so the subtitle says 2026.12.15. The
    // source gone is in no recording, which leaves two of the three.
    open(recordings, {note_rows::stored("n1", "두 녹음", {"later", "gone", "early"}, "meeting", "2026-12-14T16:30:00Z"),
                      note_rows::stored("n2", "모르는 방식", {}, "poem")});
    QCOMPARE(noteIds(*m_state), (QStringList{u"n1"_s, u"n2"_s}));
    const AiNotePreview &first = *m_state->notes().at(0);
    // The sources found, oldest first, voice-only ones too; the note keeps its own count; the creation day is local.
    QCOMPARE(note_rows::ids(first.sources()), (QStringList{u"early"_s, u"later"_s}));
    QCOMPARE(first.sourceCount(), 3);
    QCOMPARE(first.subtitle(), u"녹음 3개 · 2026.12.15 · 회의록"_s);
    // The unknown mode poem does not drop the note; it gets the wording of the general summary.
    QCOMPARE(m_state->notes().at(1)->subtitle(), u"녹음 0개 · 2026.12.15 · 종합 정리"_s);
    QCOMPARE(shownId(*m_state), u"n1"_s);

    // The same number of recordings again reads nothing; a changed number reads the list again.
    m_state->setInputs(inputs(recordings));
    // Still only the opening's load, because both lists have two recordings.
    QCOMPARE(listCalls(), 1);
}

// The period is stretched over the note's sources, while the ticks go only to those with an AI
// result.
void TestDesktopAiNotesWorkspacePanelState::fillFromANote_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("label");  // of the period after
    // The voice recording of 20 November sets the start of the range but gets no tick. The end is
    // d14's day.
    QTest::newRow("the days of its first to last source, ticks on its listed AI sources only")
        << QStringList{u"d14"_s, u"voice"_s, u"d2"_s} << QStringList{u"d2"_s, u"d14"_s} << u"11월 20일 ~ 12월 14일"_s;
    // d14 was recorded at 23:59:59 and d2 at 00:00:01; both keep their own day as the border.
    QTest::newRow("the last source's last second keeps its day")
        << QStringList{u"d14"_s, u"d2"_s} << QStringList{u"d2"_s, u"d14"_s} << u"12월 2일 ~ 12월 14일"_s;
    // One source is gone and the other is voice only, so there is nothing to tick. The December
    // period and the ticks of the opening stay.
    QTest::newRow("no source listed: only the mode") << QStringList{u"gone"_s, u"voice"_s}
                                                      << QStringList{u"d20"_s, u"d14"_s, u"d2"_s} << u"12월 1일 ~ 12월 31일"_s;
}

// Fills the form from an old note so that it can be made again; the mode is taken over in each
// row.
void TestDesktopAiNotesWorkspacePanelState::fillFromANote()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, ticks);
    QFETCH(QString, label);
    m_clock.setNow(localMs("2026-12-20T10:00:00"));
    open(note_rows::recordings({{"d20", "2026-12-20T09:00:00"}, {"d14", "2026-12-14T23:59:59"},
                                {"d2", "2026-12-02T00:00:01"}, {"voice", "2026-11-20T09:00:00", false}}));
    json::Json note = note_rows::stored("n", "다시 만들 노트", {}, "customer");
    for (const QString &id : sources)
        note["sourceRecordingIds"].push_back(id.toStdString());
    // Made with the state's own recordings, so the note's sources are the ones the section lists.
    const AiNotePreview preview = AiNotePreview::stored(DesktopStoredAiNote::fromJson(note), m_state->inputs().recordings);
    const int sent = int(m_fake->sent.size());
    m_state->fillFrom(preview);
    QCOMPARE(m_state->mode(), NoteMode::Customer);
    QCOMPARE(m_state->selectedIds(), ticks);
    QCOMPARE(m_state->periodRangeLabel(), label);
    QCOMPARE(int(m_fake->sent.size()), sent);  // it never creates
}

// A map with at least one branch is used as it is. Otherwise one is built around the title, with
// branches only for lists that have something in them.
void TestDesktopAiNotesWorkspacePanelState::effectiveMindmap_data()
{
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<int>("sources");
    QTest::addColumn<QString>("center");
    QTest::addColumn<QStringList>("branches");  // "title: item, item"
    // The theme x and the two sources are not added, since the note's own map already has a
    // branch.
    QTest::newRow("its own map with a branch, unchanged")
        << QByteArray(R"({"title":"T","themes":["x"],"mindmap":{"center":"C","branches":[{"title":"가","items":["1"]}]}})") << 2
        << u"C"_s << QStringList{u"가: 1"_s};
    // The centre changes too: the note's title T replaces C, as the empty map is dropped whole.
    QTest::newRow("its own map without a branch is built anew")
        << QByteArray(R"({"title":"T","decisions":["d1"],"mindmap":{"center":"C","branches":[]}})") << 0 << u"T"_s
        << QStringList{u"결정사항: d1"_s};
    // Six themes are cut to four. Without decisions there is no branch for them, rather than an
    // empty one.
    QTest::newRow("six themes, no decision, two sources: the first four themes and both titles")
        << QByteArray(R"({"title":"T","themes":["1","2","3","4","5","6"]})") << 2 << u"T"_s
        << QStringList{u"반복 주제: 1, 2, 3, 4"_s, u"관련 녹음: s1, s2"_s};
    QTest::newRow("five sources: the first four") << QByteArray(R"({"title":"T"})") << 5 << u"T"_s
                                                  << QStringList{u"관련 녹음: s1, s2, s3, s4"_s};
    QTest::newRow("nothing to build from: the centre alone") << QByteArray(R"({"title":"T"})") << 0 << u"T"_s << QStringList();
}

// Makes s1, s2 and so on, one a day from 1 December, and writes each branch as one line for the
// comparison.
void TestDesktopAiNotesWorkspacePanelState::effectiveMindmap()
{
    QFETCH(QByteArray, note);
    QFETCH(int, sources);
    QFETCH(QString, center);
    QFETCH(QStringList, branches);
    QList<DesktopCloudRecording> recordings;
    json::Json stored = note_rows::stored("n", "T");
    stored["note"] = json::Json::parse(note.toStdString());
    for (int i = 1; i <= sources; ++i) {
        const std::string id = "s" + std::to_string(i);
        // The day is a zero and one digit, so this works for up to nine sources.
        const std::string at = "2026-12-0" + std::to_string(i) + "T09:00:00";
        // The strings are locals of this round, so the recording has to be made from their
        // pointers before the round ends.
        recordings.append(note_rows::recording({id.c_str(), at.c_str()}));
        stored["sourceRecordingIds"].push_back(id);
    }
    const DesktopAiNoteMindmap map = AiNotePreview::stored(DesktopStoredAiNote::fromJson(stored), recordings).effectiveMindmap();
    QCOMPARE(map.center(), center);
    QStringList got;
    for (const DesktopAiNoteMindmapBranch &branch : map.branches())
        got << branch.title() + u": "_s + branch.items().join(u", "_s);
    QCOMPARE(got, branches);
}

// Checks what a note hands to the share panel, and that a note without an id hands over nothing.
void TestDesktopAiNotesWorkspacePanelState::shareRequest()
{
    const auto recordings = note_rows::recordings({{"a", "2026-12-15T09:00:00"}, {"b", "2026-12-14T09:00:00"},
                                                   {"c", "2026-12-13T09:00:00"}, {"d", "2026-12-12T09:00:00"}});
    json::Json stored = note_rows::stored("n4", "넷", {"a", "b", "c", "d"}, "meeting");
    const AiNotePreview note = AiNotePreview::stored(DesktopStoredAiNote::fromJson(stored), recordings);
    const std::optional<DesktopShareRequest> request = note.shareRequest();
    QVERIFY(request);
    QCOMPARE(request->sourceType(), DesktopShareSourceType::aiNote);
    QCOMPARE(request->sourceId(), u"n4"_s);
    QCOMPARE(request->title(), u"넷"_s);
    // The count stands twice: the share's own words, then the note's subtitle.
    QCOMPARE(request->subtitle(), u"AI 완료 녹음 4개 · 녹음 4개 · 2026.12.15 · 회의록"_s);
    QVERIFY(request->hasAiResult());
    QVERIFY(!request->isReport());
    // A note the backend gave no id cannot be shared until a reload brings one.
    const AiNotePreview created = AiNotePreview::created(DesktopGeneratedAiNote::fromJson(json::Json::parse(R"({"title":"새"})")),
                                                         recordings, NoteMode::Digest);
    // It has a title and four recordings; what it lacks is the id that a share link needs as its
    // source.
    QVERIFY(!created.shareRequest());
}

// A core application is enough, as the dialogs are plain callbacks and no window is made.
QTEST_GUILESS_MAIN(TestDesktopAiNotesWorkspacePanelState)
#include "TestDesktopAiNotesWorkspacePanelState.moc"
