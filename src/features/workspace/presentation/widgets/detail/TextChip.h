#pragma once

#include <QWidget>

namespace theme {
enum class Color;
struct TextStyle;
}

// A short text on a rounded tag in one colour: the text in the colour, the tag filled with the colour's tint or
// outlined in a share of it; a text too long for the room it is given ends with an ellipsis. The summary's
// progress badges and keyword chips, the mind map's detail labels and child chips.
class TextChip : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        const theme::TextStyle &text;
        int height;        // 0: the text's line with |paddingV| above and below
        int paddingH;
        int paddingV = 0;
        int radius = -1;   // -1: fully rounded
        double fill = 0;   // the colour's share in the fill (0: none)
        double outline = 0;  // the colour's share in a one-pixel outline (0: none)
        Qt::Alignment align = Qt::AlignHCenter;
    };

    TextChip(const QString &text, theme::Color colour, const Look &look, QWidget *parent = nullptr);

    [[nodiscard]] const QString &text() const { return m_text; }
    void setText(const QString &text);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] int chipHeight() const;

    QString m_text;
    theme::Color m_colour;
    Look m_look;
};
