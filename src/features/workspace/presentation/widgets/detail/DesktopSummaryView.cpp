#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"

#include "features/workspace/data/ActionChecklist.h"
#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"
#include "features/workspace/presentation/widgets/detail/SummarySectionCard.h"
#include "theme/DetailStyle.h"
#include "widgets/FocusRing.h"

#include <QVBoxLayout>

DesktopSummaryView::DesktopSummaryView(const QString &recordingId, const QList<DesktopAiSummaryBlock> &blocks,
                                       QWidget *parent)
    : QWidget(parent), m_recordingId(recordingId), m_checklist(ActionChecklist::of(recordingId))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(theme::summary::CardGap);
    connect(m_checklist.get(), &ActionChecklist::changed, this, [this]() {
        for (SummarySectionCard *card : std::as_const(m_cards))
            card->refresh();
    });
    m_blocks = blocks;
    rebuild();
}

DesktopSummaryView::~DesktopSummaryView() = default;

void DesktopSummaryView::setBlocks(const QList<DesktopAiSummaryBlock> &blocks)
{
    if (blocks == m_blocks)
        return;
    m_blocks = blocks;
    rebuild();
}

void DesktopSummaryView::rebuild()
{
    for (SummarySectionCard *card : std::as_const(m_cards)) {
        m_column->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_sections = SummaryGrammar::parseSections(m_blocks);
    QList<QWidget *> stops;
    for (const SummarySection &section : std::as_const(m_sections)) {
        auto *card = new SummarySectionCard(section, m_checklist.get(), this);
        m_column->addWidget(card);
        card->show();  // at once, not at the layout's next turn: a click may come before it
        m_cards << card;
        for (SummaryCheckTile *tile : card->checkTiles())
            stops << tile;
    }
    // Cards made after the view's first ones would come last in Tab's order otherwise.
    focus_ring::chain(stops);
    updateGeometry();
}
