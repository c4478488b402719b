#pragma once

#include <QFont>
#include <QWidget>

// Plain text broken into lines and drawn one line to a band of a fixed height, the text centred in its band; as
// tall as its lines at the width it is given. What a label cannot do: keep a style's line height (a long text set
// at the font's own leading reads as a solid block) or end a wrapped text with an ellipsis. A subclass says how the
// text breaks into lines; the text is never read as rich text.
class WrappedText : public QWidget
{
    Q_OBJECT
public:
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    /// Left (the default) or centred lines.
    void setAlignment(Qt::Alignment alignment);
    /// The lines as broken at a width.
    [[nodiscard]] virtual QStringList lines(int width) const = 0;
    /// lines(width), broken once per text and width: a layout asks the height for the same widths again and again,
    /// and a long text costs a shaping each time.
    [[nodiscard]] const QStringList &linesAt(int width) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    /// lineHeight: the height of the band each line is drawn in.
    WrappedText(QString text, const QFont &font, const QColor &color, int lineHeight, QWidget *parent);

    [[nodiscard]] const QFont &textFont() const { return m_font; }
    /// The width of the text on one line, measured once per text.
    [[nodiscard]] int naturalWidth() const;
    [[nodiscard]] int lineHeight() const { return m_lineHeight; }
    /// Whether the lines at width are broken already.
    [[nodiscard]] bool hasLinesAt(int width) const;
    /// Keeps lines as the text's lines at width, broken elsewhere (as lines(width) would break them).
    void keepLines(int width, QStringList lines) const;

    void paintEvent(QPaintEvent *event) override;

private:
    struct Broken
    {
        int width = -1;
        QStringList lines;
    };

    QString m_text;
    // The two widths asked last: a layout alternates between a trial width and the one it settles on.
    mutable Broken m_broken[2];
    mutable int m_nextBroken = 0;
    mutable int m_naturalWidth = -1;
    QFont m_font;
    QColor m_color;
    int m_lineHeight;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
