#pragma once

#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"
#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include <QList>

#include <optional>

class EmptyPanelText;
class ItemColumn;
class ListLoadFailure;
class RecordingCard;

// The left column of the AI-notes section, "노트함": one card per note, the shown one dark, each with its bin;
// the loading line while the workspace loads, an empty line without notes, and in their place, when no list could
// be read, the failure with "다시 시도" (retryChosen()). A tap on a card emits selected(), one on a bin
// deleteChosen() (without selecting the card). The cards are one Tab stop (ItemColumn): Up and Down go from note to
// note, Delete asks to delete the note as its bin does.
class NotesListPanel : public Panel
{
    Q_OBJECT
public:
    using Preview = DesktopAiNotesWorkspacePanelState::Preview;

    explicit NotesListPanel(QWidget *parent = nullptr);

    /// failed: no list was read; shown only while there are no notes to list.
    void setValues(bool loading, bool failed, const QList<Preview> &notes, std::optional<int> shown);

    [[nodiscard]] int cardCount() const { return int(m_cards.size()); }
    [[nodiscard]] RecordingCard *card(int index) const { return m_cards.at(index); }
    /// The line shown in place of the list, or empty while the list shows.
    [[nodiscard]] QString emptyLine() const;
    /// Shown in place of the list when it could not be read.
    [[nodiscard]] ListLoadFailure *failure() const { return m_failure; }

signals:
    void selected(int index);
    void deleteChosen(const Preview &note);
    void retryChosen();

private:
    ItemColumn *m_column;
    QList<RecordingCard *> m_cards;
    QList<Preview> m_notes;
    EmptyPanelText *m_empty;
    ListLoadFailure *m_failure;
};
