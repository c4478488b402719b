#pragma once

#include <QFont>
#include <QStringList>

// Breaking a text into the lines it takes at a width, for the note's lists that draw many items in one widget.
class TextLines
{
public:
    TextLines() = delete;

    /// At words, anywhere inside a word longer than a line.
    [[nodiscard]] static QStringList wrapped(const QString &text, const QFont &font, int width);
};
