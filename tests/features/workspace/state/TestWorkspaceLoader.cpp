#include "core/Clock.h"
#include "features/workspace/presentation/state/WorkspaceLoader.h"
#include "features/workspace/presentation/state/WorkspaceState.h"

#include "FakeWorkspaceServices.h"
#include "RunTask.h"
#include "SeamScope.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

BackendUser userWith(const char *id)
{
    json::Json record = json::Json::object();
    record["id"] = id;
    record["email"] = std::string(id) + "@velmora.example";
    return *BackendUser::fromJson(record);
}

DesktopCloudRecording recording(const char *id)
{
    json::Json row = json::Json::object();
    row["id"] = id;
    row["file_name"] = std::string(id) + ".mp3";
    return DesktopCloudRecording::fromRow(row);
}

QStringList ids(const QList<DesktopCloudRecording> &list)
{
    QStringList out;
    for (const DesktopCloudRecording &r : list)
        out << r.id();
    return out;
}

DesktopMembershipBillingStatus billingWithStatus(const char *status)
{
    DesktopMembershipBillingStatus::Fields f;
    f.status = QString::fromUtf8(status);
    return DesktopMembershipBillingStatus(f);
}

const QStringList kSixLoads{QStringLiteral("billing"), QStringLiteral("usage"), QStringLiteral("quota"),
                            QStringLiteral("recordings"), QStringLiteral("links"), QStringLiteral("notes")};

enum class Trigger { Opening, RefreshTimer, Foreground, RealtimeUpdate, PollTick, PanelReload, Deletion };

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TestWorkspaceLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void triggerStartsItsLoads_data();
    void triggerStartsItsLoads();
    void resultsAppliedBySequence();
    void panelCountNewerThanEarlierLoads();
    void recordingsLoadingUntilFirstOfSix_data();
    void recordingsLoadingUntilFirstOfSix();
    void realtimeBurstIsServedByTwoReloads_data();
    void realtimeBurstIsServedByTwoReloads();
    void realtimeReloadThatNeverEndsGivesWay();
    void realtimeFloodIsSpacedAndEndsWithAReload();
    void poll_data();
    void poll();
    void pollTickLimitedInTime();
    void adminOnlyForBooleanTrue_data();
    void adminOnlyForBooleanTrue();
    void profileForTheSessionsUser();
    void kickSignsOutEvenWhenTheBackendFails();
    void closingLeavesNothingRunning_data();
    void closingLeavesNothingRunning();

private:
    void open();
    void settleOpening();

    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeWorkspaceServices> m_fake;
    std::unique_ptr<WorkspaceState> m_state;
    std::unique_ptr<WorkspaceLoader> m_loader;
    std::vector<std::shared_ptr<TaskOutcome<void>>> m_running;
};

void TestWorkspaceLoader::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeWorkspaceServices>();
    m_state = std::make_unique<WorkspaceState>(userWith("u1"));
    m_loader = std::make_unique<WorkspaceLoader>(m_state.get(), m_fake);
}

void TestWorkspaceLoader::cleanup()
{
    m_loader.reset();
    m_running.clear();
    m_state.reset();
    m_fake.reset();
    m_clockScope.reset();
}

void TestWorkspaceLoader::open()
{
    m_loader->open();
    FakeWorkspaceServices::pump();
}

void TestWorkspaceLoader::settleOpening()
{
    open();
    m_fake->answerEverything();
    m_fake->log.clear();
}

void TestWorkspaceLoader::triggerStartsItsLoads_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QStringList>("beforeSync");  // what starts at once
    QTest::addColumn<QStringList>("afterSync");   // what follows once the sync answered
    const QStringList none;
    QTest::newRow("opening: everything, the six loads only after the sync")
        << Trigger::Opening << QStringList{u"profile"_s, u"sync"_s, u"admin"_s, u"product"_s} << kSixLoads;
    QTest::newRow("15 s refresh: no sync, so the loads start at once")
        << Trigger::RefreshTimer << (QStringList{u"profile"_s} + kSixLoads + QStringList{u"product"_s}) << none;
    QTest::newRow("back in the foreground: with the sync")
        << Trigger::Foreground << QStringList{u"profile"_s, u"sync"_s, u"product"_s} << kSixLoads;
    QTest::newRow("realtime update: data and device, no profile")
        << Trigger::RealtimeUpdate << (kSixLoads + QStringList{u"product"_s}) << none;
    QTest::newRow("poll tick: sync then data, nothing else")
        << Trigger::PollTick << QStringList{u"sync"_s} << kSixLoads;
    QTest::newRow("a panel's reload: data alone") << Trigger::PanelReload << kSixLoads << none;
    QTest::newRow("a deletion: the delete, then data alone")
        << Trigger::Deletion << QStringList{u"delete"_s} << kSixLoads;
}

void TestWorkspaceLoader::triggerStartsItsLoads()
{
    QFETCH(Trigger, trigger);
    QFETCH(QStringList, beforeSync);
    QFETCH(QStringList, afterSync);
    if (trigger == Trigger::Opening) {
        open();
    } else {
        settleOpening();
        switch (trigger) {
        case Trigger::RefreshTimer:
            m_clock.advance(WorkspaceLoader::kRefreshInterval);
            break;
        case Trigger::Foreground:
            m_loader->onApplicationStateChanged(Qt::ApplicationInactive);
            QVERIFY(m_fake->log.isEmpty());
            m_loader->onApplicationStateChanged(Qt::ApplicationActive);
            break;
        case Trigger::RealtimeUpdate:
            m_fake->usageUpdate();
            break;
        case Trigger::PollTick:
            m_loader->startMembershipPoll();
            break;
        case Trigger::PanelReload:
            m_loader->startReload(false);
            break;
        case Trigger::Deletion:
            m_running.push_back(startTask(m_loader->deleteRecording(u"r1"_s)));
            break;
        case Trigger::Opening:
            break;
        }
        FakeWorkspaceServices::pump();
    }
    QCOMPARE(m_fake->log, beforeSync);
    m_fake->answerAll(u"sync"_s);
    m_fake->answerAll(u"delete"_s);
    QCOMPARE(m_fake->log, beforeSync + afterSync);
}

// Every realtime UPDATE started a full reload of its own: 10,619 of them in 3 s froze the window for more than 80 s.
// Now one reload runs and one waits; changes that come while one runs are served by the waiting one, which starts
// when the running one has ended, so it starts after the last change it serves.
void TestWorkspaceLoader::realtimeBurstIsServedByTwoReloads_data()
{
    QTest::addColumn<QList<int>>("bursts");  // changes sent while the first, second, ... reload runs
    QTest::addColumn<int>("reloads");
    QTest::newRow("one change, one reload") << QList<int>{1} << 1;
    QTest::newRow("10,000 changes at once: the running reload and one after it") << QList<int>{10'000} << 2;
    QTest::newRow("changes during the second reload too: a third after it") << QList<int>{5'000, 5'000} << 3;
    QTest::newRow("a change after the reloads ended starts the next one") << QList<int>{1, 0, 1} << 2;
}

void TestWorkspaceLoader::realtimeBurstIsServedByTwoReloads()
{
    QFETCH(QList<int>, bursts);
    QFETCH(int, reloads);
    settleOpening();
    for (const int burst : bursts) {
        for (int i = 0; i < burst; ++i)
            m_fake->usageUpdate();
        FakeWorkspaceServices::pump();
        // One reload's loads at a time, however many changes came.
        QVERIFY2(m_fake->pending(u"recordings"_s).size() <= 1,
                 qPrintable(u"%1 recordings loads held at once"_s.arg(m_fake->pending(u"recordings"_s).size())));
        m_fake->answerHeldNow();
        m_clock.advance(WorkspaceLoader::kUsageReloadSpacing);  // the waiting reload keeps its distance
        FakeWorkspaceServices::pump();
    }
    m_fake->answerHeldNow();  // the reload that waited, if one did
    m_clock.advance(WorkspaceLoader::kUsageReloadSpacing);
    FakeWorkspaceServices::pump();
    m_fake->answerHeldNow();
    QCOMPARE(m_loader->usageReloads(), reloads);
    QCOMPARE(m_fake->count(u"recordings"_s), reloads);
    QCOMPARE(m_fake->count(u"product"_s), reloads);
    QCOMPARE(m_fake->count(u"profile"_s), 0);
}

// A reload whose loads never answer does not stop the next one for good.
void TestWorkspaceLoader::realtimeReloadThatNeverEndsGivesWay()
{
    settleOpening();
    m_fake->usageUpdate();
    m_fake->usageUpdate();
    FakeWorkspaceServices::pump();
    QCOMPARE(m_loader->usageReloads(), 1);
    m_clock.advance(WorkspaceLoader::kUsageReloadLimit - 1ms);
    FakeWorkspaceServices::pump();
    QCOMPARE(m_loader->usageReloads(), 1);  // the 15 s refresh ran meanwhile; the waiting reload still waits
    m_clock.advance(1ms);
    FakeWorkspaceServices::pump();
    QCOMPARE(m_loader->usageReloads(), 2);
}

// A server that sent changes for 30 s without a pause (107,200 of them) got a reload after each answered one, back
// to back: 575 reloads and 150 requests a second. Reloads after realtime changes now start at least the spacing
// apart, and the last change still gets a reload after it, so the final state shows.
void TestWorkspaceLoader::realtimeFloodIsSpacedAndEndsWithAReload()
{
    settleOpening();
    constexpr auto kStep = 10ms;
    constexpr auto kFlood = 30s;
    for (auto elapsed = 0ms; elapsed < kFlood; elapsed += kStep) {
        for (int i = 0; i < 36; ++i)
            m_fake->usageUpdate();
        FakeWorkspaceServices::pump();
        m_fake->answerHeldNow();  // the backend answers at once, as a quick one would
        m_clock.advance(kStep);
        FakeWorkspaceServices::pump();
    }
    const int duringFlood = m_loader->usageReloads();
    QVERIFY2(duringFlood <= int(kFlood / WorkspaceLoader::kUsageReloadSpacing) + 1,
             qPrintable(u"%1 reloads in 30 s"_s.arg(duringFlood)));
    QVERIFY2(duringFlood >= int(kFlood / WorkspaceLoader::kUsageReloadSpacing) - 1,
             qPrintable(u"only %1 reloads in 30 s"_s.arg(duringFlood)));

    // The last change of the flood: whatever reload was under way read the account before it.
    DesktopAiUsageStatus::Fields before;
    before.freeUsedSeconds = 60;
    for (const auto &call : m_fake->pending(u"usage"_s))
        call->answer(DesktopAiUsageStatus(before));
    FakeWorkspaceServices::pump();
    DesktopAiUsageStatus::Fields after;
    after.freeTotalSeconds = 18'000;
    after.freeUsedSeconds = 1'800;
    m_fake->answers.usage = DesktopAiUsageStatus(after);
    const int beforeLast = m_loader->usageReloads();
    m_fake->usageUpdate();
    for (int round = 0; round < 4; ++round) {
        FakeWorkspaceServices::pump();
        m_fake->answerHeldNow();
        m_clock.advance(WorkspaceLoader::kUsageReloadSpacing);
    }
    FakeWorkspaceServices::pump();
    // One reload after it, which shows what the account holds once the flood is over; then none.
    QCOMPARE(m_loader->usageReloads(), beforeLast + 1);
    QVERIFY(m_state->usage());
    QCOMPARE(m_state->usage()->freeUsedSeconds(), 1'800);
}

void TestWorkspaceLoader::resultsAppliedBySequence()
{
    settleOpening();
    m_loader->startReload(false);  // an older reload, slow to answer
    m_loader->startReload(false);  // a newer one
    FakeWorkspaceServices::pump();
    const auto held = m_fake->pending(u"recordings"_s);
    QCOMPARE(held.size(), size_t(2));

    held[1]->answer(QList<DesktopCloudRecording>{recording("b")});
    QCOMPARE(ids(m_state->recordings()), QStringList{u"b"_s});
    // The older answer still lists a recording deleted since: it is dropped, not applied over the newer one.
    held[0]->answer(QList<DesktopCloudRecording>{recording("a"), recording("b")});
    QCOMPARE(ids(m_state->recordings()), QStringList{u"b"_s});

    // In the order they started, both apply.
    m_loader->startReload(false);
    m_loader->startReload(false);
    FakeWorkspaceServices::pump();
    const auto next = m_fake->pending(u"recordings"_s);
    next[0]->answer(QList<DesktopCloudRecording>{recording("c")});
    QCOMPARE(ids(m_state->recordings()), QStringList{u"c"_s});
    next[1]->answer(QList<DesktopCloudRecording>{recording("d")});
    QCOMPARE(ids(m_state->recordings()), QStringList{u"d"_s});

    // A failed load keeps what is on hand.
    m_loader->startReload(false);
    FakeWorkspaceServices::pump();
    m_fake->last(u"recordings"_s)->fail();
    QCOMPARE(ids(m_state->recordings()), QStringList{u"d"_s});
}

void TestWorkspaceLoader::panelCountNewerThanEarlierLoads()
{
    settleOpening();
    m_loader->startReload(false);
    FakeWorkspaceServices::pump();
    m_loader->reportNoteCount(5);
    m_loader->reportLinkCount(3);
    QCOMPARE(m_state->aiNoteCount(), 5);
    // Loads that started before the panels counted carry older lists.
    m_fake->last(u"notes"_s)->answer(QList<DesktopStoredAiNote>{});
    m_fake->last(u"links"_s)->answer(QList<DesktopShareLink>{});
    QCOMPARE(m_state->aiNoteCount(), 5);
    QCOMPARE(m_state->shareLinkCount(), 3);
    // A load started afterwards counts again.
    m_loader->startReload(false);
    FakeWorkspaceServices::pump();
    m_fake->last(u"notes"_s)->answer(QList<DesktopStoredAiNote>{});
    QCOMPARE(m_state->aiNoteCount(), 0);
}

void TestWorkspaceLoader::recordingsLoadingUntilFirstOfSix_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("fails");
    for (const QString &load : kSixLoads)
        QTest::newRow(qPrintable(load + u" answers first"_s)) << load << false;
    QTest::newRow("a failed load ends the loading state too") << u"links"_s << true;
}

void TestWorkspaceLoader::recordingsLoadingUntilFirstOfSix()
{
    QFETCH(QString, first);
    QFETCH(bool, fails);
    QSignalSpy changed(m_state.get(), &WorkspaceState::recordingsLoadingChanged);
    open();
    m_fake->answerAll(u"sync"_s);
    m_fake->answerAll(u"profile"_s);
    m_fake->answerAll(u"product"_s);
    QVERIFY(m_state->recordingsLoading());  // the sync alone is not one of the six
    if (fails)
        m_fake->last(first)->fail();
    else
        m_fake->answerAll(first);
    QVERIFY(!m_state->recordingsLoading());
    m_fake->answerEverything();
    m_loader->startReload(true);
    FakeWorkspaceServices::pump();
    QVERIFY(!m_state->recordingsLoading());  // never set again
    QCOMPARE(changed.count(), 1);
}

void TestWorkspaceLoader::poll_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("syncs");
    QTest::newRow("already active: stops after its first tick") << u"active"_s << 1;
    QTest::newRow("unlimited usage: stops after its first tick") << u"unlimited"_s << 1;
    QTest::newRow("never active: exactly 24 ticks") << u"never"_s << 24;
    QTest::newRow("ticks while one runs are skipped, not counted") << u"skipped"_s << 24;
    QTest::newRow("a payment return restarts it with 24 fresh ticks") << u"restart"_s << 11 + 24;
    QTest::newRow("stops on a value applied by an earlier tick, not its own") << u"appliedLater"_s << 2;
}

void TestWorkspaceLoader::poll()
{
    QFETCH(QString, scenario);
    QFETCH(int, syncs);
    if (scenario == QLatin1String("active"))
        m_fake->answers.billing = billingWithStatus("active");
    if (scenario == QLatin1String("unlimited")) {
        DesktopAiUsageStatus::Fields f;
        f.unlimited = true;
        m_fake->answers.usage = DesktopAiUsageStatus(f);
    }
    settleOpening();
    if (scenario == QLatin1String("skipped") || scenario == QLatin1String("appliedLater")) {
        m_loader->startMembershipPoll();
        FakeWorkspaceServices::pump();
        QCOMPARE(m_fake->count(u"sync"_s), 1);
        m_clock.advance(3 * WorkspaceLoader::kPollInterval);  // the first tick's sync still runs
        QCOMPARE(m_fake->count(u"sync"_s), 1);
        m_fake->answerAll(u"sync"_s);
        QCOMPARE(m_loader->pollTicks(), 1);
        if (scenario == QLatin1String("appliedLater")) {
            // The first tick's own loads bring "active" after its stop test; the next tick sees it.
            QVERIFY(m_loader->isPolling());
            m_fake->last(u"billing"_s)->answer(billingWithStatus("active"));
            m_fake->answers.billing = billingWithStatus("active");  // and so it stays
        }
    } else {
        m_fake->autoAnswer = true;
        m_loader->startMembershipPoll();
        FakeWorkspaceServices::pump();
        if (scenario == QLatin1String("restart")) {
            m_clock.advance(10 * WorkspaceLoader::kPollInterval);
            QCOMPARE(m_fake->count(u"sync"_s), 11);
            m_fake->paymentReturn();
            FakeWorkspaceServices::pump();
        }
    }
    m_fake->autoAnswer = true;
    m_fake->answerEverything();
    for (int i = 0; i < 40; ++i)
        m_clock.advance(WorkspaceLoader::kPollInterval);
    QCOMPARE(m_fake->count(u"sync"_s), syncs);
    QVERIFY(!m_loader->isPolling());
}

void TestWorkspaceLoader::pollTickLimitedInTime()
{
    settleOpening();
    m_loader->startMembershipPoll();
    FakeWorkspaceServices::pump();
    QCOMPARE(m_fake->count(u"sync"_s), 1);
    // A sync that never answers ends its tick as a failure at the limit; the poll goes on.
    m_clock.advance(WorkspaceLoader::kPollTickLimit);
    m_clock.advance(WorkspaceLoader::kPollInterval);
    QCOMPARE(m_fake->count(u"sync"_s), 2);
    QVERIFY(m_loader->isPolling());
}

void TestWorkspaceLoader::adminOnlyForBooleanTrue_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("admin");
    QTest::newRow("boolean true") << u"true"_s << true;
    QTest::newRow("boolean false") << u"false"_s << false;
    QTest::newRow("the text true is not true") << u"\"true\""_s << false;
    QTest::newRow("the number 1 is not true") << u"1"_s << false;
    QTest::newRow("null") << u"null"_s << false;
    QTest::newRow("a failure") << u"fail"_s << false;
    QTest::newRow("no answer within 6 s") << u"never"_s << false;
}

void TestWorkspaceLoader::adminOnlyForBooleanTrue()
{
    QFETCH(QString, answer);
    QFETCH(bool, admin);
    open();
    m_state->setAdmin(true);  // a flag on hand is cleared by anything but true
    const auto call = m_fake->last(u"admin"_s);
    if (answer == QLatin1String("fail"))
        call->fail();
    else if (answer == QLatin1String("never"))
        m_clock.advance(WorkspaceLoader::kAdminLimit);
    else
        call->answer(json::Json::parse(answer.toStdString()));
    FakeWorkspaceServices::pump();
    QCOMPARE(m_state->isAdmin(), admin);
}

void TestWorkspaceLoader::profileForTheSessionsUser()
{
    m_fake->sessionUser = userWith("session-user");
    open();
    QCOMPARE(m_fake->profileUsers, QStringList{u"session-user"_s});
    json::Json row = json::Json::object();
    row["display_name"] = "<b>서버 이름</b>";
    m_fake->last(u"profile"_s)->answer(std::optional<json::Json>(row));
    QCOMPARE(m_state->profile().displayName(), u"<b>서버 이름</b>"_s);
    // Without a session the state's user is loaded; a failure keeps the name on hand.
    m_fake->sessionUser.reset();
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    QCOMPARE(m_fake->profileUsers.last(), u"u1"_s);
    m_fake->last(u"profile"_s)->fail();
    QCOMPARE(m_state->profile().displayName(), u"<b>서버 이름</b>"_s);
}

void TestWorkspaceLoader::kickSignsOutEvenWhenTheBackendFails()
{
    settleOpening();
    QVERIFY(m_fake->watching);
    QSignalSpy kicked(m_loader.get(), &WorkspaceLoader::signedOutElsewhere);
    m_fake->signOutFails = true;
    m_running.push_back(startTask(m_fake->kick()));
    FakeWorkspaceServices::pump();
    QCOMPARE(m_fake->count(u"signOut"_s), 1);
    QCOMPARE(kicked.count(), 1);
    // Closed before the sign-out comes back: nothing more.
    m_loader->close();
    m_running.push_back(startTask(m_fake->kick()));
    FakeWorkspaceServices::pump();
    QCOMPARE(kicked.count(), 1);
}

void TestWorkspaceLoader::closingLeavesNothingRunning_data()
{
    QTest::addColumn<bool>("kicked");
    QTest::newRow("closed") << false;
    // The workspace stays open under the notice, but its session is gone: a load that read without one would
    // empty the list behind it.
    QTest::newRow("another desktop took over: from its sign-out on") << true;
}

void TestWorkspaceLoader::closingLeavesNothingRunning()
{
    QFETCH(bool, kicked);
    open();
    m_fake->answerAll(u"sync"_s);
    m_loader->startMembershipPoll();
    FakeWorkspaceServices::pump();
    QCOMPARE(m_fake->liveSubscriptions, 2);
    if (kicked) {
        QSignalSpy notice(m_loader.get(), &WorkspaceLoader::signedOutElsewhere);
        m_running.push_back(startTask(m_fake->kick()));
        FakeWorkspaceServices::pump();
        QCOMPARE(notice.count(), 1);
        QVERIFY(m_loader->isOpen());
        QVERIFY(!m_loader->isLoading());
    } else {
        m_loader->close();
    }
    QCOMPARE(m_fake->liveSubscriptions, 0);
    QVERIFY(!m_fake->watching);
    QVERIFY(!m_loader->isPolling());

    // Answers that arrive now change nothing, and time passing starts nothing.
    m_fake->answers.recordings = {recording("late")};
    m_fake->answers.admin = true;
    QSignalSpy anything(m_state.get(), &WorkspaceState::recordingsChanged);
    m_fake->answerEverything();
    QCOMPARE(anything.count(), 0);
    QVERIFY(m_state->recordings().isEmpty());
    QVERIFY(!m_state->isAdmin());
    QVERIFY(m_state->recordingsLoading());
    m_fake->log.clear();
    m_clock.advance(std::chrono::minutes(10));
    m_loader->onApplicationStateChanged(Qt::ApplicationActive);
    m_loader->startMembershipPoll();
    FakeWorkspaceServices::pump();
    QCOMPARE(m_fake->log, QStringList());
}

QTEST_MAIN(TestWorkspaceLoader)
#include "TestWorkspaceLoader.moc"
