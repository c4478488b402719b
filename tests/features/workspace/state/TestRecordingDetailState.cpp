/*
 * Drives one RecordingDetailState against a fake whose service calls stay open until a test
 * answers, fails or leaves them, and checks what the state then shows and sends. A test opens a
 * recording, settles chosen calls in a chosen order, moves a manual clock by hand and compares the
 * fake's call log with the state's getters. Two chains run side by side: the audio goes through
 * pause, audioUrl, download and load, while the AI result is fetched on its own and then overlaid
 * with the stored corrections. Fake and state are built anew before each row, so call counts start
 * from zero there.
 */
#include "FakeRecordingDetailServices.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;
using Player = RecordingDetailServices::PlayerState;

namespace {

constexpr char kUrl[] = "https://audio.example/a.mp3";
constexpr char kFile[] = "/cache/velmora_audio_a.mp3";
// Stands for an absent time in a plain int column. It lies far outside the offsets the rows use
// (-1 to 10 seconds), so it can't be mistaken for one of them.
constexpr int kNoSavedAt = std::numeric_limits<int>::min();

// The counters the list row carries about a recording's AI result. Changing one of them for the
// same id is how a test makes the state fetch again. Designated initializers such as {.ai = false}
// need the fields to stay in an order the callers follow.
struct Counters
{
    bool ai = true;
    int transcripts = 3;
    int summaries = 1;
    bool mindmap = false;
};

// Builds a recording as the list would, from a row, and adds the AI counters in a second step.
// With ai off the row comes back as it is and the other counters have no effect. Two calls with
// equal arguments give equal values in separate objects, which the life cycle rows rely on to tell
// "same content" from "same object".
DesktopCloudRecording recording(const QString &id, Counters c = {})
{
    Json row{{"id", id.toStdString()},
             {"file_name", "회의.mp3"},
             {"size_bytes", 1536},
             {"recorded_at", "2025-03-07T09:05:00"},
             {"uploaded_at", "2025-03-07T10:00:00"}};
    const DesktopCloudRecording r = DesktopCloudRecording::fromRow(row);
    if (!c.ai)
        return r;
    return r.copyWithAiResult(
        Json{{"transcript_count", c.transcripts}, {"summary_count", c.summaries}, {"has_mindmap", c.mindmap}});
}

// A line without an end time. The speaker is the same for all of them, so a stored speaker name
// has to be keyed by this label to apply.
DesktopAiTranscriptSegment line(const char *text, std::chrono::milliseconds start)
{
    return DesktopAiTranscriptSegment(u"화자1"_s, QString::fromUtf8(text), start, std::nullopt);
}

// Three lines starting at 0, 5 and 9 seconds, of which just the first differs between callers:
// that text tells which answer landed. A position of 30 seconds lies past the last start, so the
// current segment is index 2. There is no mind map, so one that shows up must come from a local
// override.
DesktopCloudAiResult result(const char *firstLine)
{
    return DesktopCloudAiResult({line(firstLine, 0ms), line("둘째 줄", 5'000ms), line("셋째 줄", 9'000ms)},
                                {DesktopAiSummaryBlock(u"요약"_s, u"서버 요약"_s)}, std::nullopt, std::nullopt, {});
}

// An empty list gives a null string instead of reading front() of nothing, so a missing result
// shows up as a failed comparison and not as undefined behaviour.
QString firstText(const QList<DesktopAiTranscriptSegment> &lines)
{
    return lines.isEmpty() ? QString() : lines.front().text();
}

QString firstLine(const std::optional<DesktopCloudAiResult> &r)
{
    return r ? firstText(r->transcriptSegments()) : QString();
}

// What the player reports to a poll or a load. The defaults describe 90 seconds of audio being
// played; a duration of 0 means the player gave no length.
Player playing(qint64 positionMs, qint64 durationMs = 90'000, bool isPlaying = true)
{
    return {std::chrono::milliseconds(positionMs), std::chrono::milliseconds(durationMs), isPlaying};
}

} // namespace

// The detail pane's state over held-open services: its life cycle as recordings come and go, the AI result with
// the local corrections laid over it, and the audio's preparation and poll, whatever order the answers come in.
class TestRecordingDetailState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void lifeCycle_data();
    void lifeCycle();
    void staleCorrections_data();
    void staleCorrections();
    void correctionsAppliedAfterAFetchError();
    void aLoadOfAnEarlierChoiceChangesNothing();
    void sameRecordingLoadsEndingOutOfOrder();
    void backAndForthSettledInEveryOrder_data();
    void backAndForthSettledInEveryOrder();
    void preparation_data();
    void preparation();
    void silentPlayerEndsThePreparation_data();
    void silentPlayerEndsThePreparation();
    void closingDuringEachWait_data();
    void closingDuringEachWait();
    void pollAnswers_data();
    void pollAnswers();
    void switchToARecordingWithoutAudio();
    void seeking_data();
    void seeking();
    void shareRequest();

private:
    /// Opens the state on `first` and answers everything, so its audio is loaded and its result shown.
    void openSettled(const std::optional<DesktopCloudRecording> &first);
    /// Lets the poll tick once and answers it with state.
    void poll(const Player &state);

    // Declared ahead of the scope and the state because members are destroyed in reverse order:
    // the clock outlives both of those that refer to it.
    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::unique_ptr<RecordingDetailState> m_state;
};

// Qt Test calls this before every row, not once per test function. The answers set here are what
// settleWithDefault and answerEverything hand out, so a test changes them before the calls are
// settled. Recording a has an address and a downloaded file; b has an address of its own, and the
// two results differ in their first line.
void TestRecordingDetailState::init()
{
    // The manual clock is installed before the state is built, so time passes for the state only
    // when a test advances it.
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    m_fake->answers.audioUrls = {{u"a"_s, QString::fromLatin1(kUrl)}, {u"b"_s, u"https://audio.example/b.mp3"_s}};
    m_fake->answers.downloads = {{QString::fromLatin1(kUrl), QString::fromLatin1(kFile)}};
    m_fake->answers.aiResults = {{u"a"_s, result("가")}, {u"b"_s, result("나")}};
    m_state = std::make_unique<RecordingDetailState>(m_fake);
}

// Takes things down in the order of dependence: the state goes first, while its services and the
// clock still exist, then pump() runs what is still queued, and the fake and the clock scope
// follow.
void TestRecordingDetailState::cleanup()
{
    m_state.reset();
    FakeRecordingDetailServices::pump();
    m_fake.reset();
    m_clockScope.reset();
}

void TestRecordingDetailState::openSettled(const std::optional<DesktopCloudRecording> &first)
{
    m_state->open(first);
    m_fake->answerEverything();
}

// Moves the clock by exactly one interval and expects exactly one new state call, which must also
// be the last call recorded, since calls.back() is the one answered. The state has to be open and
// polling. A failed QCOMPARE in here leaves this helper only; the calling test goes on.
void TestRecordingDetailState::poll(const Player &state)
{
    const int before = m_fake->count(u"state"_s);
    m_clock.advance(RecordingDetailState::kPollInterval);
    QCOMPARE(m_fake->count(u"state"_s), before + 1);
    m_fake->calls.back()->answer(std::optional<Player>(state));
}

// Each row is a change from one recording to another, written as short specs: "a t=4" is recording
// a with four transcript lines instead of the default three. A change of id restarts audio and
// result, a change of counters restarts the result alone, and equal counters restart nothing.
void TestRecordingDetailState::lifeCycle_data()
{
    QTest::addColumn<QString>("before");   // "a", "a ai=0", ... or "none"; "load=held": its audio load still waits
    QTest::addColumn<QString>("after");    // the same, or "same object"
    QTest::addColumn<int>("preparations"); // audio preparations started by the change (pauses sent)
    QTest::addColumn<int>("fetches");      // AI results fetched by it
    QTest::addColumn<bool>("afresh");      // the tab, the result and the corrections start over
    QTest::addColumn<bool>("disposed");
    QTest::addColumn<bool>("summaryKept"); // the summary override stays until the reload
    QTest::addColumn<bool>("resultKept");  // the result and the edits on hand stay
    QTest::newRow("another id: everything anew") << u"a"_s << u"b"_s << 1 << 1 << true << false << false << false;
    QTest::newRow("another id while the first audio still loads: its late answer changes nothing")
        << u"a load=held"_s << u"b"_s << 1 << 1 << true << false << false << false;
    QTest::newRow("to none: the audio goes, nothing is fetched") << u"a"_s << u"none"_s << 0 << 0 << true << true
                                                                 << false << false;
    QTest::newRow("from none: both loads start") << u"none"_s << u"a"_s << 1 << 1 << true << false << false << false;
    // Nothing is kept here because there was nothing before: without an AI result the first
    // recording showed neither lines nor an override. The tab and the playing position do stay.
    QTest::newRow("same id, a result arrived: fetched, the audio plays on")
        << u"a ai=0"_s << u"a"_s << 0 << 1 << false << false << false << false;
    // The counter goes from 3 to 4, so the result on hand is out of date and is dropped until the
    // new one lands. The summary override doesn't depend on that fetch and stays visible
    // meanwhile.
    QTest::newRow("same id, more lines") << u"a"_s << u"a t=4"_s << 0 << 1 << false << false << true << false;
    QTest::newRow("same id, another summary") << u"a"_s << u"a s=2"_s << 0 << 1 << false << false << true << false;
    QTest::newRow("same id, a mind map now") << u"a"_s << u"a m=1"_s << 0 << 1 << false << false << true << false;
    // Nothing is fetched, since the recording no longer claims a result. The override would
    // otherwise lie over a result that isn't there.
    QTest::newRow("same id, the result gone: its summary override goes along")
        << u"a"_s << u"a ai=0"_s << 0 << 0 << false << false << false << false;
    QTest::newRow("same id and counters in a new object: nothing") << u"a"_s << u"a"_s << 0 << 0 << false << false
                                                                     << true << true;
    QTest::newRow("the same object again: nothing") << u"a"_s << u"same object"_s << 0 << 0 << false << false << true
                                                    << true;
}

// Brings the state to the before recording, changes it with setRecording, and measures the change
// as differences in call counts. The first block of checks runs before any new call is answered,
// so it shows what the switch itself did; the last block runs after everything has settled.
void TestRecordingDetailState::lifeCycle()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, preparations);
    QFETCH(int, fetches);
    QFETCH(bool, afresh);
    QFETCH(bool, disposed);
    QFETCH(bool, summaryKept);
    QFETCH(bool, resultKept);
    // The first word is the id, the others are key=value pairs laid over the default counters. "a
    // s=2" splits into "a" and "s=2"; section('=', 1) gives "2", so summaries becomes 2 and the
    // rest keep their defaults. "none" gives no recording at all.
    auto parse = [](const QString &spec) -> std::optional<DesktopCloudRecording> {
        if (spec == QLatin1String("none"))
            return std::nullopt;
        const QStringList words = spec.split(u' ');
        Counters c;
        for (const QString &w : words.mid(1)) {
            const int value = w.section(u'=', 1).toInt();
            if (w.startsWith(u"ai="))
                c.ai = value;
            else if (w.startsWith(u"t="))
                c.transcripts = value;
            else if (w.startsWith(u"s="))
                c.summaries = value;
            else if (w.startsWith(u"m="))
                c.mindmap = value;
        }
        return recording(words.front(), c);
    };
    const bool loadHeld = before.contains(u"load=held"_s);
    const std::optional<DesktopCloudRecording> first = parse(QString(before).remove(u" load=held"_s));
    m_fake->stores.lines[u"a"_s] = {line("고친 줄", 0ms)};
    m_fake->stores.summaries[u"a"_s] = DesktopSummaryOverride{{DesktopAiSummaryBlock(u"요약"_s, u"다시 만든 요약"_s)}, {}};
    m_fake->answers.state = playing(30'000);
    FakeRecordingDetailServices::CallPtr heldLoad;
    if (loadHeld) {
        // Everything answers but the audio's load: the player has not said yet what it loaded.
        m_state->open(first);
        // Settling one call lets the state send the next (pause, then audioUrl, download, load),
        // so one pass isn't enough; eight rounds leave ample room. The loop walks a copy of the
        // calls because settling may append to the original and invalidate its iterators.
        for (int round = 0; round < 8; ++round)
            for (const auto &c : std::vector(m_fake->calls))
                if (!c->settled && c->name != u"load"_s)
                    m_fake->settleWithDefault(c);
        heldLoad = m_fake->next(u"load"_s);
        QVERIFY(heldLoad);
        QVERIFY(m_state->loadingAudio());
    } else {
        // The poll puts the position at 30 seconds and marks the audio as playing, so a later
        // reset to 0 can be told from a position that was kept.
        openSettled(first);
        poll(playing(30'000));
    }
    // Any tab but 0 would do: going back to 0 is the sign that the pane started over.
    m_state->setTabIndex(2);
    // Checks the starting point. The override is stored for a in all rows, yet it applies only
    // when the recording has an AI result, so "none" and "a ai=0" begin without one.
    QCOMPARE(m_state->summaryOverrideBlocks().has_value(), first && first->hasAiResult());

    // Counts taken just before the switch, so that opening the first recording doesn't weigh in. A
    // pause is the first call of a preparation, which makes its count the number of preparations
    // begun.
    const int pauses = m_fake->count(u"pause"_s);
    const int aiFetches = m_fake->count(u"aiResult"_s);
    const int disposes = m_fake->count(u"dispose"_s);
    // "same object" passes the very recording that is shown; any other spec, even an equal one, is
    // built afresh.
    m_state->setRecording(after == QLatin1String("same object") ? first : parse(after));

    QCOMPARE(m_fake->count(u"pause"_s) - pauses, preparations);
    QCOMPARE(m_fake->count(u"aiResult"_s) - aiFetches, fetches);
    QCOMPARE(m_fake->count(u"dispose"_s) - disposes, int(disposed));
    QCOMPARE(m_state->tabIndex(), afresh ? 0 : 2);
    QCOMPARE(m_state->summaryOverrideBlocks().has_value(), summaryKept);
    QCOMPARE(m_state->aiResult().has_value(), resultKept);
    QCOMPARE(m_state->editedSegments().has_value(), resultKept);
    // Without lines there is no current segment, hence -1. Where the result is kept, the position
    // of 30 seconds still points at a line.
    QCOMPARE(m_state->currentSegmentIndex() == -1, !resultKept);
    // Another recording starts at the beginning; the same one keeps its place.
    QCOMPARE(m_state->position(), afresh ? 0ms : 30'000ms);
    QCOMPARE(m_state->duration().count() > 0, !afresh);
    if (heldLoad) {
        // The first recording's load answers late, for a recording no longer shown: nothing of it applies, and
        // the audio file of the one shown now stays.
        const QStringList removals = m_fake->removals;
        // The length of 12,345 ms occurs nowhere else, so it would be recognised at once if it
        // leaked into the new recording, whose own load is to bring 90,000 ms.
        heldLoad->answer(RecordingDetailServices::PlayerState{0ms, 12'345ms, false});
        FakeRecordingDetailServices::pump();
        QCOMPARE(m_state->duration(), 0ms);
        QVERIFY(m_state->loadingAudio());
        QCOMPARE(m_fake->removals, removals);
    }

    // From here on the outstanding fetches and the new preparation settle too. No spinner and no
    // error may be left, whichever change the row made.
    m_fake->answerEverything();
    QVERIFY(!m_state->loadingAi());
    QVERIFY(!m_state->aiError());
    if (heldLoad)
        QCOMPARE(m_state->duration(), 90'000ms);  // the shown recording's own load
    // A reloaded result of the same recording brings its stored edits back.
    if (m_state->recording() && m_state->recording()->id() == QLatin1String("a") && m_state->recording()->hasAiResult())
        QCOMPARE(firstText(m_state->editedSegments().value_or(RecordingDetailState::Lines{})), u"고친 줄"_s);
}

// Offsets are counted in seconds from the upload. A correction saved before the upload belongs to
// an earlier result and is dropped; one saved at the same second still counts. The transcript's
// time decides for lines and names together, the summary's time for the summary and its picture.
void TestRecordingDetailState::staleCorrections_data()
{
    QTest::addColumn<int>("transcriptSavedSecs");  // relative to the upload; kNoSavedAt: the file has none
    QTest::addColumn<int>("summarySavedSecs");
    QTest::addColumn<bool>("edits");                // the edited lines and the speaker names apply
    QTest::addColumn<bool>("summary");
    QTest::newRow("saved at the very moment of the upload: kept") << 0 << 0 << true << true;
    QTest::newRow("uploaded one second after the transcript's save: edits and names dropped, the summary judged apart")
        << -1 << 10 << false << true;
    QTest::newRow("a stale summary goes, fresh edits stay") << 5 << -1 << true << false;
    QTest::newRow("no savedAt in either file: both always apply") << kNoSavedAt << kNoSavedAt << true << true;
}

// Stores all three kinds of correction, dates them around the upload and checks which of them the
// opened pane applies. The upload is at 10:00:00, so an offset of -1 is a save at 09:59:59, which
// is too old.
void TestRecordingDetailState::staleCorrections()
{
    QFETCH(int, transcriptSavedSecs);
    QFETCH(int, summarySavedSecs);
    QFETCH(bool, edits);
    QFETCH(bool, summary);
    const DesktopCloudRecording a = recording(u"a"_s);
    m_fake->stores.lines[u"a"_s] = {line("고친 줄", 0ms)};
    m_fake->stores.names[u"a"_s] = {{u"화자1"_s, u"김하늘"_s}};
    m_fake->stores.summaries[u"a"_s] = DesktopSummaryOverride{{DesktopAiSummaryBlock(u"요약"_s, u"다시 만든 요약"_s)}, u"img"_s};
    // Without a saved time the map gets no entry at all, which is the case of a file that carries
    // none.
    if (transcriptSavedSecs != kNoSavedAt)
        m_fake->stores.transcriptSavedAt[u"a"_s] = a.uploadedAt().addSecs(transcriptSavedSecs);
    if (summarySavedSecs != kNoSavedAt)
        m_fake->stores.summarySavedAt[u"a"_s] = a.uploadedAt().addSecs(summarySavedSecs);
    openSettled(a);

    QCOMPARE(m_state->editedSegments().has_value(), edits);
    QCOMPARE(m_state->speakerNames().isEmpty(), !edits);
    QCOMPARE(firstText(m_state->linesInEffect()), edits ? u"고친 줄"_s : u"가"_s);
    const std::optional<DesktopCloudAiResult> effective = m_state->effectiveAiResult();
    QVERIFY(effective);
    QCOMPARE(effective->summaryBlocks().front().text(), summary ? u"다시 만든 요약"_s : u"서버 요약"_s);
    // The picture travels with the summary override. The server's result has none, so an empty
    // value proves that a stale override took its picture along.
    QCOMPARE(effective->mindmapImageBase64(), summary ? std::optional(u"img"_s) : std::nullopt);
    // The effective result keeps the server's lines whatever the edits.
    QCOMPARE(firstLine(effective), u"가"_s);
}

// A failed reload must not cost the user what is already shown, and its error must not follow to
// the next recording. The first half fails a second fetch of a; the second half moves to a
// recording without a result.
void TestRecordingDetailState::correctionsAppliedAfterAFetchError()
{
    m_fake->stores.lines[u"a"_s] = {line("고친 줄", 0ms)};
    m_fake->stores.summaries[u"a"_s] = DesktopSummaryOverride{{DesktopAiSummaryBlock(u"요약"_s, u"다시 만든 요약"_s)}, {}};
    openSettled(recording(u"a"_s));
    QCOMPARE(firstLine(m_state->aiResult()), u"가"_s);

    // The retry fails: the error shows, the result on hand stays, and the corrections still apply.
    m_state->loadAiResult();
    QVERIFY(m_state->loadingAi());
    // Just this call is failed and nothing else is settled, so the checks below see the state
    // right after the failure.
    m_fake->next(u"aiResult"_s)->fail("network");
    QVERIFY(!m_state->loadingAi());
    QCOMPARE(m_state->aiError(), std::optional(u"AI 결과를 불러오지 못했습니다."_s));
    QCOMPARE(firstLine(m_state->aiResult()), u"가"_s);
    QVERIFY(m_state->editedSegments());
    QVERIFY(m_state->summaryOverrideBlocks());

    // A recording without a result shows no error afterwards, and nothing of it is read.
    m_fake->storeReads.clear();
    // With the counters gone there is no result to correct. The list of store reads was emptied
    // just before, so a single read on b's behalf would show.
    m_state->setRecording(recording(u"b"_s, {.ai = false}));
    m_fake->answerEverything();
    QVERIFY(!m_state->aiError());
    QVERIFY(!m_state->aiResult());
    // Both fetches belong to a: the one at opening and the failed retry.
    QCOMPARE(m_fake->count(u"aiResult"_s), 2);
    QVERIFY(m_fake->storeReads.isEmpty());
}

// Holds back a's result and download while b is opened and fully settled, then answers them. A
// late answer has to be recognised by the choice it was made for, not by whether the pane is still
// open.
void TestRecordingDetailState::aLoadOfAnEarlierChoiceChangesNothing()
{
    m_state->open(recording(u"a"_s));
    m_fake->next(u"pause"_s)->answer();
    m_fake->next(u"audioUrl"_s)->answer(std::optional(QString::fromLatin1(kUrl)));
    const auto aResult = m_fake->next(u"aiResult"_s);
    const auto aDownload = m_fake->next(u"download"_s);
    QVERIFY(aResult && aDownload);

    m_state->setRecording(recording(u"b"_s));
    // The list names the calls to leave alone; b's own calls, and what follows from them, are
    // answered.
    m_fake->answerEverything({aResult, aDownload});
    QCOMPARE(firstLine(m_state->aiResult()), u"나"_s);
    // Makes sure the two were really held. Had they been settled with the rest, the late answers
    // below would prove nothing.
    QVERIFY(!aResult->settled && !aDownload->settled);
    const QStringList afterB = m_fake->withoutPolls();

    // A's answers come last: neither its result nor its audio lands on B's pane.
    aResult->answer(std::optional(result("가")));
    aDownload->answer(std::optional(QString::fromLatin1(kFile)));
    QCOMPARE(firstLine(m_state->aiResult()), u"나"_s);
    QCOMPARE(m_fake->withoutPolls(), afterB);
    // The single load is b's. If a's download had been taken up, a second load would have followed
    // it.
    QCOMPARE(m_fake->count(u"load"_s), 1);
}

// Here the id can't tell the two fetches apart, since both are for a. The state has to know which
// of its own loads is the latest.
void TestRecordingDetailState::sameRecordingLoadsEndingOutOfOrder()
{
    m_state->open(recording(u"a"_s));
    const auto first = m_fake->next(u"aiResult"_s);
    // Raising the summary counter from 1 to 2 starts a second fetch while the first is still
    // waiting.
    m_state->setRecording(recording(u"a"_s, {.summaries = 2}));
    // pending() lists the waiting calls oldest first, so back() is the one just sent.
    const auto second = m_fake->pending(u"aiResult"_s).back();
    QVERIFY(first != second);
    second->answer(std::optional(result("새 결과")));
    first->answer(std::optional(result("옛 결과")));
    // The newest load wins, not the one that ended last.
    QCOMPARE(firstLine(m_state->aiResult()), u"새 결과"_s);
    QVERIFY(!m_state->loadingAi());
}

// All six orders of three calls. In "120" b's calls settle first, then those of the last visit to
// a, then those of the first visit, which by then is two choices old.
void TestRecordingDetailState::backAndForthSettledInEveryOrder_data()
{
    QTest::addColumn<QString>("order");  // the three preparations (A, B, A again) in the order their calls settle
    for (const char *order : {"012", "021", "102", "120", "201", "210"})
        QTest::newRow(order) << QString::fromLatin1(order);
}

// Returning to a makes the first and the third visit equal by id, so an id check alone would let
// the first visit's answers through. The differing texts show which visit's result stayed.
void TestRecordingDetailState::backAndForthSettledInEveryOrder()
{
    QFETCH(QString, order);
    m_fake->answers.aiResults = {{u"a"_s, result("가")}, {u"b"_s, result("나")}};
    m_state->open(recording(u"a"_s));
    m_state->setRecording(recording(u"b"_s));
    m_state->setRecording(recording(u"a"_s));
    // Gathered before the first answer, because settled calls drop out of the pending list and the
    // indexes would shift.
    const auto pauses = m_fake->pending(u"pause"_s);
    const auto results = m_fake->pending(u"aiResult"_s);
    QCOMPARE(int(pauses.size()), 3);
    QCOMPARE(int(results.size()), 3);
    const char *texts[] = {"A 처음", "B", "A 마지막"};
    // A digit picks both the pause and the result of that visit, so the audio chain and the fetch
    // are put to the same order.
    for (const QChar c : order) {
        const int i = c.digitValue();
        pauses[size_t(i)]->answer();
        results[size_t(i)]->answer(std::optional(result(texts[i])));
    }
    m_fake->answerEverything();
    // A superseded preparation stops once its pause is answered, so of the three just the last one
    // goes on to ask for an address and load a file.
    QCOMPARE(m_fake->count(u"audioUrl"_s), 1);
    QCOMPARE(m_fake->count(u"load"_s), 1);
    QVERIFY(m_fake->log.contains(u"load "_s + QString::fromLatin1(kFile)));
    QCOMPARE(firstLine(m_state->aiResult()), u"A 마지막"_s);
    QCOMPARE(m_state->duration(), 90'000ms);
    QVERIFY(!m_state->loadingAudio());
}

// One row for each way the chain can end. A failed download still leaves something to play, as the
// address itself is loaded; the other failures end in dispose and a length of 0.
void TestRecordingDetailState::preparation_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<qint64>("durationMs");
    // An empty list means no removal took place. A list with one empty string means a removal did
    // take place and had no file to keep, as when the address is played directly.
    QTest::addColumn<QStringList>("kept");  // what the removal of the other audio files kept
    const QString url = QString::fromLatin1(kUrl);
    const QString file = QString::fromLatin1(kFile);
    QTest::newRow("downloaded: the file is loaded, the other files go")
        << u"file"_s << QStringList{u"pause"_s, u"audioUrl a"_s, u"download "_s + url, u"load "_s + file} << qint64(90'000)
        << QStringList{file};
    QTest::newRow("the download failed: the address itself is loaded")
        << u"no file"_s << QStringList{u"pause"_s, u"audioUrl a"_s, u"download "_s + url, u"load "_s + url}
        << qint64(90'000) << QStringList{QString()};
    QTest::newRow("no address: the previous audio goes") << u"no address"_s
                                                         << QStringList{u"pause"_s, u"audioUrl a"_s, u"dispose"_s}
                                                         << qint64(0) << QStringList{};
    QTest::newRow("the address request failed: the same") << u"address fails"_s
                                                          << QStringList{u"pause"_s, u"audioUrl a"_s, u"dispose"_s}
                                                          << qint64(0) << QStringList{};
    QTest::newRow("a refused load: length zero and released")
        << u"load fails"_s << QStringList{u"pause"_s, u"audioUrl a"_s, u"download "_s + url, u"load "_s + file, u"dispose"_s}
        << qint64(0) << QStringList{};
    // The address isn't even asked for: the chain stops at the first refusal and releases the
    // player.
    QTest::newRow("a refused pause ends it there") << u"pause fails"_s << QStringList{u"pause"_s, u"dispose"_s} << qint64(0)
                                                   << QStringList{};
}

// Answers the chain step by step and compares the whole call log, so an extra, missing or
// misplaced call fails the row. The AI result is switched off to keep its fetch out of that log.
void TestRecordingDetailState::preparation()
{
    QFETCH(QString, outcome);
    QFETCH(QStringList, calls);
    QFETCH(qint64, durationMs);
    QFETCH(QStringList, kept);
    m_state->open(recording(u"a"_s, {.ai = false}));
    QVERIFY(m_state->loadingAudio());
    QCOMPARE(m_fake->log, QStringList{u"pause"_s});  // first of all: the player stops
    if (outcome == QLatin1String("pause fails")) {
        m_fake->next(u"pause"_s)->fail();
    } else {
        m_fake->next(u"pause"_s)->answer();
        if (outcome == QLatin1String("no address"))
            m_fake->next(u"audioUrl"_s)->answer(std::optional<QString>());
        else if (outcome == QLatin1String("address fails"))
            m_fake->next(u"audioUrl"_s)->fail();
        else
            m_fake->next(u"audioUrl"_s)->answer(std::optional(QString::fromLatin1(kUrl)));
        // In the rows that end earlier there is no such call and next() gives nothing, so the
        // download and the load are answered only where the state got that far.
        if (const auto download = m_fake->next(u"download"_s))
            download->answer(outcome == QLatin1String("no file") ? std::optional<QString>()
                                                                 : std::optional(QString::fromLatin1(kFile)));
        if (const auto load = m_fake->next(u"load"_s)) {
            if (outcome == QLatin1String("load fails"))
                load->fail("audio_load_failed");
            else
                load->answer(playing(0, 90'000, false));
        }
    }
    QCOMPARE(m_fake->withoutPolls(), calls);
    QVERIFY(!m_state->loadingAudio());
    QCOMPARE(m_state->duration().count(), durationMs);
    QCOMPARE(m_state->position(), 0ms);
    QVERIFY(!m_state->isPlaying());
    QCOMPARE(m_fake->removals, kept);
    // Without audio a press on the waveform sends nothing.
    m_state->seekToRatio(0.5);
    // With a length of 90,000 ms the press is a real position and is sent. With a length of 0
    // there is nothing to take a ratio of.
    QCOMPARE(m_fake->count(u"seek"_s), durationMs > 0 ? 1 : 0);
}

// The limits are read from the state's own constants, so a changed limit moves the test with it.
void TestRecordingDetailState::silentPlayerEndsThePreparation_data()
{
    QTest::addColumn<QString>("silent");
    QTest::addColumn<qint64>("limitMs");
    QTest::newRow("no answer to the pause within 5 s") << u"pause"_s << qint64(RecordingDetailState::kPauseLimit.count());
    QTest::newRow("no answer to the load within 30 s") << u"load"_s << qint64(RecordingDetailState::kLoadLimit.count());
}

// Checks both sides of the limit: one millisecond before it the pane still waits and has released
// nothing, and at the limit it gives up and releases the player once.
void TestRecordingDetailState::silentPlayerEndsThePreparation()
{
    QFETCH(QString, silent);
    QFETCH(qint64, limitMs);
    m_state->open(recording(u"a"_s, {.ai = false}));
    // To wait on the load, the three steps before it must be answered first. The pause row needs
    // no such preparation, as pause is the first call.
    if (silent == QLatin1String("load")) {
        m_fake->next(u"pause"_s)->answer();
        m_fake->next(u"audioUrl"_s)->answer(std::optional(QString::fromLatin1(kUrl)));
        m_fake->next(u"download"_s)->answer(std::optional(QString::fromLatin1(kFile)));
    }
    QVERIFY(m_fake->next(silent));
    m_clock.advance(std::chrono::milliseconds(limitMs - 1));
    FakeRecordingDetailServices::pump();
    QVERIFY(m_state->loadingAudio());
    QCOMPARE(m_fake->count(u"dispose"_s), 0);
    m_clock.advance(1ms);
    FakeRecordingDetailServices::pump();
    QVERIFY(!m_state->loadingAudio());
    // The timed-out call is still unsettled in the fake, so next() finds it again and can answer
    // it after the fact. Its 90,000 ms must not become the length.
    QCOMPARE(m_fake->count(u"dispose"_s), 1);
    // The late answer finds the preparation over.
    m_fake->next(silent)->answer(playing(0, 90'000, false));
    QCOMPARE(m_state->duration(), 0ms);
}

// Six calls the state can be waiting for, each with closing and with deletion: twelve rows.
// Deletion is the harder case, since an answer then arrives when the object is no longer there.
void TestRecordingDetailState::closingDuringEachWait_data()
{
    QTest::addColumn<QString>("waiting");  // the call held when the pane goes
    QTest::addColumn<bool>("destroyed");   // the state is deleted rather than closed
    for (const char *call : {"pause", "audioUrl", "download", "load", "aiResult", "state"}) {
        QTest::addRow("closed while waiting for %s", call) << QString::fromLatin1(call) << false;
        QTest::addRow("deleted while waiting for %s", call) << QString::fromLatin1(call) << true;
    }
}

// Walks the chain up to the held call, lets the pane go, then answers everything that was left
// open. The one call allowed after that is the dispose.
void TestRecordingDetailState::closingDuringEachWait()
{
    QFETCH(QString, waiting);
    QFETCH(bool, destroyed);
    m_state->open(recording(u"a"_s));
    // Stops just short of the held call. "aiResult" and "state" aren't steps of this chain, so
    // there all four are settled: the fetch is still waiting from the opening, and the poll is
    // sent by the clock step below.
    for (const QString &step : {u"pause"_s, u"audioUrl"_s, u"download"_s, u"load"_s}) {
        if (step == waiting)
            break;
        m_fake->settleWithDefault(m_fake->next(step));
    }
    if (waiting == QLatin1String("state"))
        m_clock.advance(RecordingDetailState::kPollInterval);
    QVERIFY2(m_fake->next(waiting), qPrintable(m_fake->log.join(u", ")));
    // The spies start after the setup, so they count just the signals of the closing and of the
    // late answers.
    QSignalSpy changes(m_state.get(), &RecordingDetailState::audioChanged);
    QSignalSpy aiChanges(m_state.get(), &RecordingDetailState::aiChanged);
    const QStringList before = m_fake->withoutPolls();
    const QStringList removals = m_fake->removals;
    if (destroyed)
        m_state.reset();
    else
        m_state->close();
    QCOMPARE(m_fake->withoutPolls(), before + QStringList{u"dispose"_s});

    // Every answer now finds the pane gone: nothing further is sent, applied or kept.
    m_fake->answerEverything();
    // Ten intervals would bring ten polls if the timer were still running. The log compared next
    // leaves polls out, so isPolling() is asked separately.
    m_clock.advance(10 * RecordingDetailState::kPollInterval);
    QCOMPARE(m_fake->withoutPolls(), before + QStringList{u"dispose"_s});
    QCOMPARE(m_fake->removals, removals);
    // After deletion there is no state to ask; for those rows the call log and the removals are
    // the whole evidence.
    if (!destroyed) {
        QCOMPARE(changes.count(), 0);
        QCOMPARE(aiChanges.count(), 0);
        QVERIFY(!m_state->isPolling());
        QVERIFY(!m_state->aiResult());
    }
}

// What matters is when a poll was sent, not when its answer comes: all the answers arrive at the
// end. A poll sent before the load tells of the previous audio.
void TestRecordingDetailState::pollAnswers_data()
{
    QTest::addColumn<QString>("sent");     // when the poll went out
    QTest::addColumn<bool>("applied");
    QTest::newRow("before the preparation's pause was answered: the previous audio's") << u"before pause"_s << false;
    QTest::newRow("while the new audio is fetched") << u"before load"_s << false;
    QTest::newRow("after the load") << u"after load"_s << true;
    QTest::newRow("after the audio was released") << u"after dispose"_s << false;
}

// Sends a poll at the chosen stage, finishes the preparation and then answers the held poll with
// values that differ from the load's: position 40,000 and length 120,000 against 0 and 90,000.
// Whether they show up tells if the answer was applied.
void TestRecordingDetailState::pollAnswers()
{
    QFETCH(QString, sent);
    QFETCH(bool, applied);
    m_state->open(recording(u"a"_s, {.ai = false}));
    // Takes the newest waiting poll, in case the interval leaves more than one open.
    auto tick = [this]() {
        m_clock.advance(RecordingDetailState::kPollInterval);
        return m_fake->pending(u"state"_s).back();
    };
    FakeRecordingDetailServices::CallPtr held;
    if (sent == QLatin1String("before pause"))
        held = tick();
    m_fake->next(u"pause"_s)->answer();
    if (sent == QLatin1String("before load"))
        held = tick();
    m_fake->next(u"audioUrl"_s)->answer(std::optional(QString::fromLatin1(kUrl)));
    m_fake->next(u"download"_s)->answer(std::optional(QString::fromLatin1(kFile)));
    m_fake->next(u"load"_s)->answer(playing(0, 90'000, false));
    if (sent == QLatin1String("after load"))
        held = tick();
    if (sent == QLatin1String("after dispose")) {
        // Choosing no recording releases the audio, while the pane stays open and its poll goes
        // on. That is why a tick still yields a call here.
        m_state->setRecording(std::nullopt);
        held = tick();
    }
    QVERIFY(held);
    QSignalSpy positions(m_state.get(), &RecordingDetailState::positionChanged);
    held->answer(std::optional(playing(40'000, 120'000)));
    QCOMPARE(m_state->position(), applied ? 40'000ms : 0ms);
    QCOMPARE(m_state->isPlaying(), applied);
    QCOMPARE(positions.count(), applied ? 1 : 0);
    // Three outcomes: the poll's length when applied, 0 once the audio was released, and otherwise
    // the length the load reported.
    QCOMPARE(m_state->duration(), applied ? 120'000ms : sent == QLatin1String("after dispose") ? 0ms : 90'000ms);
    if (!applied)
        return;
    // An answer without a length keeps the known one; the same answer again changes nothing.
    poll(playing(40'000, 0));
    // The length of 0 in that answer is taken as unknown, so 120,000 stays. The position was the
    // same 40,000, so the signal count stays at 1.
    QCOMPARE(m_state->duration(), 120'000ms);
    QCOMPARE(positions.count(), 1);
    QVERIFY(m_state->isPlaying());
}

// Moves from audio that is playing to a recording with none, and checks that length, position and
// playing flag are all cleared and stay so when the player goes on reporting.
void TestRecordingDetailState::switchToARecordingWithoutAudio()
{
    m_fake->answers.state = playing(30'000);
    openSettled(recording(u"a"_s));
    poll(playing(30'000));
    QVERIFY(m_state->isPlaying());
    // At 30 seconds the last of the three lines, which starts at 9 seconds, is the current one.
    QCOMPARE(m_state->currentSegmentIndex(), 2);
    QCOMPARE(m_state->duration(), 90'000ms);

    m_fake->answers.audioUrls.remove(u"b"_s);
    m_state->setRecording(recording(u"b"_s));
    m_fake->answerEverything();
    // Cuts the log from the last pause on, which is where b's preparation starts. The result is
    // asked for right after the pause is sent, before the address, since the two chains don't wait
    // for each other.
    QCOMPARE(m_fake->withoutPolls().mid(m_fake->withoutPolls().lastIndexOf(u"pause"_s)),
             (QStringList{u"pause"_s, u"aiResult b"_s, u"audioUrl b"_s, u"dispose"_s}));
    QCOMPARE(m_state->duration(), 0ms);
    QCOMPARE(m_state->position(), 0ms);
    QVERIFY(!m_state->isPlaying());
    // The old audio's polls tell nothing any more, and the waveform has nothing to seek in.
    poll(playing(31'000));
    QCOMPARE(m_state->duration(), 0ms);
    const int seeks = m_fake->count(u"seek"_s);
    m_state->seekToRatio(0.5);
    QCOMPARE(m_fake->count(u"seek"_s), seeks);
}

// The length is 90,000 ms in all rows, so a ratio of 0.5 is 45,000. Choosing a line also starts
// the playback, while a press on the waveform leaves it as it was. Targets outside 0 to 90,000 are
// held to the nearer end.
void TestRecordingDetailState::seeking_data()
{
    QTest::addColumn<bool>("isPlaying");
    QTest::addColumn<QString>("how");  // "time <ms>", "ratio <r>", "toggle"
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("a line chosen while paused: seek, then play") << false << u"time 20000"_s
                                                                  << QStringList{u"seek 20000"_s, u"play"_s};
    QTest::newRow("a line chosen while playing: seek only") << true << u"time 20000"_s << QStringList{u"seek 20000"_s};
    QTest::newRow("past the end: the length") << true << u"time 95000"_s << QStringList{u"seek 90000"_s};
    QTest::newRow("before the start: zero") << true << u"time -5"_s << QStringList{u"seek 0"_s};
    QTest::newRow("the waveform's middle while paused: stays paused") << false << u"ratio 0.5"_s
                                                                       << QStringList{u"seek 45000"_s};
    QTest::newRow("a drag beyond the right edge: the end") << false << u"ratio 1.7"_s << QStringList{u"seek 90000"_s};
    QTest::newRow("a drag beyond the left edge: the start") << true << u"ratio -0.2"_s << QStringList{u"seek 0"_s};
    // 0.333335 of 90,000 is 30,000.15, which is sent as 30,000.
    QTest::newRow("rounded to the nearest millisecond") << false << u"ratio 0.333335"_s << QStringList{u"seek 30000"_s};
    QTest::newRow("play while paused") << false << u"toggle"_s << QStringList{u"play"_s};
    QTest::newRow("pause while playing") << true << u"toggle"_s << QStringList{u"pause"_s};
}

// The poll gives the state its playing flag, on which both the toggle and the extra play after a
// line choice depend.
void TestRecordingDetailState::seeking()
{
    QFETCH(bool, isPlaying);
    QFETCH(QString, how);
    QFETCH(QStringList, calls);
    openSettled(recording(u"a"_s, {.ai = false}));
    poll(playing(10'000, 90'000, isPlaying));
    const int before = int(m_fake->withoutPolls().size());
    const QString value = how.section(u' ', 1);
    if (how.startsWith(u"time"))
        m_state->seekTo(std::chrono::milliseconds(value.toLongLong()));
    else if (how.startsWith(u"ratio"))
        m_state->seekToRatio(value.toDouble());
    else
        m_state->togglePlay();
    // The play follows the answer to the seek, so the seek has to be settled before the calls are
    // compared.
    m_fake->answerEverything();
    QCOMPARE(m_fake->withoutPolls().mid(before), calls);
}

// The request is made from the recording alone, with no state or service involved. The title loses
// the file's extension.
void TestRecordingDetailState::shareRequest()
{
    const DesktopShareRequest request = RecordingDetailState::shareRequestFor(recording(u"a"_s));
    QCOMPARE(request.sourceType(), DesktopShareSourceType::recording);
    QCOMPARE(request.sourceId(), u"a"_s);
    QCOMPARE(request.title(), u"회의"_s);
    // 1,536 bytes are 2KB (whole kilobytes rounded up), not the raw count.
    QCOMPARE(request.subtitle(), u"2025.03.07 09:05 · 2KB · AI 완료"_s);
    QVERIFY(request.hasAiResult());
    QVERIFY(!request.isReport());
}

// The class is declared in a .cpp, so the moc output must be included below it. The guiless main
// is enough, as nothing here needs a window system.
QTEST_GUILESS_MAIN(TestRecordingDetailState)
#include "TestRecordingDetailState.moc"
