#pragma once

#include <QFont>
#include <QWidget>

// Plain text wrapped onto at most a number of lines, the last one cut with an ellipsis when the text goes on.
// QLabel cannot end a wrapped text with an ellipsis; server text is never read as rich text here.
class ClampedText : public QWidget
{
    Q_OBJECT
public:
    ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    void setColor(const QColor &color);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QStringList linesFor(int width) const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines;
};
