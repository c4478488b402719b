/*
 * Wraps one text at a given width and serves its height and its painting from the kept result.
 * Both rely on layoutFor, which shapes the text only when the width differs from the last one; a
 * new font discards every measurement, so the next request starts over.
 */
#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <QTextLayout>

TextBlockLayout::TextBlockLayout(QString text, const QFont &font, int lineHeight)
    : m_text(std::move(text)), m_font(font), m_lineHeight(lineHeight)
{
}

// Defaulted here because the header only forward-declares QTextLayout, and unique_ptr needs the
// complete type to delete it.
TextBlockLayout::~TextBlockLayout() = default;
TextBlockLayout::TextBlockLayout(TextBlockLayout &&) noexcept = default;
TextBlockLayout &TextBlockLayout::operator=(TextBlockLayout &&) noexcept = default;

int TextBlockLayout::lineWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}

void TextBlockLayout::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_width = -1;
    m_earlier[0] = m_earlier[1] = {-1, 0};
}

int TextBlockLayout::heightFor(int width) const
{
    width = std::max(1, width);
    // A remembered count leaves the kept layout alone: asked for 300, 280, then 300 again, the
    // last call shapes nothing and m_width stays 280.
    for (const auto &[earlierWidth, lines] : m_earlier)
        if (earlierWidth == width && width != m_width)
            return lines * m_lineHeight;
    layoutFor(width);
    return m_lines * m_lineHeight;
}

void TextBlockLayout::layoutFor(int width) const
{
    width = std::max(1, width);
    if (width == m_width && m_layout)
        return;
    if (m_width > 0) {
        m_earlier[1] = m_earlier[0];
        m_earlier[0] = {m_width, m_lines};
    }
    m_layout = std::make_unique<QTextLayout>(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    int count = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        // Centres the line in its band: with a 24 px band and an 18 px line, the second line
        // starts at 24 + 3 = 27.
        line.setPosition(QPointF(0, count * m_lineHeight + (m_lineHeight - line.height()) / 2));
        ++count;
    }
    m_layout->endLayout();
    m_lines = std::max(1, count);
    m_width = width;
}

void TextBlockLayout::draw(QPainter &p, QPointF topLeft, int width, const QRectF &clip) const
{
    layoutFor(width);
    m_layout->draw(&p, topLeft, {}, clip);
}
