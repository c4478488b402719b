#include "features/workspace/suggestions/ClampedText.h"

#include <QFontMetrics>
#include <QTextLayout>

ClampedText::ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : WrappedText(text, font, color, QFontMetrics(font).lineSpacing(), parent), m_maxLines(qMax(1, maxLines))
{ }

QStringList ClampedText::lines(int width) const
{
    QStringList lines;
    if (text().isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(textFont());
    QString flat = text();
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, textFont());
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis when it does not fit.
            lines << metrics.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize ClampedText::sizeHint() const
{
    const int width = qMin(naturalWidth(), 360);
    return {width, heightForWidth(qMax(width, 1))};
}

QSize ClampedText::minimumSizeHint() const
{
    return {0, text().isEmpty() ? 0 : lineHeight()};
}
