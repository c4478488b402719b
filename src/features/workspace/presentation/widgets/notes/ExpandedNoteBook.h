#pragma once

#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"
#include "widgets/Card.h"

#include <QImage>

#include <optional>

class MindmapDiagram;
class MindmapImageFull;
class QAbstractButton;

// The enlarged note, two pages side by side under a header with the note's title and a close button: on the left
// the note's document (its blocks without the mind map, with their own to-do ticks), on the right its mind map:
// the picture in a zoomable card, else the large diagram. It shows the note it was opened with.
class ExpandedNoteBook : public Card
{
    Q_OBJECT
public:
    ExpandedNoteBook(DesktopAiNotesWorkspacePanelState::Preview note, std::optional<QImage> picture,
                     DesktopSuggestionSection::Services suggestions, QWidget *parent = nullptr);

    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    [[nodiscard]] QWidget *documentPage() const { return m_documentPage; }
    [[nodiscard]] QWidget *mindmapPage() const { return m_mindmapPage; }
    /// The large diagram of a note without a picture; null otherwise.
    [[nodiscard]] MindmapDiagram *diagram() const { return m_diagram; }
    /// The zoomable picture; null for a note without one (or whose picture does not decode).
    [[nodiscard]] MindmapImageFull *picture() const { return m_picture; }

private:
    DesktopAiNotesWorkspacePanelState::Preview m_note;
    QAbstractButton *m_close;
    QWidget *m_documentPage;
    QWidget *m_mindmapPage;
    MindmapDiagram *m_diagram = nullptr;
    MindmapImageFull *m_picture = nullptr;
};
