/*
 * Sizes and paints a one-line rounded tag whose text, fill and outline all derive from one colour.
 * The size hint asks for the whole text plus its padding; when the layout gives less, painting
 * elides the text to what is left.
 */
#include "features/workspace/presentation/widgets/detail/TextChip.h"

#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"
#include "theme/DetailStyle.h"

#include <QPainter>

TextChip::TextChip(const QString &text, theme::Color colour, const Look &look, QWidget *parent)
    : QWidget(parent), m_text(text), m_colour(colour), m_look(look)
{
    setFixedHeight(chipHeight());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void TextChip::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The hinted width follows the text, so the parent layout has to ask again; the height stays
    // as the constructor fixed it.
    updateGeometry();
    update();
}

int TextChip::chipHeight() const
{
    return m_look.height > 0 ? m_look.height : m_look.text.lineHeightPx() + 2 * m_look.paddingV;
}

QSize TextChip::sizeHint() const
{
    // Matches the room paintEvent leaves: an advance of 40.2 needs 42, and with 10 px padding the
    // hint is 62, so nothing is cut at that width.
    return {TextBlockLayout::lineWidth(m_look.text.font(), m_text) + 2 * m_look.paddingH, chipHeight()};
}

QSize TextChip::minimumSizeHint() const
{
    return {2 * m_look.paddingH, chipHeight()};
}

void TextChip::paintEvent(QPaintEvent *)
{
    // the tag (|radius| corners, or fully round) filled with the colour at |fill| and/or outlined at |outline|;
    // the text in the colour between |paddingH| on each side, elided to fit
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the one-pixel outline covers whole pixels and is not
    // clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_look.radius < 0 ? box.height() / 2 : m_look.radius;
    p.setPen(m_look.outline > 0 ? QPen(theme::detail::tinted(m_colour, m_look.outline), 1) : QPen(Qt::NoPen));
    p.setBrush(m_look.fill > 0 ? QBrush(theme::detail::tinted(m_colour, m_look.fill)) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, radius, radius);
    // Set before fontMetrics() is read below, so the text is elided in the font it is drawn with.
    p.setFont(m_look.text.font());
    p.setPen(theme::color(m_colour));
    const QRect inside = rect().adjusted(m_look.paddingH, 0, -m_look.paddingH, 0);
    p.drawText(inside, m_look.align | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(m_text, Qt::ElideRight, inside.width()));
}
