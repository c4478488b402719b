#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <memory>

class QPainter;
class QTextLayout;

// One plain text wrapped at a width in one font, each line drawn in a band of a fixed height, laid out once per
// width and kept: the summary's rows are measured several times per pass and painted often, and a long text
// would be shaped again each time otherwise. A word longer than a line breaks where it must.
class TextBlockLayout
{
public:
    TextBlockLayout(QString text, const QFont &font, int lineHeight);
    ~TextBlockLayout();
    TextBlockLayout(TextBlockLayout &&) noexcept;
    TextBlockLayout &operator=(TextBlockLayout &&) noexcept;

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] const QFont &font() const { return m_font; }
    void setFont(const QFont &font);

    /// The whole pixels a text needs on one line in the font: its advance rounded up, so eliding it to exactly
    /// that width never cuts it (the advance is fractional; a width from the whole-pixel advance can be short).
    [[nodiscard]] static int lineWidth(const QFont &font, const QString &text);

    /// The width it was last laid out at; 0 before the first time.
    [[nodiscard]] int laidWidth() const { return std::max(0, m_width); }

    /// The height of its lines at the width.
    [[nodiscard]] int heightFor(int width) const;
    /// Draws the lines at topLeft in the painter's pen, laid out at width; lines outside clip (when valid) are
    /// skipped.
    void draw(QPainter &p, QPointF topLeft, int width, const QRectF &clip = QRectF()) const;

private:
    void layoutFor(int width) const;

    QString m_text;
    QFont m_font;
    int m_lineHeight;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_width = -1;
    mutable int m_lines = 0;
    // The line counts at the two widths asked for before the current one: layouts often ask at one width, then
    // another, then the first again, and each new width shapes the text anew.
    mutable std::pair<int, int> m_earlier[2] = {{-1, 0}, {-1, 0}};
};
