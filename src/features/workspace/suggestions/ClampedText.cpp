#include "features/workspace/suggestions/ClampedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

ClampedText::ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color), m_maxLines(qMax(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void ClampedText::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ClampedText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QStringList ClampedText::linesFor(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(m_font);
    QString flat = m_text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, m_font);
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

int ClampedText::heightForWidth(int width) const
{
    return int(linesFor(width).size()) * QFontMetrics(m_font).lineSpacing();
}

QSize ClampedText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    const int width = qMin(metrics.horizontalAdvance(m_text), 360);
    return {width, heightForWidth(qMax(width, 1))};
}

QSize ClampedText::minimumSizeHint() const
{
    return {0, m_text.isEmpty() ? 0 : QFontMetrics(m_font).lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    // up to m_maxLines wrapped lines, the last elided
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    const QFontMetrics metrics(m_font);
    int y = 0;
    for (const QString &line : linesFor(width())) {
        p.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}
