#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"
#include "features/workspace/presentation/state/TranscriptDialogs.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class RecordingDetailState;

// The transcript corrections of the recording the pane shows: editing, deleting, merging and unmerging lines,
// giving a line to another speaker, adding and naming speakers, hiding a speaker's lines. It works on the pane's
// state (RecordingDetailState owns it and the fields it changes) and has no widget: the dialogs it needs come
// through TranscriptDialogs.
//
// Every change builds a new list (or names map) from the lines in effect, puts it in the state in one step, tells
// the views (transcriptChanged) and the open expanded view, and saves the lines with the names in the recording's
// transcript override file. Lists once handed out are never changed, so an undo entry can keep one as it was.
//
// Answers that come late. A dialog's answer belongs to the recording shown when the dialog opened, and to its
// lines (and names) as they were then. Another recording shown closes the open dialogs. A reload of the same
// recording (the 15 s refresh) keeps an answer when it brought back the same lines and, for a speaker's name, the
// same names; an answer given while the reload still runs waits for its end. When they changed, the answer is
// dropped and the user told so ("녹음 내용이 바뀌어 …"). While the AI result of a recording is loading and there
// are no local lines there is nothing to correct: every operation does nothing, so an empty or a half-loaded
// transcript is never saved over the user's file.
class TranscriptEditor
{
public:
    using Lines = QList<DesktopAiTranscriptSegment>;
    using SpeakerNames = DesktopTranscriptOverrideStore::SpeakerNames;

    static constexpr int kMaxMergeUndos = 30;
    static constexpr int kPaletteSize = 8;

    explicit TranscriptEditor(RecordingDetailState &state);
    ~TranscriptEditor();
    TranscriptEditor(const TranscriptEditor &) = delete;
    TranscriptEditor &operator=(const TranscriptEditor &) = delete;

    /// Where the dialogs are asked; without any, the operations that need one do nothing.
    void setDialogs(std::shared_ptr<TranscriptDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    [[nodiscard]] const std::shared_ptr<TranscriptDialogs> &dialogs() const { return m_dialogs; }

    // --- Reading -----------------------------------------------------------------------------------------------
    /// The speakers in the order of their first line, then the named speakers without a line in the order their
    /// names were given. Worked out anew at each call.
    [[nodiscard]] QStringList distinctSpeakers() const;
    /// The palette colour of the speaker's place in distinctSpeakers(), the ninth as the first; grey outside it.
    [[nodiscard]] QColor speakerColor(const QString &speaker) const;
    /// The palette colour of a place in the distinct-speaker order; grey for -1.
    [[nodiscard]] static QColor paletteColor(int position);
    /// The name given to the speaker, else the id itself, on one line (a line break of an older file's name shows
    /// as a space).
    [[nodiscard]] QString speakerDisplay(const QString &speaker) const;
    [[nodiscard]] static QString displayIn(const SpeakerNames &names, const QString &speaker);
    /// The line the newest merge left (its undo chip stands there); nothing without a merge to undo.
    [[nodiscard]] std::optional<int> mergeUndoIndex() const;
    /// False while the lines are being loaded and none are local, and while the lines in effect are cut (see
    /// RecordingDetailState::transcriptCut): the operations then do nothing.
    [[nodiscard]] bool isEditable() const;

    // --- Operations (each does nothing with an index outside the lines in effect) --------------------------------
    /// Merges two lines (in either order) into the earlier one; undoable.
    void mergeLines(int a, int b);
    /// Puts back the whole list as it was before the newest merge; names given since stay.
    void undoLastMerge();
    void deleteSegment(int index);
    /// Asks for the line's new text ("대본 수정"); a text blank once trimmed changes nothing.
    void editSegment(int index);
    /// Asks for the line's speaker ("이 줄의 화자"), which may be a new one.
    void reassignSpeaker(int index);
    /// Asks for a new speaker's name ("새 화자"); the speaker is kept only when named. A name is kept on one line:
    /// its line breaks and control characters become spaces before it is trimmed.
    void addSpeaker();
    /// Asks for the speaker's name ("화자 이름"), kept on one line as a new one is; an empty name shows the id again.
    void renameSpeaker(const QString &speaker);
    /// Hides the speaker's lines in the list, or shows them again. Not saved.
    void toggleSpeakerHidden(const QString &speaker);

    // --- What the state tells it ---------------------------------------------------------------------------------
    /// How many times the lines were reset or reloaded.
    [[nodiscard]] quint64 generation() const { return m_generation; }
    /// Another recording is shown: what belonged to the previous one is forgotten, its open dialogs close.
    void startOver();
    /// The lines in effect are about to be dropped until a load puts the saved ones back (a change of the same
    /// recording's AI counters).
    void reloadStarts();
    /// A load has put its lines in place; before: the lines in effect just before it did.
    void reloadEnded(const Lines &before);

private:
    /// What a dialog was opened about.
    struct Asked
    {
        std::optional<QString> recordingId;
        quint64 turn = 0;  // startOver() calls so far
        Lines lines;
        SpeakerNames names;
    };
    enum class Fit
    {
        Applies,  // the same recording, lines (and names) as when asked
        Changed,  // the same recording, but a reload brought other lines or names: the user is told
        Dropped,  // another recording, or the pane closed: nothing is said
    };
    [[nodiscard]] Asked asked() const;
    /// Whether an answer to the dialog of that title still applies, once a reload under way has ended; namesToo
    /// for a speaker's name. Tells the user when it no longer does.
    [[nodiscard]] QCoro::Task<Fit> answerFits(Asked asked, QString title, bool namesToo);
    [[nodiscard]] std::optional<QString> recordingId() const;

    [[nodiscard]] QCoro::Task<> runEdit(int index);
    [[nodiscard]] QCoro::Task<> runReassign(int index);
    [[nodiscard]] QCoro::Task<> runAdd();
    [[nodiscard]] QCoro::Task<std::optional<QString>> askNewSpeaker();
    [[nodiscard]] QCoro::Task<> runRename(QString speaker);

    /// One change of lines: the state takes next (the current line kept inside it where asked), the views hear of
    /// it, and it is saved with the names.
    void commitLines(Lines next, bool clampCurrent);
    /// One change of names, saved with the lines in effect.
    void commitNames(SpeakerNames next);
    /// After a change: hidden speakers that left the roster are forgotten, the views hear of it.
    void changed();
    void persist(const Lines &lines);
    /// Keeps only the hidden speakers that are still in the roster; true when one went.
    bool pruneHiddenSpeakers();

    RecordingDetailState &m_state;
    std::shared_ptr<TranscriptDialogs> m_dialogs;
    quint64 m_generation = 0;
    quint64 m_turn = 0;
    // The lines in effect when a reload of the same recording began, to tell whether it brought other ones.
    std::optional<Lines> m_linesBeforeReload;
    async::TaskSet m_tasks;
};
