#include "features/workspace/presentation/widgets/recordings/RecordingList.h"

#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/Retirement.h"

#include <QScrollArea>
#include <QVBoxLayout>

RecordingList::RecordingList(MakeCard makeCard, Subtitle subtitle, int gap, QWidget *parent)
    : QWidget(parent), m_makeCard(std::move(makeCard)), m_subtitle(std::move(subtitle)),
      m_scroll(new ContentScrollArea(ContentScrollArea::Bar::Thin, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // Tab goes to the cards themselves (the area scrolls to the focused one), not to the area around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(gap);
    m_column->addStretch(1);
    m_scroll->setContent(content);   // the panel's own fill shows through
}

void RecordingList::setValues(const QList<DesktopCloudRecording> &recordings, const std::optional<QString> &selectedId,
                              bool deletable)
{
    m_recordings = recordings;
    while (m_cards.size() > recordings.size()) {
        // Later, not now: the update may run inside one of this card's own signals.
        retirement::retire(m_cards.takeLast());
    }
    while (m_cards.size() < recordings.size()) {
        RecordingCard *card = m_makeCard(m_scroll->widget());
        const int index = int(m_cards.size());
        // By index: the card shows whatever recording stands at its place after the latest update.
        connect(card, &RecordingCard::tapped, this, [this, index]() {
            if (index < m_recordings.size())
                emit recordingChosen(m_recordings.at(index));
        });
        connect(card, &RecordingCard::deleteChosen, this, [this, index]() {
            if (index < m_recordings.size())
                emit deleteChosen(m_recordings.at(index));
        });
        m_column->insertWidget(index, card);
        m_cards.append(card);
    }
    for (int i = 0; i < recordings.size(); ++i) {
        const DesktopCloudRecording &recording = recordings.at(i);
        RecordingCard *card = m_cards.at(i);
        card->setContent(recording.displayTitle(), m_subtitle(recording));
        card->setSelected(selectedId && recording.id() == *selectedId);
        card->setDeletable(deletable);
    }
    RecordingCard::breakTitlesAhead(m_cards);
}
