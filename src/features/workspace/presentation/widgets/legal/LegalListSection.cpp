/*
 * Shows a bold title over one wrapped label for each line, in a padded column, and provides the
 * card drawing that LegalParagraph also uses. The lines are kept for lines(), while title() reads
 * its label.
 */
#include "features/workspace/presentation/widgets/legal/LegalListSection.h"

#include "theme/LegalStyle.h"
#include "widgets/ThemedLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace lg = theme::legal;

LegalListSection::LegalListSection(const QString &title, const QStringList &lines, QWidget *parent)
    : QWidget(parent), m_title(new ThemedLabel(title, theme::text::LegalCardTitle, this)), m_lines(lines)
{
    m_title->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(lg::CardPadding, lg::CardPadding, lg::CardPadding, lg::CardPadding);
    column->setSpacing(lg::LineGap);
    column->addWidget(m_title);
    // The layout already adds LineGap between the title and the first line, so only the difference
    // is added: with gaps of 10 and 4, the spacer is 6.
    column->addSpacing(lg::CardTitleGap - lg::LineGap);
    for (const QString &line : lines) {
        auto *label = new ThemedLabel(line, theme::text::LegalCardBody, this);
        label->setWordWrap(true);
        column->addWidget(label);
    }
}

QString LegalListSection::title() const
{
    return m_title->text();
}

// Opens its own painter on the card, so call it only from that card's paintEvent.
void LegalListSection::paintCard(QWidget *card)
{
    // SurfaceBg card inside a 1 px Stroke line, CardRadius corners
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), lg::CardRadius, lg::CardRadius);
}

void LegalListSection::paintEvent(QPaintEvent *)
{
    paintCard(this);
}
