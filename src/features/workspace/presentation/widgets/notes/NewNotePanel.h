#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/presentation/state/NoteOptions.h"
#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopButton;
class EligibleRecordingCard;
class ElidedLabel;
class EmptyPanelText;
class ContentScrollArea;
class QVBoxLayout;
class SegmentedOptions;
class ThemedLabel;

// The right column of the AI-notes section: the period and the mode of a new note, the AI recordings of the
// period with their ticks, the closed gate's reason and the create button. It keeps nothing between redraws:
// the section hands it its values and hears its choices.
class NewNotePanel : public Panel
{
    Q_OBJECT
public:
    struct Values
    {
        QList<DesktopCloudRecording> visible;
        QStringList selectedIds;
        NotePeriod period = NotePeriod::Month;
        QString periodLabel;
        NoteMode mode = NoteMode::Digest;
        bool creating = false;
        bool mayCreate = true;
        std::optional<QString> blockReason;
    };

    explicit NewNotePanel(QWidget *parent = nullptr);

    void setValues(const Values &values);

    [[nodiscard]] SegmentedOptions *periods() const { return m_periods; }
    [[nodiscard]] SegmentedOptions *modes() const { return m_modes; }
    [[nodiscard]] const QList<EligibleRecordingCard *> &cards() const { return m_cards; }
    [[nodiscard]] DesktopButton *createButton() const { return m_create; }
    [[nodiscard]] QWidget *blockBox() const { return m_block; }
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] QString periodLine() const;

signals:
    void periodChosen(NotePeriod period);
    void modeChosen(NoteMode mode);
    void toggled(const QString &recordingId);
    void createChosen();

private:
    ElidedLabel *m_periodLine;
    SegmentedOptions *m_periods;
    SegmentedOptions *m_modes;
    ThemedLabel *m_count;
    ContentScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QList<EligibleRecordingCard *> m_cards;
    EmptyPanelText *m_none;
    QWidget *m_block;
    ThemedLabel *m_blockText;
    DesktopButton *m_create;
};
