#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"

#include "features/workspace/data/ActionChecklist.h"
#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"
#include "features/workspace/presentation/widgets/detail/SummarySectionCard.h"
#include "theme/DetailStyle.h"
#include "widgets/FocusRing.h"

#include <QPointer>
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

QSize DesktopSummaryView::sizeHint() const
{
    // As a card's: at the width it was last given, else at its least, never at a made-up width (see the cards).
    if (m_cards.isEmpty())
        return {0, 0};
    if (m_laidWidth > 0)
        return {m_laidWidth, heightForWidth(m_laidWidth)};
    return minimumSizeHint();
}

void DesktopSummaryView::resizeEvent(QResizeEvent *event)
{
    m_laidWidth = width();
    QWidget::resizeEvent(event);
}

namespace {

// How much one turn of the event loop lays out: a card's weight is its lines and keywords.
constexpr qsizetype kWeightPerTurn = 300;

qsizetype weightOf(const SummarySection &section)
{
    return 1 + section.lines.size() + section.keywords.size();
}

} // namespace

void DesktopSummaryView::rebuild()
{
    ++m_pass;
    for (SummarySectionCard *card : std::as_const(m_cards)) {
        m_column->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_sections = SummaryGrammar::parseSections(m_blocks);
    addCards();
}

void DesktopSummaryView::addCards()
{
    // A later share's tiles go on from the Tab stop the earlier cards end at (the stop before the view when they
    // hold none): made later, they would come after whatever was made since.
    QList<QWidget *> stops;
    for (auto card = m_cards.crbegin(); card != m_cards.crend() && stops.isEmpty(); ++card)
        if (!(*card)->checkTiles().isEmpty())
            stops << (*card)->checkTiles().last();
    if (stops.isEmpty() && !m_cards.isEmpty())
        for (QWidget *w = m_cards.first()->previousInFocusChain(); w && w != m_cards.first();
             w = w->previousInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && !isAncestorOf(w)) {
                stops << w;
                break;
            }
    qsizetype weight = 0;
    // Each card shown would have the whole column laid out again at once, every card before it with it (a
    // share of a hundred cards in a column of thousands took seconds): the column is laid out once, after them.
    m_column->setEnabled(false);
    while (m_cards.size() < m_sections.size()) {
        const SummarySection &section = m_sections.at(m_cards.size());
        if (weight > 0 && weight + weightOf(section) > kWeightPerTurn) {
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<DesktopSummaryView>(this), pass = m_pass]() {
                    if (self && self->m_pass == pass)
                        self->addCards();
                },
                Qt::QueuedConnection);
            break;
        }
        weight += weightOf(section);
        auto *card = new SummarySectionCard(section, m_checklist.get(), this);
        m_column->addWidget(card);
        if (isVisible()) {
            // Shown at once, not at the layout's next turn (a click may come first), and at the width it will
            // have: shown at its first size, every line would be laid out once more at a width never seen.
            card->resize(width(), card->heightForWidth(width()));
            card->show();
        }
        m_cards << card;
        for (SummaryCheckTile *tile : card->checkTiles())
            stops << tile;
    }
    m_column->setEnabled(true);
    // A view off screen (the summary of a recording chosen while another tab shows) is laid out when it shows, at
    // the width it then has: laid out now, at a width it never shows at, every line was broken twice.
    if (isVisible())
        m_column->activate();
    // Cards made after the view's first ones would come last in Tab's order otherwise.
    focus_ring::chain(stops);
    updateGeometry();
}
