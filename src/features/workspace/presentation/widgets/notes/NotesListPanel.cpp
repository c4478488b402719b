/*
 * Keeps one card per note in step with the list handed to setValues() and turns taps and Delete
 * into signals that carry an index or a note. Cards are reused from call to call, added and
 * removed only at the end, so card i shows note i. The list, the failure and the one-line text
 * share the same place, and setValues() picks which of them is visible.
 */
#include "features/workspace/presentation/widgets/notes/NotesListPanel.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/ListLoadFailure.h"
#include "features/workspace/presentation/widgets/recordings/PanelTitle.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "theme/NotesStyle.h"
#include "widgets/ItemColumn.h"

#include <QVBoxLayout>

namespace rs = theme::recordings;

NotesListPanel::NotesListPanel(QWidget *parent)
    : Panel(parent),
      m_column(new ItemColumn(ContentScrollArea::Bar::Thin, rs::CardGap, this)),
      m_empty(new EmptyPanelText(QString(), this)),
      m_failure(new ListLoadFailure(notes_texts::listFailed(), [this]() { emit retryChosen(); }, this))
{
    body()->addWidget(new PanelTitle(notes_texts::notebox(), this));
    body()->addSpacing(rs::PanelTitleGap);
    m_column->setAccessibleName(notes_texts::notebox());
    m_column->setDeleteAction([this](int index) {
        // The note is looked up when Delete is pressed, so it comes from the latest list.
        if (index < m_notes.size())
            emit deleteChosen(m_notes.at(index));
    });
    body()->addWidget(m_column, 1);
    body()->addWidget(m_empty, 1);
    body()->addWidget(m_failure, 1);
    // Starts in the loading state, so that the three widgets sharing the place are not visible
    // together before the first real values arrive.
    setValues(true, false, {}, std::nullopt);
}

void NotesListPanel::setValues(bool loading, bool failed, const QList<Preview> &notes, std::optional<int> shown)
{
    m_notes = notes;
    // Surplus cards leave the list at once but live until the event loop deletes them, which is
    // why their delete handler checks its index against m_notes.
    while (m_cards.size() > notes.size())
        m_cards.takeLast()->deleteLater();
    while (m_cards.size() < notes.size()) {
        auto *card = new RecordingCard(m_column->page());
        const int index = int(m_cards.size());
        card->setDeletable(true);
        card->setSubtitleWraps(true);
        card->deleteButton()->setToolTip(notes_texts::deleteNote());
        m_column->column()->insertWidget(index, card);
        connect(card, &RecordingCard::tapped, this, [this, index]() { emit selected(index); });
        connect(card, &RecordingCard::deleteChosen, this, [this, index]() {
            if (index < m_notes.size())
                emit deleteChosen(m_notes.at(index));
        });
        m_cards.append(card);
    }
    for (int i = 0; i < notes.size(); ++i) {
        RecordingCard *card = m_cards.at(i);
        card->setContent(notes.at(i)->title(), notes.at(i)->subtitle());
        // Runs before setSelected(), while the card still tells whether it was already the shown
        // one; repeated values with the same note therefore leave the current item alone.
        if (shown == i && !card->isSelected())
            m_column->setCurrent(i);
        card->setSelected(shown == i);
    }
    m_column->setItems({m_cards.cbegin(), m_cards.cend()});
    // Exactly one of the three shows: loading hides even a filled list, and failed counts only
    // without notes, so three notes with failed set still show the list.
    const bool listed = !loading && !notes.isEmpty();
    const bool unread = !loading && notes.isEmpty() && failed;
    m_column->setVisible(listed);
    m_failure->setVisible(unread);
    m_empty->setVisible(!listed && !unread);
    m_empty->setText(loading ? notes_texts::listLoading() : notes_texts::noNotes());
}

QString NotesListPanel::emptyLine() const
{
    // isVisibleTo() ignores whether the panel itself is on screen, so the answer also holds before
    // the window is shown.
    return m_empty->isVisibleTo(this) ? m_empty->text() : QString();
}
