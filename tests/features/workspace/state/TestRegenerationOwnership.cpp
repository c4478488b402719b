/*
 * Checks what happens to a running summary regeneration when its pane is closed, moved to another
 * recording, or the run is cancelled, closed or answered with nothing. The panes and the shared
 * SummaryRegenerations work against one fake service, whose regenerate call stays open until the
 * test answers or fails it. Each row opens a pane on R, confirms the run and reports progress,
 * then acts out its scenario. The outcome is read from the fake's saves and stores, the summary
 * the pane shows and the messages raised.
 */
#include "FakeRecordingDetailServices.h"
#include "FakeTranscriptDialogs.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/regenerate/RegenerateTexts.h"
#include "features/workspace/regenerate/SummaryRegenerations.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;

namespace {

// The counts match what result() holds, two transcript segments and one summary block.
DesktopCloudRecording recording(const QString &id)
{
    const DesktopCloudRecording r = DesktopCloudRecording::fromRow(Json{{"id", id.toStdString()},
                                                                       {"file_name", "회의.mp3"},
                                                                       {"size_bytes", 1536},
                                                                       {"recorded_at", "2025-03-07T09:05:00"},
                                                                       {"uploaded_at", "2025-03-07T10:00:00"}});
    return r.copyWithAiResult(Json{{"transcript_count", 2}, {"summary_count", 1}});
}

DesktopCloudAiResult result(const QString &summary)
{
    return DesktopCloudAiResult({DesktopAiTranscriptSegment(u"화자1"_s, u"첫 줄"_s, 0ms, 4'000ms),
                                 DesktopAiTranscriptSegment(u"화자2"_s, u"둘째 줄"_s, 4'000ms, std::nullopt)},
                                {DesktopAiSummaryBlock(u"요약"_s, summary)}, std::nullopt, std::nullopt, {});
}

// An empty summary leaves the block list empty but still sets the mindmap image, so the empty row
// shows that an image alone does not count as a new summary.
DesktopRegenResult regenerated(const QString &summary)
{
    DesktopRegenResult r;
    if (!summary.isEmpty())
        r.summaryBlocks = {DesktopAiSummaryBlock(u"요약"_s, summary)};
    r.mindmapImageBase64 = u"iVBORw0KGgo="_s;
    return r;
}

// Reads the effective result, in which a saved regeneration takes the place of the server's
// summary. Gives an empty string when there is no result or it has no blocks.
QString shownSummary(const RecordingDetailState &state)
{
    const std::optional<DesktopCloudAiResult> r = state.effectiveAiResult();
    return r && !r->summaryBlocks().isEmpty() ? r->summaryBlocks().front().text() : QString();
}

// The data rows carry these as int, and ownership() casts them back.
enum class Scenario { LeaveMidRun, SwitchToB, BackToR, SignOut, EmptyResult, CancelWhileQueued };

} // namespace

// Who a running summary regeneration belongs to: the workspace's SummaryRegenerations, not the pane that started
// it. Each row starts a run of recording R from a pane's state, confirmed "다시 만들기", with the service held open,
// and then does what the row says before the service answers.
class TestRegenerationOwnership : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ownership_data();
    void ownership();

private:
    [[nodiscard]] std::unique_ptr<RecordingDetailState> openPane(const QString &id);
    void startRun(RecordingDetailState &state);

    // Declared before m_clockScope, so the clock outlives the scope that has installed a pointer
    // to it.
    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::shared_ptr<FakeTranscriptDialogs> m_dialogs;
    std::shared_ptr<SummaryRegenerations> m_regenerations;
};

void TestRegenerationOwnership::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    m_fake->autoAnswer = true;
    // Other calls are answered automatically; this one waits for run.call, which lets a row act
    // while the run is still going.
    m_fake->heldOpen = {u"regenerate"_s};
    // The two texts differ, so a summary shown for the wrong recording is noticed.
    m_fake->answers.aiResults = {{u"R"_s, result(u"R의 서버 요약"_s)}, {u"B"_s, result(u"B의 서버 요약"_s)}};
    m_dialogs = std::make_shared<FakeTranscriptDialogs>();
    // The callbacks capture this copy rather than the test object, so the fake lives for as long
    // as m_regenerations can call it.
    const std::shared_ptr<FakeRecordingDetailServices> fake = m_fake;
    m_regenerations = std::make_shared<SummaryRegenerations>(
        [fake](Json lines, std::function<bool()> isCancelled, std::function<void(int)> onProgress,
               std::optional<QString> templateId) {
            return fake->regenerate(std::move(lines), std::move(isCancelled), std::move(onProgress),
                                    std::move(templateId));
        },
        [fake](const QString &id, const DesktopRegenResult &r) {
            // Saving hangs on the shared object and takes the recording id from it, so no pane has
            // to exist when the answer comes.
            fake->saveSummaryOverride(id, r.summaryBlocks, r.mindmapImageBase64, r.mindmap);
        });
}

void TestRegenerationOwnership::cleanup()
{
    // The regenerations go first, and the pump then runs whatever is still posted while the fake,
    // the dialogs and the manual clock exist.
    m_regenerations.reset();
    FakeRecordingDetailServices::pump();
    m_dialogs.reset();
    m_fake.reset();
    m_clockScope.reset();
}

// Every pane gets the same m_regenerations, which is how a later pane can find a run begun by an
// earlier one. It is set before open(), and the pump lets the automatic answers arrive, so the
// returned state is loaded.
std::unique_ptr<RecordingDetailState> TestRegenerationOwnership::openPane(const QString &id)
{
    auto state = std::make_unique<RecordingDetailState>(m_fake);
    state->transcript()->setDialogs(m_dialogs);
    state->setRegenerations(m_regenerations);
    state->open(recording(id));
    FakeRecordingDetailServices::pump();
    return state;
}

// Expects a pane on R and a fake with no earlier run, since it checks for exactly one confirmation
// and one service call.
void TestRegenerationOwnership::startRun(RecordingDetailState &state)
{
    QVERIFY(state.canRegenerate());
    state.regenerateSummary();
    QCOMPARE(int(m_dialogs->confirmations.size()), 1);
    // "닫기" comes first, so Enter never replaces a summary.
    QCOMPARE(m_dialogs->confirmations.back()->question.no, regenerate_texts::confirmNo());
    QVERIFY(m_dialogs->answerConfirmation(true));
    QCOMPARE(int(m_fake->regenerations.size()), 1);
    QVERIFY(state.regenerating());
    QVERIFY(m_regenerations->isRunning(u"R"_s));
}

void TestRegenerationOwnership::ownership_data()
{
    QTest::addColumn<int>("scenario");
    QTest::newRow("leave mid-run: saved once, the summary on return") << int(Scenario::LeaveMidRun);
    QTest::newRow("switch to B: B idle, R saved") << int(Scenario::SwitchToB);
    QTest::newRow("back to R: shown running, 취소 reaches the job") << int(Scenario::BackToR);
    QTest::newRow("sign-out: the job cancelled, nothing saved") << int(Scenario::SignOut);
    QTest::newRow("an empty result: the old file untouched") << int(Scenario::EmptyResult);
    QTest::newRow("cancel while queued: no dialog") << int(Scenario::CancelWhileQueued);
}

void TestRegenerationOwnership::ownership()
{
    QFETCH(int, scenario);
    const DesktopSummaryOverride old{{DesktopAiSummaryBlock(u"요약"_s, u"예전에 다시 만든 요약"_s)}, std::nullopt};
    if (Scenario(scenario) == Scenario::EmptyResult) {
        // Stored before the pane opens, with a save time far later than the recording's upload, so
        // the pane starts from this override and not from the server's summary.
        m_fake->stores.summaries.insert(u"R"_s, old);
        m_fake->stores.summarySavedAt.insert(u"R"_s, QDateTime::fromMSecsSinceEpoch(4'102'444'800'000));
    }
    std::unique_ptr<RecordingDetailState> pane = openPane(u"R"_s);
    startRun(*pane);
    // No row starts a second run, so this entry stays the one under test.
    FakeRecordingDetailServices::Regeneration &run = m_fake->regenerations.front();
    // Reported before any row acts, so that a pane coming back to R has a known progress to pick
    // up.
    run.onProgress(35);

    switch (Scenario(scenario)) {
    case Scenario::LeaveMidRun: {
        pane.reset();  // the user went to "설정": the section and its pane are gone
        QVERIFY(m_regenerations->isRunning(u"R"_s));
        QVERIFY(!run.isCancelled());
        // No pane is alive here, so the save that follows can only come from the shared
        // regenerations.
        run.call->answer(regenerated(u"새 요약"_s));
        QCOMPARE(m_fake->summarySaves, QStringList{u"R"_s});
        // A new pane has nothing from the old one, so the new summary must reach it through the
        // stored override.
        std::unique_ptr<RecordingDetailState> back = openPane(u"R"_s);
        QCOMPARE(shownSummary(*back), u"새 요약"_s);
        QVERIFY(!back->regenerating());
        break;
    }
    case Scenario::SwitchToB: {
        pane->setRecording(recording(u"B"_s));
        FakeRecordingDetailServices::pump();
        // Running is judged per recording: the same pane is idle on B, and may start a run there,
        // while R's job goes on.
        QVERIFY(!pane->regenerating());
        QVERIFY(pane->canRegenerate());
        // R's answer arrives while B is shown. It is saved under R, and B's summary stays as it
        // was with no message.
        run.call->answer(regenerated(u"R의 새 요약"_s));
        QCOMPARE(m_fake->summarySaves, QStringList{u"R"_s});
        QCOMPARE(shownSummary(*pane), u"B의 서버 요약"_s);
        QVERIFY(m_dialogs->messages.empty());
        break;
    }
    case Scenario::BackToR: {
        pane->setRecording(recording(u"B"_s));
        FakeRecordingDetailServices::pump();
        pane->setRecording(recording(u"R"_s));
        FakeRecordingDetailServices::pump();
        QVERIFY(pane->regenerating());
        QVERIFY(!pane->canRegenerate());
        // The value comes from the job, which was told 35 before the pane went to B and back.
        QCOMPARE(pane->regenTarget(), 35);
        // No second run of the same recording, not even by asking.
        pane->regenerateSummary();
        // Still the single confirmation from startRun().
        QCOMPARE(int(m_dialogs->confirmations.size()), 1);
        pane->cancelRegenerate();
        QVERIFY(run.isCancelled());
        // Cancelling only raises the flag that the service polls; the run ends when the service
        // fails with this error. That failure is taken as a quiet end, with no message and no
        // save.
        run.call->failWith(std::make_exception_ptr(DesktopRegenerateError(u"__regen_cancelled__"_s)));
        QVERIFY(!pane->regenerating());
        QVERIFY(m_dialogs->messages.empty());
        QVERIFY(m_fake->summarySaves.isEmpty());
        break;
    }
    case Scenario::SignOut: {
        m_regenerations->close();
        QVERIFY(run.isCancelled());
        // The answer comes after close(), so it must be dropped even though it holds a usable
        // summary and the pane is still open.
        run.call->answer(regenerated(u"늦은 요약"_s));
        QVERIFY(m_fake->summarySaves.isEmpty());
        QVERIFY(!m_fake->stores.summaries.contains(u"R"_s));
        QVERIFY(m_dialogs->messages.empty());
        break;
    }
    case Scenario::EmptyResult: {
        // The result has no summary blocks, so nothing is saved, the earlier override stays both
        // stored and shown, and the open pane tells the user once.
        run.call->answer(regenerated(QString()));
        QVERIFY(m_fake->summarySaves.isEmpty());
        QCOMPARE(m_fake->stores.summaries.value(u"R"_s).summaryBlocks.front().text(), u"예전에 다시 만든 요약"_s);
        QCOMPARE(shownSummary(*pane), u"예전에 다시 만든 요약"_s);
        QVERIFY(!pane->regenerating());
        QCOMPARE(int(m_dialogs->messages.size()), 1);
        QCOMPARE(m_dialogs->messages.front().text, regenerate_texts::noResult());
        break;
    }
    case Scenario::CancelWhileQueued: {
        pane->cancelRegenerate();
        QVERIFY(run.isCancelled());
        run.call->failWith(std::make_exception_ptr(DesktopRegenerateError(u"__regen_cancelled__"_s)));
        QVERIFY(!pane->regenerating());
        // Progress is back at zero although 35 was reported before the cancel.
        QCOMPARE(pane->regenProgress(), 0.0);
        QVERIFY(m_dialogs->messages.empty());
        QCOMPARE(shownSummary(*pane), u"R의 서버 요약"_s);
        break;
    }
    }
    // By now each row has had its run answered, failed or closed, so R must no longer be
    // registered as running.
    QVERIFY(!m_regenerations->isRunning(u"R"_s));
}

// The dialogs are fakes and no window is opened, so a core application with its event loop is
// enough.
QTEST_GUILESS_MAIN(TestRegenerationOwnership)
#include "TestRegenerationOwnership.moc"
