#include "widgets/ThemedLabel.h"

#include "theme/Tokens.h"

ThemedLabel::ThemedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // Its own role, not one taken from where it stands: inside a button a label would paint with the palette's
    // ButtonText (white in the app's palette) and never with the colour set here.
    setForegroundRole(QPalette::WindowText);
    setFont(style.font());
    setColor(style.color);
}

void ThemedLabel::setColor(theme::Color role)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme::color(role));
    setPalette(palette);
}
