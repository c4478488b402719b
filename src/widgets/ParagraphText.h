#pragma once

#include <QWidget>

namespace theme {
struct TextStyle;
}

// Plain text wrapped to the widget's width with the style's line height, which a label does not keep (a long legal
// text set at the font's own leading reads as a solid block). As tall as its lines; always plain text.
class ParagraphText : public QWidget
{
    Q_OBJECT
public:
    ParagraphText(QString text, const theme::TextStyle &style, QWidget *parent = nullptr);
    ~ParagraphText() override;

    [[nodiscard]] QString text() const { return m_text; }
    /// Left (the default) or centred lines.
    void setAlignment(Qt::Alignment alignment);
    /// The lines as wrapped at a width.
    [[nodiscard]] QStringList lines(int width) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    const theme::TextStyle &m_style;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
