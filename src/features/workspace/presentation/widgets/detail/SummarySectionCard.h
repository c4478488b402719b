#pragma once

#include "features/workspace/domain/SummaryGrammar.h"
#include "widgets/Card.h"

#include <QList>

class ActionChecklist;
class SummaryCheckTile;
class TextChip;

// One section of a recording's summary as a white card: a header row with the section's icon on a tinted square,
// its title and, when it has checkbox lines, the progress badge (done of total, "2/5"); under it the keyword chips
// of a keyword section, or one row per line: headings, groups (a person mark and the name in the section colour),
// check rows, bullets and paragraphs. Texts are plain text. Ticks are read from and given to the checklist.
class SummarySectionCard : public Card
{
    Q_OBJECT
public:
    SummarySectionCard(SummarySection section, ActionChecklist *checklist, QWidget *parent = nullptr);

    [[nodiscard]] const SummarySection &section() const { return m_section; }
    /// The badge's text; empty when the section has no checkbox line (no badge is drawn).
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] const QList<SummaryCheckTile *> &checkTiles() const { return m_tiles; }
    /// Shows the checklist's ticks: every check row and the badge.
    void refresh();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    SummarySection m_section;
    ActionChecklist *m_checklist;
    QList<SummaryCheckTile *> m_tiles;
    int m_laidWidth = 0;
    TextChip *m_badge = nullptr;  // the progress badge, when there are check rows
};
