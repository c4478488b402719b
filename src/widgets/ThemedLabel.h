#pragma once

#include <QLabel>

namespace theme {
struct TextStyle;
enum class Color;
}

// A label in one of the theme's text styles: its font and colour, and plain text always, since what it shows may
// come from the server, a deep link or a file.
class ThemedLabel : public QLabel
{
    Q_OBJECT
public:
    ThemedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent = nullptr);

    /// Another colour for the same style (a line that turns red on an error).
    void setColor(theme::Color role);
};
