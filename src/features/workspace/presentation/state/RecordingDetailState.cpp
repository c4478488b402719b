/*
 * Keeps what the detail pane shows of one recording in step with the backend, the audio player,
 * the stored edits and a running summary regeneration. open() starts a poll timer and two
 * independent loads, one for the AI result with its overrides and one for the audio; a recording
 * with another id resets everything and starts both again, and close() outdates what is still
 * under way. Answers can arrive late and in any order, so the loads check after a wait that the
 * state still lives, is open and still wants that answer. Views are told by signals once the
 * fields are set.
 */
#include "features/workspace/presentation/state/RecordingDetailState.h"

#include "core/Clock.h"
#include "core/Utf8.h"
#include "core/async/WithinLimit.h"
#include "features/workspace/domain/TranscriptTiming.h"
#include "features/workspace/presentation/state/RecordingReport.h"
#include "features/workspace/presentation/state/TranscriptDialogs.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"
#include "features/workspace/regenerate/RegenerateTexts.h"
#include "features/workspace/regenerate/RegenerationEasing.h"
#include "features/workspace/regenerate/RegenerationFailure.h"
#include "features/workspace/regenerate/RegenerationRequest.h"
#include "features/workspace/regenerate/SummaryRegenerations.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The AI counters that tell a changed result of the same recording.
bool sameAiCounters(const DesktopCloudRecording &a, const DesktopCloudRecording &b)
{
    // A new title or size alone leaves these four equal, so setRecording() then swaps the
    // recording without fetching the AI result again.
    return a.hasAiResult() == b.hasAiResult() && a.transcriptCount() == b.transcriptCount()
           && a.summaryCount() == b.summaryCount() && a.hasMindmap() == b.hasMindmap();
}

// A preparation's wait that passed its limit.
struct PlayerSilent
{
};

// Turns a missing answer into an exception, so prepareAudio() treats a silent player and a
// refusing one in the same catch block.
template<typename T> QCoro::Task<T> answeredWithin(QCoro::Task<T> call, std::chrono::milliseconds limit)
{
    auto answer = co_await async::withinLimit(std::move(call), limit);
    if (!answer)
        throw PlayerSilent{};
    // For a void call the answer says no more than that it ended in time, so there is nothing to
    // hand back.
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*answer);
}

// Takes the task by value: the coroutine's frame owns it until it has ended, whatever becomes of
// the caller.
QCoro::Task<> ignoringFailure(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
    } catch (...) {
        // The player's refusals of play, pause, seek and dispose are not the user's business: the next poll shows
        // the player as it is.
    }
}

} // namespace

// Both helpers receive *this while it is still being constructed, so their constructors can't rely
// on members that are declared after them.
RecordingDetailState::RecordingDetailState(std::shared_ptr<RecordingDetailServices> services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_report(std::make_unique<RecordingReport>(*this)),
      m_transcript(std::make_unique<TranscriptEditor>(*this))
{
}

RecordingDetailState::~RecordingDetailState()
{
    // Releases the player and stops the timers for an owner that never closed the state; after an
    // earlier close() this does nothing.
    close();
}

void RecordingDetailState::open(std::optional<DesktopCloudRecording> recording)
{
    if (m_open)
        return;
    // Set before the calls below: followRun() starts the progress animation only for an open
    // state, and loadAiResult() does nothing for a closed one.
    m_open = true;
    m_recording = std::move(recording);
    if (m_recording)
        ++m_openedRecordings;
    followRun();
    startPolling();
    startLoads();
}

void RecordingDetailState::setRecording(std::optional<DesktopCloudRecording> recording)
{
    // While closed the value is merely kept: no signal, no load and no count in
    // m_openedRecordings.
    if (!m_open) {
        m_recording = std::move(recording);
        return;
    }
    // Covers a change to or from no recording as well as a change of id.
    if (recordingIdDiffers(recording)) {
        m_recording = std::move(recording);
        if (m_recording)
            ++m_openedRecordings;
        resetForAnotherRecording();
        // The views told of the new recording find the load of its result under way, as they do a moment later
        // when startLoads() takes its token: the empty result they laid out in between was replaced by the
        // spinner before it was ever drawn.
        m_loadingAi = m_recording && m_recording->hasAiResult();
        // Sent only after the whole reset, because a directly connected slot reads the state back
        // at once and must not find a mix of two recordings.
        Q_EMIT recordingChanged();
        Q_EMIT aiChanged();
        Q_EMIT audioChanged();
        Q_EMIT tabIndexChanged(m_tabIndex);
        Q_EMIT positionChanged(m_position);
        Q_EMIT currentSegmentChanged(m_currentSegmentIndex);
        Q_EMIT regenChanged();
        startLoads();
        return;
    }
    // Reached without a recording only when there was none before either. Below this line both
    // optionals hold a value and can be dereferenced.
    if (!recording)
        return;
    // Compared before the assignment, which overwrites the old counters and moves from the new
    // recording.
    const bool countersChanged = !sameAiCounters(*m_recording, *recording);
    m_recording = std::move(recording);
    Q_EMIT recordingChanged();
    if (!countersChanged)
        return;
    // The audio plays on; the AI result comes again, and the stored edits with it unless they are stale.
    m_transcript->reloadStarts();
    // The transcript is empty until the new load ends, while the summary override stays on screen
    // until runAiLoad() replaces or drops it.
    m_aiResult.reset();
    m_editedSegments.reset();
    m_editedSegmentsCut = false;
    updateCurrentSegment();
    Q_EMIT aiChanged();
    loadAiResult();
}

void RecordingDetailState::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_pollTimer.reset();
    m_regenAnimTimer.reset();
    // A keeper of the state's own ends with it; the workspace's runs on for the pane shown next.
    if (m_ownsRegenerations && m_regenerations)
        m_regenerations->close();
    // Closing alone would not stop an old load if open() were called again before its answer came.
    // The outdated ticket does, since the check for an open state would pass by then.
    m_aiLoads.supersede();
    m_audioPreparations.supersede();
    closePolls();
    releasePlayer();
}

bool RecordingDetailState::isPolling() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

void RecordingDetailState::setTabIndex(int index)
{
    if (index == m_tabIndex)
        return;
    m_tabIndex = index;
    Q_EMIT tabIndexChanged(index);
}

// --- Derived ------------------------------------------------------------------------------------------------

RecordingDetailState::Lines RecordingDetailState::linesInEffect() const
{
    // An edited list wins even when it is empty: the optional tells "no edits" apart from "edited
    // down to no lines".
    if (m_editedSegments)
        return *m_editedSegments;
    if (m_aiResult)
        return m_aiResult->transcriptSegments();
    return {};
}

std::optional<DesktopCloudAiResult> RecordingDetailState::effectiveAiResult() const
{
    // The picture override counts only together with override blocks; runAiLoad() and
    // runSucceeded() set the two as a pair.
    if (!m_summaryOverrideBlocks)
        return m_aiResult;
    // Starts from the fetched result's cut flags and replaces those of the parts that come from
    // the override, so a fetched part keeps its own flag.
    AiResultCut cut = m_aiResult ? m_aiResult->cut() : AiResultCut();
    cut.summary = m_summaryOverrideCut;
    if (m_mindmapImageOverride)
        cut.picture = false;
    // With no fetched result, as after a failed fetch, the stored summary is still shown, on a
    // result that is otherwise empty.
    if (!m_aiResult)
        return DesktopCloudAiResult({}, *m_summaryOverrideBlocks, m_mindmapImageOverride, std::nullopt, {})
            .copyWithCut(cut);
    DesktopCloudAiResult shown = m_aiResult->copyWithSummary(*m_summaryOverrideBlocks).copyWithCut(cut);
    // An override without a picture leaves the fetched picture in place.
    if (m_mindmapImageOverride)
        shown = shown.copyWithMindmapImage(m_mindmapImageOverride);
    return shown;
}

// Follows the same precedence as linesInEffect(), so the flag describes the lines shown.
// askThenRegenerate() relies on that to refuse a partial transcript.
bool RecordingDetailState::transcriptCut() const
{
    if (m_editedSegments)
        return m_editedSegmentsCut;
    return m_aiResult && m_aiResult->cut().transcript;
}

double RecordingDetailState::playbackRatio() const
{
    const qint64 d = m_duration.count();
    // Keeps an unknown duration out of the division. With 30000 of 120000 ms the result is 0.25; a
    // position past the end gives 1.
    if (d < 1)
        return 0;
    return std::clamp(double(m_position.count()) / double(d), 0.0, 1.0);
}

RecordingDetailState::Milliseconds RecordingDetailState::clampDuration(Milliseconds time) const
{
    if (time.count() < 0)
        return Milliseconds(0);
    // A duration of 0 means not known yet, and then there is no upper limit: a seek to 90000 ms
    // goes out as asked.
    if (m_duration.count() > 0 && time > m_duration)
        return m_duration;
    return time;
}

DesktopShareRequest RecordingDetailState::shareRequestFor(const DesktopCloudRecording &recording)
{
    DesktopShareRequest::Fields f;
    f.sourceType = DesktopShareSourceType::recording;
    f.sourceId = recording.id();
    f.title = recording.displayTitle();
    f.subtitle = QStringList{recording.recordedAt().toString(QStringLiteral("yyyy.MM.dd HH:mm")),
                             WorkspaceFormat::formatBytes(recording.sizeBytes()), recording.statusLabel()}
                     .join(u(detail_texts::kShareSeparator));
    f.hasAiResult = recording.hasAiResult();
    return DesktopShareRequest(std::move(f));
}

// --- Life cycle ---------------------------------------------------------------------------------------------

bool RecordingDetailState::recordingIdDiffers(const std::optional<DesktopCloudRecording> &next) const
{
    if (next.has_value() != m_recording.has_value())
        return true;
    // The lines above leave both null or both set, so a null next ends the test before m_recording
    // is dereferenced.
    return next && next->id() != m_recording->id();
}

// Expects m_recording to be the new one already, since followRun() looks up its id. The chosen
// summary template is not reset and carries over to the next recording.
void RecordingDetailState::resetForAnotherRecording()
{
    m_tabIndex = 0;
    m_aiResult.reset();
    m_editedSegments.reset();
    m_editedSegmentsCut = false;
    m_summaryOverrideBlocks.reset();
    m_summaryOverrideCut = false;
    m_mindmapImageOverride.reset();
    m_switchedFromLabel.reset();
    m_speakerNames.clear();
    m_hiddenSpeakers.clear();
    m_mergeUndoStack.clear();
    m_transcript->startOver();
    // The new recording may have a run of its own under way in a shared keeper; its progress is
    // taken up here.
    followRun();
    m_currentSegmentIndex = -1;
    m_position = Milliseconds(0);
    m_duration = Milliseconds(0);
    m_seekTarget.reset();
    // The loads still running are the previous recording's: none of them counts as loading this one.
    dropAiTokens();
    // The previous recording's audio is paused first thing by the new preparation; until the new audio is loaded
    // no answer of the player is this recording's.
    closePolls();
}

void RecordingDetailState::startLoads()
{
    // Each load has its own ticket counter, so neither waits for the other and a recording without
    // audio still gets its AI result.
    m_tasks.start(prepareAudio());
    loadAiResult();
}

void RecordingDetailState::startPolling()
{
    // A tick doesn't wait for the previous answer, so several requests can be open at once;
    // refreshAudioState() decides which answers still count.
    m_pollTimer = Clock::instance().startTimer(kPollInterval, true, this, [this]() {
        if (isOpen())
            m_tasks.start(refreshAudioState());
    });
}

// --- The AI result ------------------------------------------------------------------------------------------

void RecordingDetailState::loadAiResult()
{
    if (isOpen())
        m_tasks.start(runAiLoad());
}

QCoro::Task<> RecordingDetailState::runAiLoad()
{
    QPointer<RecordingDetailState> self = this;
    // Outdates the ticket of a load already running, so of two loads for the same recording only
    // the later one writes its result.
    const async::LatestWins::Ticket ticket = m_aiLoads.take();
    // A copy, because m_recording may be replaced during the waits below.
    const std::optional<DesktopCloudRecording> r = m_recording;
    if (!r || !r->hasAiResult()) {
        // Nothing to fetch or read; a result of the same id whose flag went false takes its overrides along.
        const Lines before = linesInEffect();
        // Worked out before the fields are cleared, so views hear of a change only if there was
        // something to take away.
        const bool shown = m_aiResult || m_loadingAi || m_aiError || m_summaryOverrideBlocks || m_mindmapImageOverride;
        if (shown) {
            m_aiResult.reset();
            dropAiTokens();
            m_aiError.reset();
            m_summaryOverrideBlocks.reset();
            m_summaryOverrideCut = false;
            m_mindmapImageOverride.reset();
        }
        m_transcript->reloadEnded(before);
        if (shown)
            Q_EMIT aiChanged();
        co_return;
    }
    const quint64 token = holdAiToken(r->id());
    m_aiError.reset();
    Q_EMIT aiChanged();

    // Held in the coroutine's frame, so the services outlive a state that is destroyed during a
    // wait.
    const std::shared_ptr<RecordingDetailServices> services = m_services;
    std::optional<DesktopCloudAiResult> fetched;
    bool failed = false;
    try {
        fetched = co_await services->fetchAiResult(r->id());
    } catch (...) {
        // Only noted, not returned on: the stored edits are read all the same and can be shown
        // beside the error.
        failed = true;
    }
    // The order matters: self is null once the state is destroyed, and droppedAsStale() also gives
    // back this load's token.
    if (!self || !self->isOpen() || self->droppedAsStale(ticket, r->id(), token))
        co_return;

    // The stores never fail; a correction saved before the latest upload is stale.
    RecordingOverrides stored = co_await services->loadOverrides(r->id());
    // Checked again because the read was another wait, during which the pane may have moved on.
    if (!self || !self->isOpen() || self->droppedAsStale(ticket, r->id(), token))
        co_return;
    const QDateTime uploaded = r->uploadedAt();
    std::optional<Lines> lines = std::move(stored.lines);
    DesktopTranscriptOverrideStore::SpeakerNames names = std::move(stored.names);
    std::optional<DesktopSummaryOverride> summary = std::move(stored.summary);
    // An edit saved at 10:00 is dropped when the upload is from 10:05; equal times keep it, as
    // does a missing save time. The summary below is judged by its own time, so one may stay while
    // the other goes.
    if (stored.transcriptSavedAt && uploaded > *stored.transcriptSavedAt) {
        lines.reset();
        names.clear();
        stored.transcriptCut = false;
    }
    if (stored.summarySavedAt && uploaded > *stored.summarySavedAt) {
        summary.reset();
        stored.summaryCut = false;
    }

    // No waits from here on, so the fields change together before a signal goes out. The old lines
    // are taken first, for reloadEnded() to have them.
    const Lines before = self->linesInEffect();
    // After a failed fetch m_aiResult stays what it was, and m_aiError tells the views.
    if (!failed)
        self->m_aiResult = std::move(fetched);
    if (failed)
        self->m_aiError = u(detail_texts::kAiLoadFailed);
    else
        self->m_aiError.reset();
    self->m_editedSegments = std::move(lines);
    // Counts only if the lines themselves were kept; without them transcriptCut() goes by the
    // fetched result.
    self->m_editedSegmentsCut = self->m_editedSegments && stored.transcriptCut;
    self->m_speakerNames = std::move(names);
    self->m_summaryOverrideCut = summary && stored.summaryCut;
    if (summary) {
        self->m_summaryOverrideBlocks = std::move(summary->summaryBlocks);
        self->m_mindmapImageOverride = std::move(summary->mindmapImageBase64);
    } else {
        self->m_summaryOverrideBlocks.reset();
        self->m_mindmapImageOverride.reset();
    }
    // Before aiChanged(), so that views reading the loading flag in their slot no longer find this
    // load in it.
    self->releaseAiToken(token);
    self->m_transcript->reloadEnded(before);
    // Assigned directly and announced below even when the index is equal, since the line behind
    // that index may be a different one now.
    self->m_currentSegmentIndex = TranscriptTiming::segmentIndexForPosition(self->linesInEffect(), self->m_position);
    Q_EMIT self->aiChanged();
    Q_EMIT self->currentSegmentChanged(self->m_currentSegmentIndex);
}

// More than a test: a stale load gives its token back here, and views hear of it only if that
// switched the loading flag off.
bool RecordingDetailState::droppedAsStale(const async::LatestWins::Ticket &ticket, const QString &recordingId, quint64 token)
{
    if (m_aiLoads.isCurrent(ticket) && m_recording && m_recording->id() == recordingId)
        return false;
    if (releaseAiToken(token))
        Q_EMIT aiChanged();
    return true;
}

// The caller sends aiChanged(). Every token taken has to be released or dropped, or the loading
// flag stays on.
quint64 RecordingDetailState::holdAiToken(const QString &recordingId)
{
    m_aiTokens.append({++m_lastAiToken, recordingId});
    m_loadingAi = true;
    return m_lastAiToken;
}

// With tokens 1 and 2 held, releasing 2 leaves the flag on and returns false; releasing 1 then
// turns it off and returns true. A serial already dropped matches nothing, so a late load of the
// previous recording can't end the new one's loading.
bool RecordingDetailState::releaseAiToken(quint64 serial)
{
    const bool before = m_loadingAi;
    m_aiTokens.removeIf([serial](const AiToken &t) { return t.serial == serial; });
    m_loadingAi = !m_aiTokens.isEmpty();
    return m_loadingAi != before;
}

void RecordingDetailState::dropAiTokens()
{
    m_aiTokens.clear();
    m_loadingAi = false;
}

// --- The audio ----------------------------------------------------------------------------------------------

QCoro::Task<> RecordingDetailState::prepareAudio()
{
    QPointer<RecordingDetailState> self = this;
    const async::LatestWins::Ticket ticket = m_audioPreparations.take();
    const std::optional<DesktopCloudRecording> r = m_recording;
    // Until reopenPolls() the player's answers may still be about the audio loaded before, so none
    // is applied.
    closePolls();
    if (!r) {
        // Nothing to show: the audio of the recording shown before goes, rather than playing on unseen.
        releasePlayer();
        forgetAudio();
        co_return;
    }
    if (!m_loadingAudio) {
        m_loadingAudio = true;
        Q_EMIT audioChanged();
    }
    const std::shared_ptr<RecordingDetailServices> services = m_services;
    // Captures self by reference, which holds across the waits because both live in this
    // coroutine's frame. An outdated preparation leaves without touching m_loadingAudio, which
    // then belongs to the newer one.
    auto current = [&self, ticket]() { return self && self->isOpen() && self->m_audioPreparations.isCurrent(ticket); };
    try {
        // Done before the slow address request and download, so the old audio doesn't play on
        // under the new recording.
        co_await answeredWithin(services->pause(), kPauseLimit);
        if (!current())
            co_return;
        const std::optional<QString> url = co_await services->fetchAudioUrl(r->id());
        if (!current())
            co_return;
        // No address ends like a failure, but without an error: the player is released and the
        // pane shows no audio.
        if (!url || url->isEmpty()) {
            self->releasePlayer();
            self->forgetAudio();
            co_return;
        }
        const std::optional<QString> file = co_await services->downloadAudio(*url, r->id(), r->sizeBytes());
        if (!current())
            co_return;
        // Without a downloaded file the player is given the address itself.
        const RecordingDetailServices::PlayerState loaded =
            co_await answeredWithin(services->load(file.value_or(*url)), kLoadLimit);
        if (!current())
            co_return;
        self->m_duration = std::max(loaded.duration, Milliseconds(0));
        self->m_isPlaying = false;
        self->m_loadingAudio = false;
        self->setPosition(Milliseconds(0));
        self->updateCurrentSegment();
        // Only now, with the new duration and position set, may polls change them; those sent
        // earlier carry an old epoch and are ignored.
        self->reopenPolls();
        Q_EMIT self->audioChanged();
        // Comes after the load, when the player has been given its new source. If the address was
        // used instead of a file, the empty path removes all downloads.
        self->fireAndForget(services->removeAudioFilesExcept(file.value_or(QString())));
    } catch (...) {
        // A refused pause or load, a failed address request, or a player that stays silent: this recording has
        // no audio, and whatever the player still holds goes.
        if (!current())
            co_return;
        self->releasePlayer();
        self->forgetAudio();
    }
}

void RecordingDetailState::forgetAudio()
{
    // Worked out before the fields are cleared. The position has its own signal, so it is left out
    // here.
    const bool changed = m_loadingAudio || m_isPlaying || m_duration.count() != 0;
    m_loadingAudio = false;
    m_isPlaying = false;
    m_duration = Milliseconds(0);
    setPosition(Milliseconds(0));
    updateCurrentSegment();
    if (changed)
        Q_EMIT audioChanged();
}

void RecordingDetailState::releasePlayer()
{
    // First, so that a poll already under way can't bring back the position or playing flag of the
    // released audio.
    closePolls();
    fireAndForget(m_services->dispose());
}

// The epoch outdates polls already sent, the flag those sent while closed. Going from 4 to 5, a
// poll sent at 4 no longer matches; one sent at 5 has noted that it doesn't apply.
void RecordingDetailState::closePolls()
{
    ++m_pollEpoch;
    m_pollsApply = false;
}

void RecordingDetailState::reopenPolls()
{
    ++m_pollEpoch;
    m_pollsApply = true;
}

QCoro::Task<> RecordingDetailState::refreshAudioState()
{
    QPointer<RecordingDetailState> self = this;
    // Both are noted before the wait: what counts is whether polls applied when the question was
    // asked, not when the answer came.
    const quint64 epoch = m_pollEpoch;
    const bool applies = m_pollsApply;
    const std::shared_ptr<RecordingDetailServices> services = m_services;
    const quint64 serial = ++m_pollsSent;
    std::optional<RecordingDetailServices::PlayerState> answer;
    try {
        answer = co_await services->state();
    } catch (...) {
        co_return; // the next tick asks again
    }
    if (!self || !self->isOpen() || !applies || epoch != self->m_pollEpoch || !answer)
        co_return;
    // Asked after the last move went out: the position has caught up with it.
    if (serial > self->m_pollsBeforeSeek)
        self->m_seekTarget.reset();
    self->applyPlayerState(*answer);
}

void RecordingDetailState::applyPlayerState(const RecordingDetailServices::PlayerState &state)
{
    bool audio = false;
    // A player that reports 0 does not wipe out a length already known.
    if (state.duration.count() > 0 && state.duration != m_duration) {
        m_duration = state.duration;
        audio = true;
    }
    if (state.playing != m_isPlaying) {
        m_isPlaying = state.playing;
        audio = true;
    }
    // Has to be compared before setPosition(), which makes the two equal.
    const bool moved = state.position != m_position;
    setPosition(state.position);
    updateCurrentSegment();
    if (audio)
        Q_EMIT audioChanged();
    if (audio || moved)
        Q_EMIT expandedRefresh();
}

void RecordingDetailState::setPosition(Milliseconds position)
{
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged(position);
}

// Depends on both the lines and the position, so it has to be called after either of them changes.
void RecordingDetailState::updateCurrentSegment()
{
    const int index = TranscriptTiming::segmentIndexForPosition(linesInEffect(), m_position);
    if (index == m_currentSegmentIndex)
        return;
    m_currentSegmentIndex = index;
    Q_EMIT currentSegmentChanged(index);
}

void RecordingDetailState::togglePlay()
{
    // Goes by the last known playing flag and doesn't flip it; the next poll reports what the
    // player really did.
    if (isOpen())
        fireAndForget(m_isPlaying ? m_services->pause() : m_services->play());
}

// Unlike seekToRatio() and stepPlayback(), this also starts playback, and it works before the
// duration is known.
void RecordingDetailState::seekTo(Milliseconds time)
{
    if (!isOpen())
        return;
    const Milliseconds target = clampDuration(time);
    aim(target);
    m_tasks.start(seekThenPlay(target));
}

QCoro::Task<> RecordingDetailState::seekThenPlay(Milliseconds target)
{
    QPointer<RecordingDetailState> self = this;
    const std::shared_ptr<RecordingDetailServices> services = m_services;
    try {
        co_await services->seek(target);
    } catch (...) {
        // A refused seek ends here, so playback doesn't start from the wrong place.
        co_return;
    }
    if (self && self->isOpen() && !self->m_isPlaying)
        self->fireAndForget(services->play());
}

void RecordingDetailState::seekToRatio(double ratio)
{
    if (!isOpen() || m_duration.count() <= 0)
        return;
    // std::clamp would let NaN through and rounding it gives no usable number, so a ratio that
    // isn't finite means the start. With 200000 ms, 0.25 seeks to 50000 ms.
    const double share = std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0.0;
    const Milliseconds target(qint64(std::llround(double(m_duration.count()) * share)));
    sendSeek(clampDuration(target));
}

void RecordingDetailState::stepPlayback(Milliseconds step)
{
    if (!isOpen() || m_duration.count() <= 0)
        return;
    // Steps from the pending target, not the shown position: at 10000 ms, two quick steps of 5000
    // aim at 15000 and then 20000, though no poll has reported the first.
    sendSeek(clampDuration(m_seekTarget.value_or(m_position) + step));
}

void RecordingDetailState::sendSeek(Milliseconds target)
{
    aim(target);
    fireAndForget(m_services->seek(target));
}

// Must run before the seek is sent. With 7 polls sent so far, the answer to poll 7 leaves the
// target standing, and that to poll 8 clears it.
void RecordingDetailState::aim(Milliseconds target)
{
    m_seekTarget = target;
    m_pollsBeforeSeek = m_pollsSent;
}

void RecordingDetailState::fireAndForget(QCoro::Task<> call)
{
    // Kept by the set while the state lives; a call still unanswered when it goes runs on to its end unheard.
    m_tasks.start(ignoringFailure(std::move(call)));
}

// --- Summary regeneration -----------------------------------------------------------------------------------

void RecordingDetailState::setRegenerations(std::shared_ptr<SummaryRegenerations> regenerations)
{
    // Setting the same keeper again must not connect its signals twice.
    if (!regenerations || regenerations == m_regenerations)
        return;
    if (m_regenerations) {
        // Disconnected before it is closed, so nothing the old keeper sends while closing reaches
        // this state.
        disconnect(m_regenerations.get(), nullptr, this, nullptr);
        if (m_ownsRegenerations)
            m_regenerations->close();
    }
    m_regenerations = std::move(regenerations);
    m_ownsRegenerations = false;
    connect(m_regenerations.get(), &SummaryRegenerations::progressed, this, &RecordingDetailState::runProgressed);
    connect(m_regenerations.get(), &SummaryRegenerations::succeeded, this, &RecordingDetailState::runSucceeded);
    connect(m_regenerations.get(), &SummaryRegenerations::failed, this, &RecordingDetailState::runFailed);
    // A shared keeper may be in the middle of a run for this recording, started from an earlier
    // pane.
    followRun();
    Q_EMIT regenChanged();
}

SummaryRegenerations &RecordingDetailState::regenerations()
{
    if (!m_regenerations) {
        // The keeper's callbacks hold the services and not this state, so a result can be saved
        // without the state being there.
        const std::shared_ptr<RecordingDetailServices> services = m_services;
        setRegenerations(std::make_shared<SummaryRegenerations>(
            [services](json::Json lines, std::function<bool()> isCancelled, std::function<void(int)> onProgress,
                       std::optional<QString> templateId) {
                return services->regenerate(std::move(lines), std::move(isCancelled), std::move(onProgress),
                                            std::move(templateId));
            },
            [services](const QString &id, const DesktopRegenResult &result) {
                services->saveSummaryOverride(id, result.summaryBlocks, result.mindmapImageBase64, result.mindmap);
            }));
        // Has to follow setRegenerations(), which marks the keeper it is given as not owned.
        m_ownsRegenerations = true;
    }
    return *m_regenerations;
}

QString RecordingDetailState::templateLabel() const
{
    return m_selectedTemplate ? m_selectedTemplate->label : regenerate_texts::chipBasic();
}

int RecordingDetailState::regenPercent() const
{
    return int(std::lround(m_regenProgress));
}

bool RecordingDetailState::showsRecording(const QString &recordingId) const
{
    return isOpen() && m_recording && m_recording->id() == recordingId;
}

// Takes the run's fields from the keeper. For a run at 60 the target is 60 while the shown
// progress starts from 0 and eases up; without a run all of it goes back to rest.
void RecordingDetailState::followRun()
{
    const bool running = m_regenerations && m_recording && m_regenerations->isRunning(m_recording->id());
    m_regenerating = running;
    m_regenCancelRequested = running && m_regenerations->cancelRequested(m_recording->id());
    m_regenTarget = running ? m_regenerations->progress(m_recording->id()) : 0;
    if (running && m_open)
        startRegenAnim();
    else {
        stopRegenAnim();
        m_regenProgress = 0;
    }
}

void RecordingDetailState::pickSummaryTemplate(QWidget *anchor)
{
    if (isOpen())
        m_tasks.start(pickTemplate(anchor));
}

QCoro::Task<> RecordingDetailState::pickTemplate(QWidget *anchor)
{
    QPointer<RecordingDetailState> self = this;
    const std::shared_ptr<RecordingDetailServices> services = m_services;
    std::optional<QString> current;
    if (m_selectedTemplate)
        current = m_selectedTemplate->id;
    const std::optional<DesktopSummaryTemplate> chosen = co_await services->pickTemplate(anchor, std::move(current));
    if (!self || !self->isOpen() || !chosen)
        co_return;
    // The basic template is stored as no choice at all, so later runs are started without a
    // template id.
    if (chosen->isBasic())
        self->m_selectedTemplate.reset();
    else
        self->m_selectedTemplate = *chosen;
    self->m_switchedFromLabel.reset();
    Q_EMIT self->regenChanged();
}

void RecordingDetailState::regenerateSummary()
{
    if (isOpen())
        m_tasks.start(askThenRegenerate());
}

QCoro::Task<> RecordingDetailState::askThenRegenerate()
{
    QPointer<RecordingDetailState> self = this;
    const std::optional<DesktopCloudRecording> r = m_recording;
    const Lines lines = linesInEffect();
    const std::shared_ptr<TranscriptDialogs> dialogs = m_transcript->dialogs();
    // A cut transcript would come back as a summary of part of the meeting, saved over the whole one's.
    if (m_regenerating || !r || lines.isEmpty() || transcriptCut() || !dialogs || regenerations().isRunning(r->id()))
        co_return;
    // The request is built from the transcript as it stood when the user asked.
    json::Json request = RegenerationRequest::lines(lines, m_speakerNames);
    // Named, not a braced temporary inside the co_await: this compiler destroys such a temporary twice.
    TranscriptDialogs::Confirmation question{regenerate_texts::confirmTitle(), regenerate_texts::confirmText(),
                                             regenerate_texts::confirmNo(), regenerate_texts::confirmYes()};
    QCoro::Task<std::optional<bool>> asking = dialogs->confirm(std::move(question));
    const std::optional<bool> answer = co_await std::move(asking);
    // The question may stay open for long: by now the pane may be closed, show another recording,
    // have a run or hold a cut transcript.
    if (!self || !answer.value_or(false) || !self->showsRecording(r->id()) || self->m_regenerating
        || self->transcriptCut())
        co_return;
    std::optional<QString> templateId;
    // Read after the answer, so a template picked while the question was open is used, although
    // the lines are those from before it.
    if (self->m_selectedTemplate)
        templateId = self->m_selectedTemplate->id;
    // Started first: the keeper may answer at once (a run it already has), and only a run it took shows.
    if (!self->regenerations().start(r->id(), std::move(request), std::move(templateId)))
        co_return;
    self->m_regenerating = true;
    self->m_regenTarget = 0;
    self->m_regenCancelRequested = false;
    self->startRegenAnim();
    Q_EMIT self->regenChanged();
    Q_EMIT self->expandedRefresh();
}

void RecordingDetailState::cancelRegenerate()
{
    if (!m_regenerating || !m_recording)
        return;
    // Only a request: m_regenerating stays set until the keeper reports the end. runFailed() reads
    // the flag to tell a cancelled run from a failed one.
    m_regenCancelRequested = true;
    regenerations().cancel(m_recording->id());
}

void RecordingDetailState::startRegenAnim()
{
    // Drops a timer still running, so two never advance the progress at once.
    m_regenAnimTimer.reset();
    m_regenProgress = 0;
    m_regenAnimTimer = Clock::instance().startTimer(RegenerationEasing::kTick, true, this, [this]() { stepRegenAnim(); });
}

void RecordingDetailState::stopRegenAnim()
{
    m_regenAnimTimer.reset();
}

void RecordingDetailState::stepRegenAnim()
{
    if (!isOpen() || !m_regenerating)
        return;
    const double next = RegenerationEasing::step(m_regenProgress, m_regenTarget);
    // Once the step no longer moves the value, ticks cause no signals.
    if (next == m_regenProgress)
        return;
    m_regenProgress = next;
    Q_EMIT regenChanged();
    Q_EMIT expandedRefresh();
}

void RecordingDetailState::runProgressed(const QString &recordingId, int progress)
{
    if (!showsRecording(recordingId) || !m_regenerating)
        return;
    // Only the target moves here; the timer brings the shown value towards it.
    m_regenTarget = progress;
    Q_EMIT expandedRefresh();
}

void RecordingDetailState::runSucceeded(const QString &recordingId, const DesktopRegenResult &result)
{
    // Saved by the keeper already; a pane showing another recording changes nothing on screen.
    if (!showsRecording(recordingId))
        return;
    stopRegenAnim();
    // Shown straight from the result without another load. The summary is complete, so the cut
    // flag of an earlier override goes.
    m_summaryOverrideBlocks = result.summaryBlocks;
    m_summaryOverrideCut = false;
    m_mindmapImageOverride = result.mindmapImageBase64;
    m_regenerating = false;
    m_regenCancelRequested = false;
    m_regenProgress = 100;
    m_switchedFromLabel = result.switchedFromLabel;
    Q_EMIT aiChanged();
    Q_EMIT regenChanged();
    Q_EMIT expandedRefresh();
}

void RecordingDetailState::runFailed(const QString &recordingId, std::exception_ptr error, bool cancelRequested)
{
    if (!showsRecording(recordingId))
        return;
    // Read before the flag is cleared below. Either side's word is enough, since the cancel may
    // have been asked here or noted by the keeper.
    const bool cancelled = cancelRequested || m_regenCancelRequested;
    stopRegenAnim();
    m_regenerating = false;
    m_regenCancelRequested = false;
    m_regenProgress = 0;
    Q_EMIT regenChanged();
    Q_EMIT expandedRefresh();
    const std::optional<QString> sentence = RegenerationFailure::sentence(error, cancelled);
    const std::shared_ptr<TranscriptDialogs> dialogs = m_transcript->dialogs();
    // Not every failure has a sentence, and without dialogs there is nowhere to show one; the
    // progress has been put back in either case.
    if (sentence && dialogs)
        m_tasks.start(dialogs->tell({regenerate_texts::failedTitle(), *sentence, regenerate_texts::failedOk()}));
}
