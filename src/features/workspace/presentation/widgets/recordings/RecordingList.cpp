#include "features/workspace/presentation/widgets/recordings/RecordingList.h"

#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "widgets/Retirement.h"

#include <QVBoxLayout>

RecordingList::RecordingList(MakeCard makeCard, Subtitle subtitle, int gap, QWidget *parent)
    : ItemColumn(ContentScrollArea::Bar::Thin, gap, parent), m_makeCard(std::move(makeCard)),
      m_subtitle(std::move(subtitle))
{
    setDeleteAction([this](int index) {
        if (m_deletable && index < m_recordings.size())
            emit deleteChosen(m_recordings.at(index));
    });
}

void RecordingList::setValues(const QList<DesktopCloudRecording> &recordings, const std::optional<QString> &selectedId,
                              bool deletable)
{
    m_recordings = recordings;
    m_deletable = deletable;
    while (m_cards.size() > recordings.size()) {
        // Later, not now: the update may run inside one of this card's own signals.
        retirement::retire(m_cards.takeLast());
    }
    while (m_cards.size() < recordings.size()) {
        RecordingCard *card = m_makeCard(page());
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
        column()->insertWidget(index, card);
        m_cards.append(card);
    }
    for (int i = 0; i < recordings.size(); ++i) {
        const DesktopCloudRecording &recording = recordings.at(i);
        RecordingCard *card = m_cards.at(i);
        card->setContent(recording.displayTitle(), m_subtitle(recording));
        const bool selected = selectedId && recording.id() == *selectedId;
        // A newly chosen recording is where Tab comes back to; a refresh leaves the one the keys moved to.
        if (selected && !card->isSelected())
            setCurrent(i);
        card->setSelected(selected);
        card->setDeletable(deletable);
    }
    RecordingCard::breakTitlesAhead(m_cards);
    setItems({m_cards.cbegin(), m_cards.cend()});
}
