#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/state/AiNotePreview.h"
#include "features/workspace/presentation/state/DayRange.h"
#include "features/workspace/presentation/state/NoteOptions.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the AI-notes section shows and does, without widgets: the period, mode and ticked recordings of a new
// note, the creation gate, the stored notes and the one shown, creating and deleting notes. The panel draws it
// and hands it the workspace's values each time the workspace builds the section; it asks the panel only for
// its dialogs.
//
// Every backend call goes through the state's own cloud service. After each wait the state goes on only while
// it is open (close() ends that: the panel left the screen), so a late answer changes nothing and opens no
// dialog. Loads and changes may overlap: a list load that began before a creation or a deletion ended is
// dropped and made again, and a load asked for while one runs follows it; the shown note is held by its id (by
// the note itself while it has none), so no reload switches the note being read.
//
// The workspace keeps the list a notes section had last (onNotesKept) and hands it to the next section it builds,
// which shows it while its own first load runs. A load that fails keeps the list in view and says nothing; only a
// section that has no list at all shows that the list could not be read (listFailed), until a load succeeds.
class DesktopAiNotesWorkspacePanelState : public QObject
{
    Q_OBJECT
public:
    using Preview = std::shared_ptr<const AiNotePreview>;

    /// What the workspace hands the section on every build.
    struct Inputs
    {
        QList<DesktopCloudRecording> recordings;  // newest day first, earlier first within a day
        bool loading = true;                       // the workspace's first load has not answered yet
        std::function<void(DesktopShareRequest)> onShare;
        std::function<QCoro::Task<>()> onReload;
        std::function<void(int)> onNoteCount;
        std::optional<DesktopAiUsageStatus> usage; // none until the workspace has read it
        /// The list an earlier notes section of the workspace had last; none before the first list came.
        std::optional<QList<Preview>> keptNotes;
        /// The list now, after each load, creation and deletion that changed it.
        std::function<void(QList<Preview>)> onNotesKept;
    };

    /// The panel's dialogs. Each completes when its dialog has closed.
    struct Dialogs
    {
        /// The calendar: the marked days (each with its number of recordings) and the range picked last; the range
        /// applied, or nothing.
        std::function<QCoro::Task<std::optional<DayRange>>(QHash<QDate, int>, std::optional<DayRange>)> pickRange;
        /// Whether to delete the note (nothing for a click outside counts as no).
        std::function<QCoro::Task<bool>(AiNotePreview)> confirmDelete;
        /// A creation failed; the dialog's body (createFailedBody).
        std::function<QCoro::Task<>(QString)> showCreateFailed;
        std::function<QCoro::Task<>()> showDeleteFailed;
    };

    static constexpr qsizetype kDefaultTicks = 6;

    /// The failure dialog's body for a failure's text: the quota's two lines when the text names "횟수" anywhere,
    /// else "잠시 후 다시 시도해 주세요.". The backend's own words are never shown.
    [[nodiscard]] static QString createFailedBody(const QString &failureText);

    DesktopAiNotesWorkspacePanelState(DesktopCloudRecordingService service, Dialogs dialogs, QObject *parent = nullptr);
    ~DesktopAiNotesWorkspacePanelState() override;

    /// The section was built: the first inputs, the default ticks and the first load of the stored notes.
    void open(Inputs inputs);
    /// The workspace built the section again: the ticks follow the visible recordings, and the notes are loaded
    /// again when the number of recordings changed.
    void setInputs(Inputs inputs);
    /// The section left the screen: nothing that is still running applies anything or opens a dialog.
    void close();
    /// Asked after every wait besides close(): true once the section's screen counts as gone (retired).
    void setGoneCheck(std::function<bool()> gone) { m_gone = std::move(gone); }
    [[nodiscard]] bool isOpen() const { return m_open && !(m_gone && m_gone()); }

    // --- The new note --------------------------------------------------------------------------------------
    [[nodiscard]] const Inputs &inputs() const { return m_inputs; }
    [[nodiscard]] QList<DesktopCloudRecording> aiRecordings() const;
    /// The local days of the period, from the clock at every call (today moves on at midnight).
    [[nodiscard]] DayRange periodRange() const;
    [[nodiscard]] QString periodRangeLabel() const;
    /// The AI recordings recorded on a day of the period, in the workspace's order.
    [[nodiscard]] QList<DesktopCloudRecording> visibleRecordings() const;
    /// Ticked recording ids, in the order they were ticked.
    [[nodiscard]] const QStringList &selectedIds() const { return m_selected; }
    [[nodiscard]] NotePeriod period() const { return m_period; }
    [[nodiscard]] NoteMode mode() const { return m_mode; }
    [[nodiscard]] const std::optional<DayRange> &customRange() const { return m_customRange; }
    /// False only when the account is known to have no free note left and no membership.
    [[nodiscard]] bool canCreateNote() const;
    /// The closed gate's two lines; nothing while it is open.
    [[nodiscard]] std::optional<QString> createBlockReason() const;
    [[nodiscard]] bool isCreating() const { return m_creating; }
    /// The days on which AI recordings were made, whatever the period, each with how many: the calendar marks
    /// them.
    [[nodiscard]] QHash<QDate, int> recordingDays() const;

    /// A period chip: today, week and month apply at once; custom asks the calendar (nothing changes when it is
    /// closed without a range).
    void choosePeriod(NotePeriod period);
    void chooseMode(NoteMode mode);
    /// Ticks or unticks; unticking the last tick ticks the first six again.
    void toggle(const QString &recordingId);
    /// The new note's choices made from a shown note ("다시 생성"): its mode, the days from its first to its last
    /// source and ticks on those sources that are listed AI recordings (the mode alone when none is). Creates
    /// nothing.
    void fillFrom(const AiNotePreview &note);
    /// Writes a note over the ticked recordings (oldest first); nothing while one is being written.
    void createNote();

    // --- The stored notes ----------------------------------------------------------------------------------
    [[nodiscard]] const QList<Preview> &notes() const { return m_notes; }
    [[nodiscard]] bool isLoadingNotes() const { return m_loadingNotes; }
    /// No list was read yet, and the last load failed.
    [[nodiscard]] bool listFailed() const { return m_listFailed; }
    /// The position of the shown note; nothing when there is no note.
    [[nodiscard]] std::optional<int> shownIndex() const;
    [[nodiscard]] Preview shownNote() const;
    void showNote(int index);
    /// Asks, deletes and reports; a note without an id cannot be deleted.
    void deleteNote(const Preview &note);
    /// Loads the stored notes; a call while a load runs makes another one follow it.
    void loadStoredNotes();

signals:
    /// The list, the shown note or the list's loading changed.
    void notesChanged();
    /// The period, mode, ticks, the visible recordings, the gate or the creating flag changed.
    void newNoteChanged();

private:
    [[nodiscard]] static bool alive(const QPointer<DesktopAiNotesWorkspacePanelState> &self) { return self && self->isOpen(); }
    void syncSelection();
    void fillDefaultTicks();
    void setShown(Preview note);
    /// The count to the sidebar and the list to the workspace.
    void reportList();
    QCoro::Task<> pickCustomRange();
    QCoro::Task<> create();
    QCoro::Task<> remove(Preview note);
    QCoro::Task<> load();
    QCoro::Task<> notifyUsageChanged();

    DesktopCloudRecordingService m_service;
    Dialogs m_dialogs;
    Inputs m_inputs;
    bool m_open = false;
    std::function<bool()> m_gone;
    QStringList m_selected;
    NotePeriod m_period = NotePeriod::Month;
    NoteMode m_mode = NoteMode::Digest;
    std::optional<DayRange> m_customRange;
    bool m_creating = false;
    QList<Preview> m_notes;
    Preview m_shown;
    bool m_loadingNotes = false;
    bool m_loadAgain = false;
    bool m_listRead = false;  // a list came, from a load or from the workspace
    bool m_listFailed = false;
    // Counts the creations and deletions that have ended: a list read before one ended may lack its change.
    quint64 m_changesEnded = 0;
    async::TaskSet m_tasks;
};
