/*
 * Joins the three columns of the section to one state object. What the user does in the list, the
 * document or the new-note column goes as a signal straight into the state; the state answers with
 * notesChanged or newNoteChanged, and the matching redraw pushes its current values into the
 * columns. The columns never talk to one another. The state opens no dialog by itself: it calls
 * back through the functions that dialogs() gives it.
 */
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"

#include "core/DisplayText.h"
#include "features/workspace/presentation/widgets/notes/NewNotePanel.h"
#include "features/workspace/presentation/widgets/notes/NoteDocumentPanel.h"
#include "features/workspace/presentation/widgets/notes/NotesListPanel.h"
#include "features/workspace/presentation/widgets/notes/NoteMessageDialog.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/notes/RecordingCalendarDialog.h"
#include "features/workspace/presentation/widgets/recordings/SectionPage.h"
#include "theme/NotesStyle.h"
#include "widgets/DialogCard.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"

#include <QHBoxLayout>
#include <QPointer>

namespace sn = theme::notes;

DesktopAiNotesWorkspacePanel::DesktopAiNotesWorkspacePanel(Inputs inputs, QWidget *parent)
    : DesktopAiNotesWorkspacePanel(std::move(inputs), Seams{}, parent)
{
}

// dialogs() runs while m_state is being built, before any column exists, so it may only capture
// this and must not read the members.
DesktopAiNotesWorkspacePanel::DesktopAiNotesWorkspacePanel(Inputs inputs, Seams seams, QWidget *parent)
    : QWidget(parent),
      m_state(new DesktopAiNotesWorkspacePanelState(DesktopCloudRecordingService(seams.backend), dialogs(), this)),
      m_list(new NotesListPanel(this)),
      m_document(new NoteDocumentPanel(seams.suggestions, this)),
      m_newNote(new NewNotePanel(this))
{
    QHBoxLayout *row = SectionPage::lay(this, notes_texts::heading(), notes_texts::headingLine());
    m_list->setFixedWidth(sn::ListWidth);
    m_newNote->setFixedWidth(sn::NewNoteWidth);
    row->addWidget(m_list);
    // Only the document has a stretch; the columns beside it keep their fixed widths, so extra
    // width goes to the note.
    row->addWidget(m_document, 1);
    row->addWidget(m_newNote);

    // Connected before open() below, so that a change signalled while it runs already reaches the
    // columns.
    connect(m_state, &DesktopAiNotesWorkspacePanelState::notesChanged, this, &DesktopAiNotesWorkspacePanel::redrawNotes);
    connect(m_state, &DesktopAiNotesWorkspacePanelState::newNoteChanged, this, &DesktopAiNotesWorkspacePanel::redrawNewNote);
    connect(m_list, &NotesListPanel::selected, m_state, &DesktopAiNotesWorkspacePanelState::showNote);
    connect(m_list, &NotesListPanel::deleteChosen, m_state, &DesktopAiNotesWorkspacePanelState::deleteNote);
    connect(m_list, &NotesListPanel::retryChosen, m_state, &DesktopAiNotesWorkspacePanelState::loadStoredNotes);
    connect(m_newNote, &NewNotePanel::periodChosen, m_state, &DesktopAiNotesWorkspacePanelState::choosePeriod);
    connect(m_newNote, &NewNotePanel::modeChosen, m_state, &DesktopAiNotesWorkspacePanelState::chooseMode);
    connect(m_newNote, &NewNotePanel::toggled, m_state, &DesktopAiNotesWorkspacePanelState::toggle);
    connect(m_newNote, &NewNotePanel::createChosen, m_state, &DesktopAiNotesWorkspacePanelState::createNote);
    connect(m_document, &NoteDocumentPanel::regenerateChosen, m_state, &DesktopAiNotesWorkspacePanelState::fillFrom);
    // A section retired (its switch away still running) is gone at once: nothing that resumes applies anything.
    m_state->setGoneCheck([self = QPointer<QWidget>(this)]() { return retirement::isGone(self); });
    // Has to come before the next line, which moves inputs away and would leave no callback to
    // read.
    m_document->setOnShare(inputs.onShare);
    m_state->open(std::move(inputs));
    // Both halves are drawn once by hand, so the first picture does not depend on open() having
    // signalled a change.
    redrawNotes();
    redrawNewNote();
}

DesktopAiNotesWorkspacePanel::~DesktopAiNotesWorkspacePanel()
{
    // The state is a child, deleted only by the base class's destructor after this body, so it can
    // still be told to stop here. The owner may have called close() before, so the state can get
    // the call twice.
    close();
}

void DesktopAiNotesWorkspacePanel::setInputs(Inputs inputs)
{
    // Read before the move below, as in the constructor. Nothing is redrawn here: the columns
    // follow when the state signals a change.
    m_document->setOnShare(inputs.onShare);
    m_state->setInputs(std::move(inputs));
}

void DesktopAiNotesWorkspacePanel::close()
{
    m_state->close();
}

void DesktopAiNotesWorkspacePanel::redrawNotes()
{
    m_list->setValues(m_state->inputs().loading, m_state->listFailed(), m_state->notes(), m_state->shownIndex());
    m_document->setNote(m_state->shownNote());
    // Comes after the new values are set, since setting them can make or drop cards that the Tab
    // order has to cover.
    chainTabs();
}

void DesktopAiNotesWorkspacePanel::chainTabs()
{
    // Cards and blocks are made as notes and recordings come, after the columns' own controls: Tab follows the
    // screen, from the list through the document to the new note, not the order they were made in.
    focus_ring::chain(focus_ring::tabStops(this));
}

void DesktopAiNotesWorkspacePanel::redrawNewNote()
{
    // The column gets the whole set of values each time, never a single change. The fields must
    // stay in the order in which the struct declares them, or the initialiser does not compile.
    m_newNote->setValues({.visible = m_state->visibleRecordings(),
                          .selectedIds = m_state->selectedIds(),
                          .period = m_state->period(),
                          .periodLabel = m_state->periodRangeLabel(),
                          .mode = m_state->mode(),
                          .creating = m_state->isCreating(),
                          .mayCreate = m_state->canCreateNote(),
                          .blockReason = m_state->createBlockReason()});
    chainTabs();
}

DesktopAiNotesWorkspacePanelState::Dialogs DesktopAiNotesWorkspacePanel::dialogs()
{
    // The functions hold a bare this, so they must not be called once the panel is destroyed.
    DesktopAiNotesWorkspacePanelState::Dialogs d;
    d.pickRange = [this](QHash<QDate, int> days, std::optional<DayRange> initial) {
        return showRecordingCalendarDialog(this, std::move(days), initial);
    };
    d.confirmDelete = [this](AiNotePreview note) { return confirmDelete(std::move(note)); };
    d.showCreateFailed = [this](QString body) { return showNoteMessageDialog(this, notes_texts::createFailedTitle(), std::move(body)); };
    d.showDeleteFailed = [this]() { return showNoteMessageDialog(this, notes_texts::deleteFailedTitle(), notes_texts::tryLater()); };
    return d;
}

// The note is taken by value: it then lives in the coroutine's own frame and outlasts the wait for
// an answer, which a reference to the caller's note might not.
QCoro::Task<bool> DesktopAiNotesWorkspacePanel::confirmDelete(AiNotePreview note)
{
    OverlayHost *overlay = OverlayHost::of(this);
    // With nowhere to ask, the answer is no, and the note stays.
    if (!overlay)
        co_return false;
    // A title of any length takes at most two lines: the warning under it stays in view.
    auto *confirm = new DialogCard(notes_texts::deleteQuestion(), DialogCard::clamped(DisplayText::forCard(note.title()), 2)
                                                                      + QStringLiteral("\n\n") + notes_texts::deleteWarning());
    confirm->addButton(notes_texts::cancel(), DialogCard::ButtonKind::Text, false);
    confirm->addButton(notes_texts::remove(), DialogCard::ButtonKind::Filled, true);
    const std::optional<bool> answer = co_await overlay->ask<bool>(confirm, this);
    // An empty answer, one that came from neither button, counts as cancel: only the remove button
    // gives true.
    co_return answer.value_or(false);
}
