#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "widgets/ContentScrollArea.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class RecordingCard;

// A scrolling column of recording cards, shared by the recent list and the chosen day's list. The cards are kept
// and handed new contents, so a refresh keeps the scroll position; only the count of cards changes.
class RecordingList : public QWidget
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
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }

signals:
    void recordingChosen(const DesktopCloudRecording &recording);
    void deleteChosen(const DesktopCloudRecording &recording);

private:
    MakeCard m_makeCard;
    Subtitle m_subtitle;
    ContentScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QList<RecordingCard *> m_cards;
    QList<DesktopCloudRecording> m_recordings;
};
