#pragma once

#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QWidget>

class NewNotePanel;
class NoteDocumentPanel;
class NotesListPanel;

// The workspace's "AI 노트" section: the note list, the shown note's document and the new-note panel side by
// side under the section's heading. It draws its state (DesktopAiNotesWorkspacePanelState) and gives it its
// dialogs; the workspace builds it when the section is chosen and hands it new inputs after each of its loads.
class DesktopAiNotesWorkspacePanel : public QWidget
{
    Q_OBJECT
public:
    using Inputs = DesktopAiNotesWorkspacePanelState::Inputs;

    /// Where the section's calls go; tests hold them open.
    struct Seams
    {
        CloudBackend backend = CloudBackend::standard();
        DesktopSuggestionSection::Services suggestions = DesktopSuggestionSection::Services::real();
    };

    explicit DesktopAiNotesWorkspacePanel(Inputs inputs, QWidget *parent = nullptr);
    DesktopAiNotesWorkspacePanel(Inputs inputs, Seams seams, QWidget *parent = nullptr);
    ~DesktopAiNotesWorkspacePanel() override;

    /// The workspace built the section again with fresh values.
    void setInputs(Inputs inputs);
    /// The section left the screen (it is about to go): nothing still running applies or opens anything.
    void close();

    [[nodiscard]] DesktopAiNotesWorkspacePanelState *state() const { return m_state; }
    [[nodiscard]] NotesListPanel *list() const { return m_list; }
    [[nodiscard]] NoteDocumentPanel *document() const { return m_document; }
    [[nodiscard]] NewNotePanel *newNote() const { return m_newNote; }

private:
    void redrawNotes();
    void redrawNewNote();
    void chainTabs();
    [[nodiscard]] DesktopAiNotesWorkspacePanelState::Dialogs dialogs();
    QCoro::Task<bool> confirmDelete(AiNotePreview note);

    DesktopAiNotesWorkspacePanelState *m_state;
    NotesListPanel *m_list;
    NoteDocumentPanel *m_document;
    NewNotePanel *m_newNote;
};
