/*
 * Shows wrapped text on a limited number of lines, at least one, by overriding how lines are made
 * and which sizes are asked for.
 */
#include "features/workspace/suggestions/ClampedText.h"

#include "widgets/TextClamp.h"

#include <QFontMetrics>

ClampedText::ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : WrappedText(text, font, color, QFontMetrics(font).lineSpacing(), parent), m_maxLines(qMax(1, maxLines))
{ }

QStringList ClampedText::lines(int width) const
{
    return text_clamp::lines(text(), textFont(), width, m_maxLines);
}

QSize ClampedText::sizeHint() const
{
    // Text wider than 360 pixels asks for more height instead of more width.
    const int width = qMin(naturalWidth(), 360);
    return {width, heightForWidth(qMax(width, 1))};
}

QSize ClampedText::minimumSizeHint() const
{
    return {0, text().isEmpty() ? 0 : lineHeight()};
}
