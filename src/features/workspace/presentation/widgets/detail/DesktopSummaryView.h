#pragma once

#include "features/workspace/domain/DesktopAiSummaryBlock.h"
#include "features/workspace/domain/SummaryGrammar.h"

#include <QList>
#include <QWidget>

#include <memory>

class ActionChecklist;
class QVBoxLayout;
class SummarySectionCard;

// A recording's summary as a column of section cards, one per section of its blocks, each as wide as the view.
// It parses the blocks when it is handed them, not at every paint. The ticks of its action checklist belong to
// the recording (ActionChecklist): every view of one recording shows and changes the same ticks, and a change of
// blocks for the same recording (a regenerated summary) keeps the ticks of the lines whose text stays. With no
// section it draws nothing and takes no room (the hosting page shows its own empty state).
//
// A long summary is laid out a share of its cards at a time, one share per turn of the event loop, so the window
// answers meanwhile; the first share is there at once.
class DesktopSummaryView : public QWidget
{
    Q_OBJECT
public:
    DesktopSummaryView(const QString &recordingId, const QList<DesktopAiSummaryBlock> &blocks,
                       QWidget *parent = nullptr);
    ~DesktopSummaryView() override;

    [[nodiscard]] const QString &recordingId() const { return m_recordingId; }
    /// Other blocks of the same recording; nothing is rebuilt when they are the same.
    void setBlocks(const QList<DesktopAiSummaryBlock> &blocks);
    [[nodiscard]] const QList<SummarySection> &sections() const { return m_sections; }
    /// The cards made so far (all of them once settled()).
    [[nodiscard]] const QList<SummarySectionCard *> &cards() const { return m_cards; }
    [[nodiscard]] bool settled() const { return m_cards.size() == m_sections.size(); }
    [[nodiscard]] ActionChecklist &checklist() const { return *m_checklist; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void addCards();

    QString m_recordingId;
    std::shared_ptr<ActionChecklist> m_checklist;
    QList<DesktopAiSummaryBlock> m_blocks;
    QList<SummarySection> m_sections;
    QList<SummarySectionCard *> m_cards;
    QVBoxLayout *m_column = nullptr;
    int m_laidWidth = 0;
    int m_pass = 0;  // a newer rebuild drops the older's queued share
};
