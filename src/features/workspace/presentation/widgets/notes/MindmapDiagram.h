#pragma once

#include "features/workspace/domain/DesktopAiNoteMindmap.h"

#include <QList>
#include <QWidget>

namespace theme::notes {
struct MindmapForm;
}

// A mind map drawn from its structure on a light panel: the centre on a dark pill, a short connector, and the
// first branches as cards (their title and first items, each cut at its line limit with an ellipsis), centred
// and wrapped onto as many rows as the width needs. The form sets how much is shown: the document's compact
// one or the enlarged note's large one. Without branches only the pill and the connector are drawn.
class MindmapDiagram : public QWidget
{
    Q_OBJECT
public:
    MindmapDiagram(const DesktopAiNoteMindmap &mindmap, const theme::notes::MindmapForm &form, QWidget *parent = nullptr);

    [[nodiscard]] int branchCards() const { return int(m_cards.size()); }
    /// The item lines of card `index` as drawn ("• " and the item).
    [[nodiscard]] QStringList itemsOf(int index) const;
    [[nodiscard]] QString titleOf(int index) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// Places the children for width (when place is set) and gives the height they take.
    int arrange(int width, bool place) const;

    const theme::notes::MindmapForm &m_form;
    QWidget *m_center;
    QList<QWidget *> m_cards;
    QList<QStringList> m_items;
    QStringList m_titles;
};
