/*
 * Drives the notes section as a set of coroutines over shared members: the ticks and period of the
 * new note, and the note list with the one shown. Synchronous calls change the members and emit a
 * signal, while dialogs and backend calls run as tasks that check after a wait that the object
 * still exists and is open before touching members. Creations and deletions raise a counter that
 * load() compares, which is how overlapping reads are recognised as stale. open() must come first,
 * since most actions return early while the section is closed.
 */
#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "services/UserMessage.h"

#include <algorithm>
#include <exception>

namespace {

// The failure's own words, for the one question the failure dialog asks of them (whether they name the quota).
QString failureText(std::exception_ptr error)
{
    const UserMessage::Failure failure = UserMessage::classify(error);
    QString text = failure.answered.isEmpty() ? failure.message : failure.answered;
    // Removes just the first occurrence, wherever it stands: "Exception: abc" becomes "abc".
    const QString prefix = QStringLiteral("Exception: ");
    if (const qsizetype at = text.indexOf(prefix); at >= 0)
        text.remove(at, prefix.size());
    return text;
}

// Two notes match by id as soon as either has one, so a reloaded copy still counts as the same
// note. Without ids only the identical object matches, and a null never matches, not even another
// null.
bool sameNote(const DesktopAiNotesWorkspacePanelState::Preview &a, const DesktopAiNotesWorkspacePanelState::Preview &b)
{
    if (!a || !b)
        return false;
    if (a->hasId() || b->hasId())
        return a->id() == b->id();
    return a == b;
}

} // namespace

QString DesktopAiNotesWorkspacePanelState::createFailedBody(const QString &failureText)
{
    return failureText.contains(QStringLiteral("횟수")) ? notes_texts::blockReason() : notes_texts::tryLater();
}

DesktopAiNotesWorkspacePanelState::DesktopAiNotesWorkspacePanelState(DesktopCloudRecordingService service,
                                                                     Dialogs dialogs, QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_dialogs(std::move(dialogs))
{
}

DesktopAiNotesWorkspacePanelState::~DesktopAiNotesWorkspacePanelState() = default;

void DesktopAiNotesWorkspacePanelState::open(Inputs inputs)
{
    m_inputs = std::move(inputs);
    m_open = true;
    // A kept list counts as read even when it is empty, so a first load that fails does not raise
    // listFailed.
    if (m_inputs.keptNotes) {
        m_notes = *m_inputs.keptNotes;
        m_listRead = true;
        setShown(m_notes.isEmpty() ? nullptr : m_notes.constFirst());
    }
    syncSelection();
    emit newNoteChanged();
    // Needs m_open set above, or the load would return at once.
    loadStoredNotes();
}

void DesktopAiNotesWorkspacePanelState::setInputs(Inputs inputs)
{
    // Both comparisons need the old inputs, so they run before the move replaces them.
    const bool countChanged = inputs.recordings.size() != m_inputs.recordings.size();
    const bool loadingChanged = inputs.loading != m_inputs.loading;
    m_inputs = std::move(inputs);
    if (!isOpen())
        return;
    syncSelection();
    emit newNoteChanged();
    if (loadingChanged)
        emit notesChanged();
    // Stored notes find their sources among the recordings held when a load answers, so a changed
    // number of recordings calls for a new load.
    if (countChanged)
        loadStoredNotes();
}

void DesktopAiNotesWorkspacePanelState::close()
{
    // Running tasks are not cancelled; they find the section closed after their wait and stop.
    m_open = false;
}

QList<DesktopCloudRecording> DesktopAiNotesWorkspacePanelState::aiRecordings() const
{
    QList<DesktopCloudRecording> out;
    for (const DesktopCloudRecording &recording : m_inputs.recordings)
        if (recording.hasAiResult())
            out.append(recording);
    return out;
}

DayRange DesktopAiNotesWorkspacePanelState::periodRange() const
{
    return NoteOptions::range(m_period, Clock::instance().now().date(), m_customRange);
}

QString DesktopAiNotesWorkspacePanelState::periodRangeLabel() const
{
    return NoteOptions::rangeLabel(periodRange());
}

QList<DesktopCloudRecording> DesktopAiNotesWorkspacePanelState::visibleRecordings() const
{
    const DayRange range = periodRange();
    QList<DesktopCloudRecording> out;
    for (const DesktopCloudRecording &recording : m_inputs.recordings)
        if (recording.hasAiResult() && range.contains(recording.recordedAt().date()))
            out.append(recording);
    return out;
}

QHash<QDate, int> DesktopAiNotesWorkspacePanelState::recordingDays() const
{
    QHash<QDate, int> days;
    // A missing day starts at 0, so three AI recordings on one day give 3.
    for (const DesktopCloudRecording &recording : m_inputs.recordings)
        if (recording.hasAiResult())
            ++days[recording.recordedAt().date()];
    return days;
}

bool DesktopAiNotesWorkspacePanelState::canCreateNote() const
{
    // Unknown (not read yet, or a read that gave nothing usable) stays open: the backend's own refusal decides.
    const std::optional<DesktopAiUsageStatus> &usage = m_inputs.usage;
    // Usage is read only when it is known and not a fallback; then a member passes whatever the
    // remaining count.
    if (!usage || usage->isFallback())
        return true;
    return usage->isMember() || usage->freeNoteRemainingCount() > 0;
}

std::optional<QString> DesktopAiNotesWorkspacePanelState::createBlockReason() const
{
    if (canCreateNote())
        return std::nullopt;
    return notes_texts::blockReason();
}

void DesktopAiNotesWorkspacePanelState::syncSelection()
{
    const QList<DesktopCloudRecording> visible = visibleRecordings();
    QSet<QString> shown;
    for (const DesktopCloudRecording &recording : visible)
        shown.insert(recording.id());
    // Ticks outside the visible recordings are dropped first; the defaults come back only if none
    // is left, so a partly surviving choice is kept as it is.
    m_selected.removeIf([&shown](const QString &id) { return !shown.contains(id); });
    fillDefaultTicks();
}

void DesktopAiNotesWorkspacePanelState::fillDefaultTicks()
{
    if (!m_selected.isEmpty())
        return;
    // With nine visible recordings the first six are ticked, with four all four, and with none the
    // selection stays empty.
    for (const DesktopCloudRecording &recording : visibleRecordings()) {
        if (m_selected.size() >= kDefaultTicks)
            break;
        m_selected.append(recording.id());
    }
}

void DesktopAiNotesWorkspacePanelState::choosePeriod(NotePeriod period)
{
    if (!isOpen())
        return;
    // The period itself stays unchanged here until the calendar returns a range, so a cancelled
    // dialog leaves the old choice in force.
    if (period == NotePeriod::Custom) {
        m_tasks.start(pickCustomRange());
        return;
    }
    m_period = period;
    // Forgetting the custom range means the calendar next opens without an earlier pick.
    m_customRange.reset();
    syncSelection();
    emit newNoteChanged();
}

QCoro::Task<> DesktopAiNotesWorkspacePanelState::pickCustomRange()
{
    QPointer self = this;
    if (!m_dialogs.pickRange)
        co_return;
    // The local copy keeps the callable alive through the wait, even if this object is destroyed
    // meanwhile.
    const auto pick = m_dialogs.pickRange;
    const std::optional<DayRange> range = co_await pick(recordingDays(), m_customRange);
    if (!alive(self) || !range)
        co_return;
    m_period = NotePeriod::Custom;
    m_customRange = range;
    syncSelection();
    emit newNoteChanged();
}

void DesktopAiNotesWorkspacePanelState::chooseMode(NoteMode mode)
{
    m_mode = mode;
    emit newNoteChanged();
}

void DesktopAiNotesWorkspacePanelState::toggle(const QString &recordingId)
{
    // removeOne fails when the id was not ticked, and that failure is what makes this a tick
    // instead of an untick.
    if (!m_selected.removeOne(recordingId))
        m_selected.append(recordingId);
    fillDefaultTicks();
    emit newNoteChanged();
}

void DesktopAiNotesWorkspacePanelState::fillFrom(const AiNotePreview &note)
{
    m_mode = note.mode();
    QSet<QString> listed;
    for (const DesktopCloudRecording &recording : aiRecordings())
        listed.insert(recording.id());
    QStringList ticks;
    for (const DesktopCloudRecording &source : note.sources())
        if (listed.contains(source.id()) && !ticks.contains(source.id()))
            ticks << source.id();
    if (!ticks.isEmpty()) {
        // Sources come oldest first, so the first and the last give the days they span.
        m_period = NotePeriod::Custom;
        // The range has to cover the sources' days before syncSelection() runs, or it would drop
        // the ticks just set.
        m_customRange = DayRange{note.sources().constFirst().recordedAt().date(), note.sources().constLast().recordedAt().date()};
        m_selected = ticks;
        syncSelection();
    }
    emit newNoteChanged();
}

void DesktopAiNotesWorkspacePanelState::createNote()
{
    // create() raises m_creating before its first wait, so a second call during the request ends
    // here.
    if (!isOpen() || m_creating)
        return;
    m_tasks.start(create());
}

QCoro::Task<> DesktopAiNotesWorkspacePanelState::create()
{
    QPointer self = this;
    QList<DesktopCloudRecording> sources;
    const QSet<QString> ticked(m_selected.begin(), m_selected.end());
    // Ticks are matched against the current recordings, so an id that is no longer listed is never
    // sent.
    for (const DesktopCloudRecording &recording : aiRecordings())
        if (ticked.contains(recording.id()))
            sources.append(recording);
    AiNotePreview::sortOldestFirst(sources);
    if (sources.isEmpty())
        co_return;
    QStringList ids;
    for (const DesktopCloudRecording &source : sources)
        ids << source.id();
    // The mode is held locally because chooseMode() may change it during the wait, and the preview
    // must carry the mode that was requested.
    const NoteMode mode = m_mode;
    m_creating = true;
    emit newNoteChanged();

    std::optional<DesktopGeneratedAiNote> note;
    std::exception_ptr failure;
    try {
        note = co_await m_service.generateAiNote(NoteOptions::valueName(mode), NoteOptions::valueName(m_period), ids);
    } catch (...) {
        // The exception is kept for later because co_await is not allowed inside a catch block.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Counted for failures too, and before the open check, so that a list read running at the same
    // time is treated as stale.
    ++m_changesEnded;
    if (!isOpen())
        co_return;

    if (note) {
        auto preview = std::make_shared<const AiNotePreview>(AiNotePreview::created(*note, sources, mode));
        m_notes.prepend(preview);
        setShown(preview);
        emit notesChanged();
        reportList();
        // Waiting here keeps m_creating set until the workspace has reloaded, so the next creation
        // is judged after that reload.
        co_await notifyUsageChanged();
    } else {
        // The backend may have written the note anyway (a time-out): the list and the workspace's counts read
        // it back, so it shows up and is not asked for twice.
        loadStoredNotes();
        // Started as its own task so the failure dialog does not wait for the reload.
        m_tasks.start(notifyUsageChanged());
        if (const auto show = m_dialogs.showCreateFailed)
            co_await show(createFailedBody(failureText(failure)));
    }
    if (!alive(self))
        co_return;
    m_creating = false;
    emit newNoteChanged();
}

QCoro::Task<> DesktopAiNotesWorkspacePanelState::notifyUsageChanged()
{
    // Copied because the inputs, and this callable with them, may be replaced while the reload
    // runs.
    const auto reload = m_inputs.onReload;
    if (!reload)
        co_return;
    try {
        co_await reload();
    } catch (...) {
        // The workspace's own loads keep what they had; nothing of it is the note's business.
    }
}

std::optional<int> DesktopAiNotesWorkspacePanelState::shownIndex() const
{
    if (m_notes.isEmpty())
        return std::nullopt;
    for (int i = 0; i < m_notes.size(); ++i)
        if (sameNote(m_notes.at(i), m_shown))
            return i;
    // Falls back to the first note when the shown one is not in the list, so a list with notes
    // always has a shown index.
    return 0;
}

DesktopAiNotesWorkspacePanelState::Preview DesktopAiNotesWorkspacePanelState::shownNote() const
{
    const std::optional<int> index = shownIndex();
    return index ? m_notes.at(*index) : nullptr;
}

void DesktopAiNotesWorkspacePanelState::setShown(Preview note)
{
    m_shown = std::move(note);
}

void DesktopAiNotesWorkspacePanelState::showNote(int index)
{
    // Compares with shownNote() rather than m_shown, so the fallback to the first note counts as
    // already shown.
    if (index < 0 || index >= m_notes.size() || m_notes.at(index) == shownNote())
        return;
    setShown(m_notes.at(index));
    emit notesChanged();
}

void DesktopAiNotesWorkspacePanelState::reportList()
{
    if (m_inputs.onNoteCount)
        m_inputs.onNoteCount(int(m_notes.size()));
    if (m_inputs.onNotesKept)
        m_inputs.onNotesKept(m_notes);
}

void DesktopAiNotesWorkspacePanelState::deleteNote(const Preview &note)
{
    if (!isOpen() || !note || !note->hasId())
        return;
    m_tasks.start(remove(note));
}

QCoro::Task<> DesktopAiNotesWorkspacePanelState::remove(Preview note)
{
    QPointer self = this;
    const auto confirm = m_dialogs.confirmDelete;
    if (!confirm)
        co_return;
    // The dialog gets its own copy of the note, and the pointer held by this coroutine keeps the
    // note alive if a load replaces the list meanwhile.
    const bool confirmed = co_await confirm(*note);
    if (!alive(self) || !confirmed)
        co_return;
    const QString id = *note->id();
    bool deleted = false;
    try {
        co_await m_service.deleteAiNote(id);
        deleted = true;
    } catch (...) {
        // Told below, in the deletion's own words.
    }
    if (!self)
        co_return;
    ++m_changesEnded;
    if (!isOpen())
        co_return;
    if (!deleted) {
        if (const auto show = m_dialogs.showDeleteFailed)
            co_await show();
        co_return;
    }
    // Searched again by id, since a load may have replaced the list during the waits; when the
    // note is already gone, only the reports follow.
    const auto at = std::find_if(m_notes.begin(), m_notes.end(),
                                 [&id](const Preview &p) { return p->hasId() && *p->id() == id; });
    if (at != m_notes.end()) {
        // Must be read before the erase, which invalidates the iterator and shifts the positions.
        const bool wasShown = sameNote(*at, shownNote());
        const int position = int(at - m_notes.begin());
        m_notes.erase(at);
        // The shown note gone, the one that moves into its place is shown (the last when it was the last).
        if (wasShown)
            setShown(m_notes.isEmpty() ? nullptr : m_notes.at(std::min(position, int(m_notes.size()) - 1)));
    }
    emit notesChanged();
    reportList();
    co_await notifyUsageChanged();
}

void DesktopAiNotesWorkspacePanelState::loadStoredNotes()
{
    if (!isOpen())
        return;
    // Requests during a load collapse into one flag, so three calls cause a single further load.
    if (m_loadingNotes) {
        m_loadAgain = true;
        return;
    }
    m_tasks.start(load());
}

QCoro::Task<> DesktopAiNotesWorkspacePanelState::load()
{
    QPointer self = this;
    m_loadingNotes = true;
    m_loadAgain = false;
    emit notesChanged();
    // If the counter is 3 here and a deletion ends during the fetch, it reads 4 afterwards and the
    // answer is discarded.
    const quint64 changesBefore = m_changesEnded;
    std::optional<QList<DesktopStoredAiNote>> stored;
    try {
        stored = co_await m_service.fetchAiNotes();
    } catch (...) {
        // A failed load keeps the list as it was; without any, the list says it could not be read.
    }
    if (!alive(self))
        co_return;
    // Worked out before m_listRead can change below, so a failure is flagged just while no list
    // has ever been read.
    m_listFailed = !stored && !m_listRead;
    // A creation or a deletion ended while the list was read: the answer may not hold it, so read again.
    if (m_changesEnded != changesBefore)
        m_loadAgain = true;
    else if (stored) {
        QList<Preview> notes;
        notes.reserve(stored->size());
        for (const DesktopStoredAiNote &note : *stored)
            notes.append(std::make_shared<const AiNotePreview>(AiNotePreview::stored(note, m_inputs.recordings)));
        // The shown note is matched to its new copy by id; if it has disappeared or has no id, the
        // first note takes its place.
        const Preview shown = m_shown;
        m_notes = std::move(notes);
        const auto kept = std::find_if(m_notes.begin(), m_notes.end(), [&shown](const Preview &p) { return sameNote(p, shown); });
        setShown(kept != m_notes.end() ? *kept : (m_notes.isEmpty() ? nullptr : m_notes.constFirst()));
        m_listRead = true;
        reportList();
    }
    m_loadingNotes = false;
    if (m_loadAgain) {
        m_loadAgain = false;
        // The follow-up load announces itself with its own notesChanged, so this one returns
        // without a signal and no idle state is reported in between.
        m_tasks.start(load());
        co_return;
    }
    emit notesChanged();
}
