#pragma once

#include "core/async/LatestWins.h"
#include "core/async/TaskSet.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/domain/DesktopAiSummaryBlock.h"
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"
#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/state/RecordingDetailServices.h"
#include "features/workspace/regenerate/DesktopRegenResult.h"
#include "features/workspace/regenerate/DesktopSummaryTemplate.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class QWidget;
class RecordingReport;
class SummaryRegenerations;
class TranscriptEditor;

// What the recording detail pane knows of the recording it shows, for as long as the pane is open: the AI result
// with the local corrections laid over it, the audio as the host's player last told it, and the fields the
// transcript editing, the summary regeneration and the report use. No widget: the pane renders it, and its
// views reach it only through its operations.
//
// Loads. Each kind (the AI result, the audio preparation) has its own LatestWins: a load applies its outcome only
// while it is the newest of its kind and the pane is open, so a slow load of an earlier choice never lands on the
// recording now shown, whatever order the answers come in. loadingAi() tells whether any load of the recording
// shown is under way: each load of the AI result (the pane's own, and a report's fetch of it) holds a token for its
// recording id while it runs; another recording drops every token, and a load that ends (applied, superseded, or
// for a recording no longer shown) gives back only its own.
//
// The player. One host player serves the whole app. A preparation pauses it first, asks the audio address,
// downloads the file (the address itself is loaded when that fails) and loads it; anything that leaves this
// recording without audio (none chosen, no address, a failure) sends "dispose", so the previous recording never
// plays on under this pane. The state is polled every kPollInterval while the pane is open; an answer counts only
// when its poll went out after the current audio was loaded, so the previous recording's length and position never
// show under another one.
class RecordingDetailState : public QObject
{
    Q_OBJECT
public:
    using Milliseconds = std::chrono::milliseconds;
    using Lines = QList<DesktopAiTranscriptSegment>;

    static constexpr Milliseconds kPollInterval{250};
    /// How long a preparation waits for the player's answers before it gives the recording up.
    static constexpr Milliseconds kPauseLimit{5'000};
    static constexpr Milliseconds kLoadLimit{30'000};

    /// One merge that can be undone: the lines as they were before it and the line it left.
    struct MergeUndo
    {
        Lines linesBefore;
        int lineIndex = -1;
    };

    explicit RecordingDetailState(std::shared_ptr<RecordingDetailServices> services, QObject *parent = nullptr);
    /// Closes the pane's state when it was not closed yet.
    ~RecordingDetailState() override;

    /// First shown: starts the poll, then the audio preparation and the AI load of recording, side by side.
    void open(std::optional<DesktopCloudRecording> recording);
    /// Handed the recording again (every refresh of the workspace). Another id (none counts as one of its own)
    /// starts afresh; the same id with other AI counters loads the AI result again; anything else only keeps the
    /// new object.
    void setRecording(std::optional<DesktopCloudRecording> recording);
    /// The pane goes: the poll and the easing stop, "dispose" is sent without waiting, and every load still
    /// running ends without touching the state.
    void close();
    /// Open, and shown by its pane: a pane taken off the screen counts as gone at once, before it is closed.
    [[nodiscard]] bool isOpen() const { return m_open && (!m_shown || m_shown()); }
    /// How the pane tells that it still counts as shown; unset: while open.
    void setShownCheck(std::function<bool()> shown) { m_shown = std::move(shown); }

    // --- Fields ---------------------------------------------------------------------------------------------
    [[nodiscard]] const std::optional<DesktopCloudRecording> &recording() const { return m_recording; }
    [[nodiscard]] int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    [[nodiscard]] const std::optional<DesktopCloudAiResult> &aiResult() const { return m_aiResult; }
    [[nodiscard]] bool loadingAi() const { return m_loadingAi; }
    [[nodiscard]] const std::optional<QString> &aiError() const { return m_aiError; }
    [[nodiscard]] bool loadingAudio() const { return m_loadingAudio; }
    [[nodiscard]] bool savingReport() const { return m_savingReport; }
    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    [[nodiscard]] Milliseconds duration() const { return m_duration; }
    [[nodiscard]] Milliseconds position() const { return m_position; }
    [[nodiscard]] int currentSegmentIndex() const { return m_currentSegmentIndex; }
    [[nodiscard]] bool isPolling() const;
    [[nodiscard]] const std::optional<Lines> &editedSegments() const { return m_editedSegments; }
    [[nodiscard]] const DesktopTranscriptOverrideStore::SpeakerNames &speakerNames() const { return m_speakerNames; }
    [[nodiscard]] const QSet<QString> &hiddenSpeakers() const { return m_hiddenSpeakers; }
    [[nodiscard]] const QList<MergeUndo> &mergeUndoStack() const { return m_mergeUndoStack; }
    [[nodiscard]] const std::optional<QList<DesktopAiSummaryBlock>> &summaryOverrideBlocks() const
    {
        return m_summaryOverrideBlocks;
    }
    [[nodiscard]] const std::optional<QString> &mindmapImageOverride() const { return m_mindmapImageOverride; }
    [[nodiscard]] bool regenerating() const { return m_regenerating; }
    [[nodiscard]] int regenTarget() const { return m_regenTarget; }
    [[nodiscard]] bool regenCancelRequested() const { return m_regenCancelRequested; }
    [[nodiscard]] double regenProgress() const { return m_regenProgress; }
    [[nodiscard]] const std::optional<DesktopSummaryTemplate> &selectedTemplate() const { return m_selectedTemplate; }
    [[nodiscard]] const std::optional<QString> &switchedFromLabel() const { return m_switchedFromLabel; }
    /// Recordings of another id handed in so far: each starts its loads anew.
    [[nodiscard]] int openedRecordings() const { return m_openedRecordings; }

    // --- Derived --------------------------------------------------------------------------------------------
    /// The local edits when there are any, else the AI result's lines, else none.
    [[nodiscard]] Lines linesInEffect() const;
    /// The AI result with the local summary override laid over it; its lines stay the server's. Its cut() tells
    /// what of the summary and the mind map shown was left out (the summary's from the override when one is laid
    /// over it); the transcript's is transcriptCut().
    [[nodiscard]] std::optional<DesktopCloudAiResult> effectiveAiResult() const;
    /// The lines in effect are not all there are (the result's or the saved file's went past the bounds): they
    /// are shown, but never saved as a correction nor sent to a regeneration.
    [[nodiscard]] bool transcriptCut() const;
    [[nodiscard]] bool canRegenerate() const
    {
        return !m_regenerating && !linesInEffect().isEmpty() && !transcriptCut();
    }
    /// The position as a share of the duration, 0 to 1; 0 while no duration is known.
    [[nodiscard]] double playbackRatio() const;
    /// time within 0 and the duration (when one is known).
    [[nodiscard]] Milliseconds clampDuration(Milliseconds time) const;
    /// What "공유" hands to the workspace for recording.
    [[nodiscard]] static DesktopShareRequest shareRequestFor(const DesktopCloudRecording &recording);

    // --- Operations -----------------------------------------------------------------------------------------
    /// Loads the AI result of the recording shown, with its local corrections (also the retry after a failure).
    void loadAiResult();
    /// "pause" while playing, else "play"; the view follows the next poll.
    void togglePlay();
    /// Moves to time (clamped) and plays from there when the player is paused: a transcript line was chosen.
    void seekTo(Milliseconds time);
    /// Moves to the share ratio of the duration, playing or paused as it was; nothing while no duration is known.
    void seekToRatio(double ratio);
    /// An arrow key's step, playing or paused as it was; nothing while no duration is known. It steps from where the
    /// last move was sent until a poll sent after that move has answered (the polled position lags behind it), so
    /// quick presses add up.
    void stepPlayback(Milliseconds step);

    // --- Transcript corrections -----------------------------------------------------------------------------
    /// The transcript operations over this state's lines, names, hidden speakers and merge undos.
    [[nodiscard]] TranscriptEditor *transcript() const { return m_transcript.get(); }

    // --- The report and the share ---------------------------------------------------------------------------
    /// "보고서 저장" and "공유" of the recording shown.
    [[nodiscard]] RecordingReport *report() const { return m_report.get(); }
    // --- Summary regeneration -------------------------------------------------------------------------------
    // The runs belong to a SummaryRegenerations (the workspace's): this state shows the run of the recording it
    // shows, and the run's result is saved under its recording whether or not a pane still shows it. Without one
    // handed in, the state keeps one of its own over its services, which ends with the state.
    void setRegenerations(std::shared_ptr<SummaryRegenerations> regenerations);
    /// Opens the template picker at anchor; a template chosen while open becomes the picked one (the basic one:
    /// none) and the switched-from notice goes.
    void pickSummaryTemplate(QWidget *anchor);
    /// Asks first ("닫기" or "다시 만들기"), then starts the run of the shown recording from its lines in effect.
    void regenerateSummary();
    /// Asks the shown recording's run to stop; nothing while none runs.
    void cancelRegenerate();
    /// The bar's template label: the picked template's, "기본" without one.
    [[nodiscard]] QString templateLabel() const;
    /// The shown progress rounded, as the bar takes it.
    [[nodiscard]] int regenPercent() const;
    // --- end of the summary regeneration --------------------------------------------------------------------

Q_SIGNALS:
    /// The recording shown changed (another one, or a new object of the same).
    void recordingChanged();
    void tabIndexChanged(int index);
    /// The AI result, its loading or error, or the local corrections changed.
    void aiChanged();
    /// The audio's preparation, playing flag or duration changed.
    void audioChanged();
    /// The playback position changed (the expanded view's listeners follow it too).
    void positionChanged(std::chrono::milliseconds position);
    void currentSegmentChanged(int index);
    /// A transcript operation changed the lines, the names, the hidden speakers or the merge undos.
    void transcriptChanged();
    /// A report began or ended (savingReport()).
    void savingReportChanged();
    /// The regeneration's running flag or shown progress, the picked template or the switched-from label changed.
    void regenChanged();
    /// What an open expanded view shows changed: after every poll that changed something, a transcript operation,
    /// and the start, stage and progress of a regeneration. (The position alone comes with positionChanged.)
    void expandedRefresh();

private:
    friend class TranscriptEditor;
    friend class RecordingReport;

    // The tokens of the AI loads under way (see the class comment); loadingAi() is true while there is one.
    struct AiToken
    {
        quint64 serial = 0;
        QString recordingId;
    };
    /// True when an AI load resumed for an attempt no longer current or a recording no longer shown: its token is
    /// let go of (aiChanged when that ends the loading) and the load drops what it has.
    [[nodiscard]] bool droppedAsStale(const async::LatestWins::Ticket &ticket, const QString &recordingId, quint64 token);
    [[nodiscard]] quint64 holdAiToken(const QString &recordingId);
    /// Gives back the token (gone already after a switch); tells whether loadingAi() changed.
    bool releaseAiToken(quint64 serial);
    void dropAiTokens();

    [[nodiscard]] bool recordingIdDiffers(const std::optional<DesktopCloudRecording> &next) const;
    void resetForAnotherRecording();
    void startLoads();
    void startPolling();
    [[nodiscard]] QCoro::Task<> runAiLoad();
    [[nodiscard]] QCoro::Task<> prepareAudio();
    [[nodiscard]] QCoro::Task<> refreshAudioState();
    [[nodiscard]] QCoro::Task<> seekThenPlay(Milliseconds target);
    /// Stops taking poll answers: every poll sent until the next reopenPolls() is stale.
    void closePolls();
    void reopenPolls();
    /// "dispose", without waiting: nothing of this pane is loaded any more.
    void releasePlayer();
    /// No audio of this recording: length, position and the playing flag back to nothing.
    void forgetAudio();
    void applyPlayerState(const RecordingDetailServices::PlayerState &state);
    void setPosition(Milliseconds position);
    void updateCurrentSegment();
    void fireAndForget(QCoro::Task<> call);
    /// Sends a move of the player, aimed at target.
    void sendSeek(Milliseconds target);
    /// Remembers target as the place the next step starts from, until a poll sent from now on answers.
    void aim(Milliseconds target);
    // The summary regeneration.
    [[nodiscard]] SummaryRegenerations &regenerations();
    [[nodiscard]] QCoro::Task<> askThenRegenerate();
    [[nodiscard]] QCoro::Task<> pickTemplate(QWidget *anchor);
    /// The shown recording's run as the keeper has it: running or idle.
    void followRun();
    void startRegenAnim();
    void stopRegenAnim();
    void stepRegenAnim();
    [[nodiscard]] bool showsRecording(const QString &recordingId) const;
    void runProgressed(const QString &recordingId, int progress);
    void runSucceeded(const QString &recordingId, const DesktopRegenResult &result);
    void runFailed(const QString &recordingId, std::exception_ptr error, bool cancelRequested);

    std::shared_ptr<RecordingDetailServices> m_services;
    std::optional<DesktopCloudRecording> m_recording;
    bool m_open = false;
    std::function<bool()> m_shown;

    // The fields of the pane, in the order they are declared where the pane is specified.
    int m_tabIndex = 0;
    std::optional<DesktopCloudAiResult> m_aiResult;
    bool m_loadingAi = false;
    std::optional<QString> m_aiError;
    bool m_loadingAudio = false;
    bool m_savingReport = false;
    bool m_isPlaying = false;
    Milliseconds m_duration{0};
    Milliseconds m_position{0};
    // The last move sent, until a poll sent after it answers; the polls sent so far, and how many had been by then.
    std::optional<Milliseconds> m_seekTarget;
    quint64 m_pollsSent = 0;
    quint64 m_pollsBeforeSeek = 0;
    int m_currentSegmentIndex = -1;
    std::unique_ptr<ClockTimer> m_pollTimer;
    std::optional<Lines> m_editedSegments;
    bool m_editedSegmentsCut = false;  // the saved lines went past the bounds
    DesktopTranscriptOverrideStore::SpeakerNames m_speakerNames;
    QSet<QString> m_hiddenSpeakers;
    QList<MergeUndo> m_mergeUndoStack;
    std::optional<QList<DesktopAiSummaryBlock>> m_summaryOverrideBlocks;
    std::optional<QString> m_mindmapImageOverride;
    bool m_summaryOverrideCut = false;  // the saved summary went past the bounds
    bool m_regenerating = false;
    int m_regenTarget = 0;
    bool m_regenCancelRequested = false;
    double m_regenProgress = 0;
    std::unique_ptr<ClockTimer> m_regenAnimTimer;
    std::optional<DesktopSummaryTemplate> m_selectedTemplate;
    std::optional<QString> m_switchedFromLabel;
    std::shared_ptr<SummaryRegenerations> m_regenerations;
    bool m_ownsRegenerations = false;

    async::LatestWins m_aiLoads;
    async::LatestWins m_audioPreparations;
    // Poll answers count only while polls are open, and only for polls sent since they last opened.
    quint64 m_pollEpoch = 0;
    bool m_pollsApply = false;
    int m_openedRecordings = 0;
    QList<AiToken> m_aiTokens;
    quint64 m_lastAiToken = 0;
    async::TaskSet m_tasks;

    std::unique_ptr<RecordingReport> m_report;
    // Last, so it goes first: its operations work on the fields above.
    std::unique_ptr<TranscriptEditor> m_transcript;
};
