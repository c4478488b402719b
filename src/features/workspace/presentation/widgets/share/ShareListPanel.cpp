#include "features/workspace/presentation/widgets/share/ShareListPanel.h"

#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/ListLoadFailure.h"
#include "features/workspace/presentation/widgets/recordings/PanelTitle.h"
#include "features/workspace/presentation/widgets/share/ShareLinkCard.h"
#include "features/workspace/presentation/widgets/share/ShareTexts.h"
#include "theme/ShareStyle.h"
#include "widgets/ItemColumn.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace rs = theme::recordings;

ShareListPanel::ShareListPanel(QWidget *parent)
    : Panel(parent),
      m_stack(new QStackedWidget(this)),
      m_placeholder(new EmptyPanelText(share_texts::listLoading(), m_stack)),
      m_failure(new ListLoadFailure(share_texts::listFailed(), [this]() { emit retryChosen(); }, m_stack)),
      m_column(new ItemColumn(ContentScrollArea::Bar::Thin, rs::CardGap, m_stack))
{
    body()->addWidget(new PanelTitle(share_texts::listTitle(), this));
    body()->addSpacing(rs::PanelTitleGap);
    m_column->setAccessibleName(share_texts::listTitle());
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_failure);
    m_stack->addWidget(m_column);
    body()->addWidget(m_stack, 1);
    showPlaceholderOrCards();
}

bool ShareListPanel::setRows(const QList<Row> &rows)
{
    QWidget *content = m_column->page();
    const bool made = m_cards.size() < rows.size();
    while (m_cards.size() < rows.size()) {
        auto *card = new ShareLinkCard(content);
        connect(card, &ShareLinkCard::tapped, this, [this, card]() { emit linkChosen(card->linkId()); });
        m_column->column()->insertWidget(int(m_cards.size()), card);
        m_cards.append(card);
    }
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        ShareLinkCard *card = m_cards.at(i);
        if (i < rows.size()) {
            const Row &row = rows.at(i);
            card->setContent(row.id, row.title, row.line);
            card->show();
        } else {
            // Kept for the next list rather than deleted: a card may be the one whose event is running.
            card->hide();
        }
    }
    m_rowCount = rows.size();
    m_column->setItems({m_cards.cbegin(), m_cards.cbegin() + m_rowCount});
    showPlaceholderOrCards();
    return made;
}

void ShareListPanel::setShownId(const std::optional<QString> &linkId)
{
    for (qsizetype i = 0; i < m_rowCount; ++i) {
        const bool shown = linkId && m_cards.at(i)->linkId() == *linkId;
        if (shown && !m_cards.at(i)->isShown())
            m_column->setCurrent(int(i));
        m_cards.at(i)->setShown(shown);
    }
}

ContentScrollArea *ShareListPanel::scrollArea() const
{
    return m_column->scrollArea();
}

void ShareListPanel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    showPlaceholderOrCards();
}

void ShareListPanel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    showPlaceholderOrCards();
}

bool ShareListPanel::showsFailure() const
{
    return m_stack->currentWidget() == m_failure;
}

ShareLinkCard *ShareListPanel::shownCard() const
{
    for (qsizetype i = 0; i < m_rowCount; ++i)
        if (m_cards.at(i)->isShown())
            return m_cards.at(i);
    return m_rowCount > 0 ? m_cards.constFirst() : nullptr;
}

QString ShareListPanel::placeholderText() const
{
    return m_stack->currentWidget() == m_placeholder ? m_placeholder->text() : QString();
}

void ShareListPanel::showPlaceholderOrCards()
{
    // The loading text stands only before the first list: a reload keeps the cards in view.
    if (m_rowCount > 0) {
        m_stack->setCurrentWidget(m_column);
        return;
    }
    // A retry keeps the failure in view until a list comes.
    if (m_failed) {
        m_stack->setCurrentWidget(m_failure);
        return;
    }
    m_placeholder->setText(m_loading ? share_texts::listLoading() : share_texts::listEmpty());
    m_stack->setCurrentWidget(m_placeholder);
}
