#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "widgets/ItemColumn.h"

#include <QList>

#include <functional>
#include <optional>

class RecordingCard;

// A scrolling column of recording cards, shared by the recent list and the chosen day's list. The cards are kept
// and handed new contents, so a refresh keeps the scroll position; only the count of cards changes. It is one Tab
// stop (ItemColumn): Up and Down go from card to card, Delete asks to delete the card's recording as its bin does.
class RecordingList : public ItemColumn
{
    Q_OBJECT
public:
    using MakeCard = std::function<RecordingCard *(QWidget *parent)>;
    using Subtitle = std::function<QString(const DesktopCloudRecording &)>;

    RecordingList(MakeCard makeCard, Subtitle subtitle, int gap, QWidget *parent = nullptr);

    void setValues(const QList<DesktopCloudRecording> &recordings, const std::optional<QString> &selectedId,
                   bool deletable);

    [[nodiscard]] int cardCount() const { return int(m_cards.size()); }
    [[nodiscard]] RecordingCard *card(int index) const { return m_cards.at(index); }

signals:
    void recordingChosen(const DesktopCloudRecording &recording);
    void deleteChosen(const DesktopCloudRecording &recording);

private:
    MakeCard m_makeCard;
    Subtitle m_subtitle;
    QList<RecordingCard *> m_cards;
    QList<DesktopCloudRecording> m_recordings;
    bool m_deletable = false;
};
