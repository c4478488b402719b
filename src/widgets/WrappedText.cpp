/*
 * Serves layout and painting from the same kept line breaks: the height is the line count times
 * the band height, and paintEvent draws those lines. A width not kept is broken by the subclass's
 * lines(). A new text drops the kept lines and the measured width, while colour and alignment only
 * repaint.
 */
#include "widgets/WrappedText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

WrappedText::WrappedText(QString text, const QFont &font, const QColor &color, int lineHeight, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_font(font), m_color(color), m_lineHeight(lineHeight)
{
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_broken[0] = m_broken[1] = Broken();
    m_naturalWidth = -1;
    setAccessibleName(text);
    // The height depends on the text, so the layout has to ask again; update() alone would repaint
    // at the old height.
    updateGeometry();
    update();
}

void WrappedText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void WrappedText::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped, since paintEvent centres each line in its band itself.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

const QStringList &WrappedText::linesAt(int width) const
{
    for (const Broken &broken : m_broken)
        if (broken.width == width)
            return broken.lines;
    // The slots fill in turn: widths 300, 200 and 250 leave 250 and 200. A later fill can
    // overwrite the list a caller still holds by reference.
    Broken &slot = m_broken[m_nextBroken];
    m_nextBroken = 1 - m_nextBroken;
    slot.width = width;
    slot.lines = lines(width);
    return slot.lines;
}

bool WrappedText::hasLinesAt(int width) const
{
    return std::any_of(std::begin(m_broken), std::end(m_broken), [width](const Broken &b) { return b.width == width; });
}

void WrappedText::keepLines(int width, QStringList lines) const
{
    if (hasLinesAt(width))
        return;
    Broken &slot = m_broken[m_nextBroken];
    m_nextBroken = 1 - m_nextBroken;
    slot.width = width;
    slot.lines = std::move(lines);
}

int WrappedText::naturalWidth() const
{
    // Negative means not measured yet, so an empty text's 0 is kept as a result.
    if (m_naturalWidth < 0)
        m_naturalWidth = QFontMetrics(m_font).horizontalAdvance(m_text);
    return m_naturalWidth;
}

int WrappedText::heightForWidth(int width) const
{
    return int(linesAt(width).size()) * m_lineHeight;
}

void WrappedText::paintEvent(QPaintEvent *)
{
    // each line in a band of m_lineHeight, the text centred in its band
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    int top = 0;
    for (const QString &line : linesAt(width())) {
        p.drawText(QRect(0, top, width(), m_lineHeight), m_alignment | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += m_lineHeight;
    }
}
