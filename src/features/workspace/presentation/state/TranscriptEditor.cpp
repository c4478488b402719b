/*
 * Applies a user's corrections to the lines and speaker names of a transcript held in a shared
 * state object, and saves them. An operation checks that editing is possible, builds a changed
 * copy of the list, and hands it to commitLines or commitNames, which update the state, signal the
 * views and persist. Operations that need a dialog run as coroutines: they take a snapshot before
 * asking, and answerFits compares it with the state before the answer is used. Reloads must be
 * bracketed by reloadStarts and reloadEnded, and a switch of recording announced by startOver,
 * because the late answers and the merge undo stack are judged by those calls.
 */
#include "features/workspace/presentation/state/TranscriptEditor.h"

#include "core/DisplayText.h"
#include "core/Utf8.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/Tokens.h"

#include <QCoroSignal>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tx = transcript_texts;

namespace {

// A name given (or given anew) keeps its speaker's place in the map; a first name goes last, as in a map that
// remembers the order its keys came in.
void setName(TranscriptEditor::SpeakerNames &names, const QString &speaker, const QString &name)
{
    // The names are a list of pairs searched from the front; replacing the entry in place keeps
    // one entry for a speaker and leaves the roster order, and so the palette colours, unchanged.
    for (auto &entry : names) {
        if (entry.first == speaker) {
            entry.second = name;
            return;
        }
    }
    names.append({speaker, name});
}

void removeName(TranscriptEditor::SpeakerNames &names, const QString &speaker)
{
    names.removeIf([&speaker](const auto &entry) { return entry.first == speaker; });
}

// A name as typed into the (multi-line) dialog, as it is kept: on one line, trimmed.
QString speakerName(const QString &typed)
{
    return DisplayText::oneLine(typed).trimmed();
}

// Keeps "no name" apart from a name, so callers choose the fallback: displayIn shows the id, while
// the rename dialog starts empty.
std::optional<QString> nameOf(const TranscriptEditor::SpeakerNames &names, const QString &speaker)
{
    for (const auto &[id, name] : names)
        if (id == speaker)
            return name;
    return std::nullopt;
}

} // namespace

TranscriptEditor::TranscriptEditor(RecordingDetailState &state) : m_state(state)
{
}

TranscriptEditor::~TranscriptEditor() = default;

// --- Reading ------------------------------------------------------------------------------------------------

QStringList TranscriptEditor::distinctSpeakers() const
{
    // The set answers "seen already" and the list keeps the order. Lines by A, B, A with names
    // stored for C and B give A, B, C.
    QStringList order;
    QSet<QString> seen;
    const Lines lines = m_state.linesInEffect();
    for (const DesktopAiTranscriptSegment &line : lines) {
        if (!seen.contains(line.speaker())) {
            seen.insert(line.speaker());
            order.append(line.speaker());
        }
    }
    for (const auto &[speaker, name] : m_state.m_speakerNames) {
        if (!seen.contains(speaker)) {
            seen.insert(speaker);
            order.append(speaker);
        }
    }
    return order;
}

QColor TranscriptEditor::speakerColor(const QString &speaker) const
{
    // An unknown speaker gives indexOf -1, which paletteColor turns into the grey.
    return paletteColor(int(distinctSpeakers().indexOf(speaker)));
}

QColor TranscriptEditor::paletteColor(int position)
{
    if (position < 0)
        return theme::color(theme::Color::SpeakerUnknown);
    // Relies on the kPaletteSize speaker colours standing one after another in the enum from
    // Speaker0. Position 8 gives 8 % 8 = 0, the first colour again; position 11 gives the fourth.
    return theme::color(theme::Color(int(theme::Color::Speaker0) + position % kPaletteSize));
}

QString TranscriptEditor::speakerDisplay(const QString &speaker) const
{
    return displayIn(m_state.m_speakerNames, speaker);
}

QString TranscriptEditor::displayIn(const SpeakerNames &names, const QString &speaker)
{
    // A name of an older file may hold a line break: it is still shown on the one line of a chip.
    return DisplayText::oneLine(nameOf(names, speaker).value_or(speaker));
}

std::optional<int> TranscriptEditor::mergeUndoIndex() const
{
    if (m_state.m_mergeUndoStack.isEmpty())
        return std::nullopt;
    return m_state.m_mergeUndoStack.constLast().lineIndex;
}

bool TranscriptEditor::isEditable() const
{
    // A load blocks editing only while there are no locally edited lines; once m_editedSegments is
    // set, corrections go on during a load.
    return m_state.m_open && !(m_state.m_loadingAi && !m_state.m_editedSegments) && !m_state.transcriptCut();
}

std::optional<QString> TranscriptEditor::recordingId() const
{
    if (!m_state.m_recording)
        return std::nullopt;
    return m_state.m_recording->id();
}

TranscriptEditor::Asked TranscriptEditor::asked() const
{
    return {recordingId(), m_turn, m_state.linesInEffect(), m_state.m_speakerNames};
}

QCoro::Task<TranscriptEditor::Fit> TranscriptEditor::answerFits(Asked asked, QString title, bool namesToo)
{
    // self must be tested first in the lambda: the state owns this editor, so once the state is
    // gone m_turn and recordingId() may not be touched either.
    const QPointer<RecordingDetailState> self = &m_state;
    const auto sameRecording = [&]() {
        return self && self->m_open && asked.turn == m_turn && asked.recordingId == recordingId();
    };
    // A reload under way has dropped the lines: its end tells whether they came back the same.
    while (sameRecording() && !isEditable())
        co_await qCoro(self.data(), &RecordingDetailState::aiChanged);
    if (!sameRecording())
        co_return Fit::Dropped;
    // Compared by value, so a reload that brought back identical lines does not cost the user the
    // answer.
    if (m_state.linesInEffect() == asked.lines && (!namesToo || m_state.m_speakerNames == asked.names))
        co_return Fit::Applies;
    // The message runs as a task of its own, so the caller gets its result without waiting for the
    // user to close it.
    if (m_dialogs)
        m_tasks.start(m_dialogs->tell({std::move(title), tx::changedMeanwhile(), u(tx::kOk)}));
    co_return Fit::Changed;
}

// --- Operations without a dialog ----------------------------------------------------------------------------

void TranscriptEditor::mergeLines(int a, int b)
{
    const Lines lines = m_state.linesInEffect();
    // Equal indexes must be refused: the merged line would be written and then removed as the
    // second one, losing the text.
    if (!isEditable() || !m_state.m_recording || a < 0 || b < 0 || a >= lines.size() || b >= lines.size() || a == b)
        return;
    const int first = std::min(a, b);
    const int second = std::max(a, b);
    const DesktopAiTranscriptSegment &earlier = lines[first];
    const DesktopAiTranscriptSegment &later = lines[second];
    QStringList texts;
    // Blank texts are left out so that the join adds no stray space: "Hello " and " there" give
    // "Hello there", an empty text and "there" give "there".
    for (const DesktopAiTranscriptSegment *line : {&earlier, &later})
        if (const QString text = line->text().trimmed(); !text.isEmpty())
            texts.append(text);
    Lines next = lines;
    // The merged line keeps the earlier speaker and start and runs to the later line's end, or to
    // the earlier one's when the later has none.
    next[first] = DesktopAiTranscriptSegment(earlier.speaker(), texts.join(QLatin1Char(' ')), earlier.start(),
                                             later.end() ? later.end() : earlier.end());
    next.removeAt(second);
    // Pushed before commitLines, whose signals make the views read again: mergeUndoIndex must
    // already name this merge.
    m_state.m_mergeUndoStack.append({lines, first});
    // With the stack at 30 entries, the next merge drops the oldest, which can then no longer be
    // undone.
    while (m_state.m_mergeUndoStack.size() > kMaxMergeUndos)
        m_state.m_mergeUndoStack.removeFirst();
    commitLines(std::move(next), true);
}

void TranscriptEditor::undoLastMerge()
{
    if (!isEditable() || m_state.m_mergeUndoStack.isEmpty())
        return;
    // The entry is the whole earlier list, so text edits, deletions and speaker changes made since
    // that merge are undone with it. It is taken off before the commit, so the views already see
    // the next older merge.
    Lines before = m_state.m_mergeUndoStack.takeLast().linesBefore;
    commitLines(std::move(before), true);
}

void TranscriptEditor::deleteSegment(int index)
{
    const Lines lines = m_state.linesInEffect();
    if (!isEditable() || !m_state.m_recording || index < 0 || index >= lines.size())
        return;
    Lines next = lines;
    next.removeAt(index);
    commitLines(std::move(next), true);
}

void TranscriptEditor::toggleSpeakerHidden(const QString &speaker)
{
    // Needs only an open pane, not isEditable: hiding touches no line and is not saved.
    if (!m_state.m_open)
        return;
    // remove() returns true when the speaker was hidden, and that alone shows the lines again.
    if (!m_state.m_hiddenSpeakers.remove(speaker)) {
        // Only a speaker of the roster can be hidden: any other would switch dragging off with nothing to show.
        if (!distinctSpeakers().contains(speaker))
            return;
        m_state.m_hiddenSpeakers.insert(speaker);
    }
    Q_EMIT m_state.transcriptChanged();
    Q_EMIT m_state.expandedRefresh();
}

// --- Operations with a dialog -------------------------------------------------------------------------------

void TranscriptEditor::editSegment(int index)
{
    m_tasks.start(runEdit(index));
}

void TranscriptEditor::reassignSpeaker(int index)
{
    m_tasks.start(runReassign(index));
}

void TranscriptEditor::addSpeaker()
{
    m_tasks.start(runAdd());
}

void TranscriptEditor::renameSpeaker(const QString &speaker)
{
    m_tasks.start(runRename(speaker));
}

QCoro::Task<> TranscriptEditor::runEdit(int index)
{
    // Both are held across the suspension: self tells whether the state still exists, and the
    // shared pointer keeps the dialogs alive even if setDialogs replaces them meanwhile.
    const QPointer<RecordingDetailState> self = &m_state;
    const std::shared_ptr<TranscriptDialogs> dialogs = m_dialogs;
    // The edit replaces the line in the lines as they were when the dialog opened.
    const Lines lines = m_state.linesInEffect();
    if (!dialogs || !isEditable() || !m_state.m_recording || index < 0 || index >= lines.size())
        co_return;
    const Asked question = asked();
    // Asked in a statement of its own: a temporary in a co_await expression outlives the suspension badly with
    // this compiler.
    QCoro::Task<std::optional<QString>> asking =
        dialogs->editText({u(tx::kEditTitle), u(tx::kEditHint), lines[index].text()});
    const std::optional<QString> answer = co_await std::move(asking);
    if (!self || !answer)
        co_return;
    const QString text = answer->trimmed();
    if (text.isEmpty())
        co_return;  // a line is deleted, never emptied
    // (The task named before it is awaited: this compiler mishandles temporaries inside a co_await.)
    QCoro::Task<Fit> fits = answerFits(question, u(tx::kEditTitle), false);
    if (co_await std::move(fits) != Fit::Applies)
        co_return;
    // The lines captured at the start may be used here because answerFits has just found them
    // equal to those in effect.
    Lines next = lines;
    next[index] = lines[index].copyWithText(text);
    commitLines(std::move(next), false);
}

QCoro::Task<> TranscriptEditor::runReassign(int index)
{
    const QPointer<RecordingDetailState> self = &m_state;
    const std::shared_ptr<TranscriptDialogs> dialogs = m_dialogs;
    const Lines lines = m_state.linesInEffect();
    if (!dialogs || !isEditable() || index < 0 || index >= lines.size())
        co_return;
    // The picker lists the speakers as they are when it opens.
    const QStringList speakers = distinctSpeakers();
    const QString current = lines[index].speaker();
    QList<TranscriptDialogs::SpeakerRow> rows;
    // The row number is the speaker's place in the roster, so the picker shows the same colour as
    // speakerColor without working out the roster for each row.
    for (int i = 0; i < speakers.size(); ++i)
        rows.append({speakers[i], speakerDisplay(speakers[i]), paletteColor(i)});
    const Asked question = asked();
    QCoro::Task<std::optional<TranscriptDialogs::SpeakerChoice>> asking = dialogs->pickSpeaker(rows, current);
    const std::optional<TranscriptDialogs::SpeakerChoice> choice = co_await std::move(asking);
    if (!self || !choice)
        co_return;
    // Names are not compared: the choice is a speaker id, which a renaming does not change.
    QCoro::Task<Fit> fits = answerFits(question, u(tx::kPickerTitle), false);
    if (co_await std::move(fits) != Fit::Applies)
        co_return;
    QString speaker = choice->speaker;
    if (choice->kind == TranscriptDialogs::SpeakerChoice::Kind::NewSpeaker) {
        const std::optional<QString> made = co_await askNewSpeaker();
        // The new speaker's name is in by now: only the lines must still be the picker's.
        if (!self || !made)
            co_return;
        QCoro::Task<Fit> stillFits = answerFits(question, u(tx::kPickerTitle), false);
        if (co_await std::move(stillFits) != Fit::Applies)
            co_return;
        speaker = *made;
    }
    // Choosing the speaker the line already has ends here, with no signal and no save.
    if (speaker == current)
        co_return;
    Lines next = m_state.linesInEffect();
    if (index >= next.size())
        co_return;
    next[index] = next[index].copyWithSpeaker(speaker);
    commitLines(std::move(next), false);
}

QCoro::Task<> TranscriptEditor::runAdd()
{
    (void)co_await askNewSpeaker();
}

QCoro::Task<std::optional<QString>> TranscriptEditor::askNewSpeaker()
{
    const QPointer<RecordingDetailState> self = &m_state;
    const std::shared_ptr<TranscriptDialogs> dialogs = m_dialogs;
    if (!dialogs || !isEditable())
        co_return std::nullopt;
    const Asked question = asked();
    QCoro::Task<std::optional<QString>> asking =
        dialogs->editText({u(tx::kNewSpeakerTitle), u(tx::kNewSpeakerHint), QString()});
    const std::optional<QString> answer = co_await std::move(asking);
    if (!self || !answer)
        co_return std::nullopt;
    QCoro::Task<Fit> fits = answerFits(question, u(tx::kNewSpeakerTitle), true);
    if (co_await std::move(fits) != Fit::Applies)
        co_return std::nullopt;
    // Numbered from the roster's size on, past every number a speaker already carries.
    const QStringList speakers = distinctSpeakers();
    // With three speakers the first try is number 4; if an id with that number is in the roster, 5
    // is tried, and so on.
    qsizetype number = speakers.size() + 1;
    QString speaker = u(tx::kNumberedSpeaker) + QString::number(number);
    while (speakers.contains(speaker))
        speaker = u(tx::kNumberedSpeaker) + QString::number(++number);
    if (const QString name = speakerName(*answer); !name.isEmpty()) {
        SpeakerNames names = m_state.m_speakerNames;
        setName(names, speaker, name);
        commitNames(std::move(names));
    }
    // Returned even when no name was typed. Nothing is stored then, but runReassign still gives
    // the id to the line, which brings the speaker into the roster; runAdd ignores it.
    co_return speaker;
}

QCoro::Task<> TranscriptEditor::runRename(QString speaker)
{
    const QPointer<RecordingDetailState> self = &m_state;
    const std::shared_ptr<TranscriptDialogs> dialogs = m_dialogs;
    if (!dialogs || !isEditable())
        co_return;
    const Asked question = asked();
    QCoro::Task<std::optional<QString>> asking = dialogs->editText(
        {u(tx::kRenameTitle), u(tx::kRenameHint),
         DisplayText::oneLine(nameOf(m_state.m_speakerNames, speaker).value_or(QString()))});
    const std::optional<QString> answer = co_await std::move(asking);
    if (!self || !answer)
        co_return;
    QCoro::Task<Fit> fits = answerFits(question, u(tx::kRenameTitle), true);
    if (co_await std::move(fits) != Fit::Applies)
        co_return;
    SpeakerNames names = m_state.m_speakerNames;
    // Taking away the name of a speaker without lines also takes the speaker out of the roster.
    if (const QString name = speakerName(*answer); name.isEmpty())
        removeName(names, speaker);
    else
        setName(names, speaker, name);
    commitNames(std::move(names));
}

// --- The common course of a change --------------------------------------------------------------------------

void TranscriptEditor::commitLines(Lines next, bool clampCurrent)
{
    m_state.m_editedSegments = next;
    const int before = m_state.m_currentSegmentIndex;
    // Deleting from 5 lines with the last one current: index 4 is not below the new size 4, so it
    // becomes 3. An emptied list gives -1.
    if (clampCurrent && m_state.m_currentSegmentIndex >= next.size())
        m_state.m_currentSegmentIndex = int(next.size()) - 1;
    // The index is already clamped before the first signal, so a listener does not find it past
    // the end of the new list.
    changed();
    if (before != m_state.m_currentSegmentIndex)
        Q_EMIT m_state.currentSegmentChanged(m_state.m_currentSegmentIndex);
    persist(next);
}

void TranscriptEditor::commitNames(SpeakerNames next)
{
    m_state.m_speakerNames = std::move(next);
    changed();
    // The override is saved as a whole, so a change of names passes the lines along too.
    persist(m_state.linesInEffect());
}

void TranscriptEditor::changed()
{
    (void)pruneHiddenSpeakers();
    Q_EMIT m_state.transcriptChanged();
    Q_EMIT m_state.expandedRefresh();
}

void TranscriptEditor::persist(const Lines &lines)
{
    if (const std::optional<QString> id = recordingId())
        m_state.m_services->saveTranscriptOverride(*id, lines, m_state.m_speakerNames);
}

bool TranscriptEditor::pruneHiddenSpeakers()
{
    if (m_state.m_hiddenSpeakers.isEmpty())
        return false;
    const QStringList roster = distinctSpeakers();
    const QSet<QString> kept = QSet<QString>(roster.begin(), roster.end()).intersect(m_state.m_hiddenSpeakers);
    // kept is a subset of the hidden speakers, so equal sizes mean that none has left.
    if (kept.size() == m_state.m_hiddenSpeakers.size())
        return false;
    m_state.m_hiddenSpeakers = kept;
    return true;
}

// --- Resets and reloads -------------------------------------------------------------------------------------

void TranscriptEditor::startOver()
{
    ++m_generation;
    // The turn, unlike the id, also tells apart a recording that was left and then shown again, so
    // an answer from the first showing is dropped.
    ++m_turn;
    m_linesBeforeReload.reset();
    if (m_dialogs)
        m_dialogs->closeOpen();
}

void TranscriptEditor::reloadStarts()
{
    // The turn stays as it is: open dialogs survive a reload, and answerFits judges their answers
    // afterwards.
    ++m_generation;
    // Overlapping reloads compare with the lines before the first of them.
    if (!m_linesBeforeReload)
        m_linesBeforeReload = m_state.linesInEffect();
}

void TranscriptEditor::reloadEnded(const Lines &before)
{
    ++m_generation;
    // before counts only when no reloadStarts came first; otherwise the lines may already have
    // been dropped by now, and comparing with them would clear the undo stack needlessly.
    const Lines previous = m_linesBeforeReload.value_or(before);
    m_linesBeforeReload.reset();
    // The undo entries hold lists of the transcript that was there; put back over another one they would bring the
    // old lines back with a fresh save time.
    if (m_state.linesInEffect() != previous)
        m_state.m_mergeUndoStack.clear();
    (void)pruneHiddenSpeakers();
}
