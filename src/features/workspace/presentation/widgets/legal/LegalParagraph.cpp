/*
 * Shows a title over a body text, both wrapped, on the card that LegalListSection::paintCard
 * draws, so a change to that drawing alters both kinds of card. The labels hold the only copy of
 * the texts, and title() and body() read them back from there.
 */
#include "features/workspace/presentation/widgets/legal/LegalParagraph.h"

#include "features/workspace/presentation/widgets/legal/LegalListSection.h"
#include "theme/LegalStyle.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace lg = theme::legal;

LegalParagraph::LegalParagraph(const QString &title, const QString &body, QWidget *parent)
    : QWidget(parent),
      m_title(new ThemedLabel(title, theme::text::LegalCardTitle, this)),
      m_body(new ThemedLabel(body, theme::text::LegalCardBody, this))
{
    m_title->setWordWrap(true);
    m_body->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(lg::CardPadding, lg::CardPadding, lg::CardPadding, lg::CardPadding);
    column->setSpacing(lg::CardTitleGap);
    column->addWidget(m_title);
    column->addWidget(m_body);
}

QString LegalParagraph::title() const
{
    return m_title->text();
}

QString LegalParagraph::body() const
{
    return m_body->text();
}

void LegalParagraph::paintEvent(QPaintEvent *)
{
    LegalListSection::paintCard(this);
}
