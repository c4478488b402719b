#include "widgets/ThemedLabel.h"

#include "theme/Tokens.h"

ThemedLabel::ThemedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(style.font());
    setColor(style.color);
}

void ThemedLabel::setColor(theme::Color role)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme::color(role));
    setPalette(palette);
}
