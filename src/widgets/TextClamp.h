#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// A text on at most a number of lines of a width: the last allowed line takes the rest of the text, cut with an
// ellipsis when it goes on. Line breaks read as spaces; a word longer than a line is broken where it must.
namespace text_clamp {

[[nodiscard]] QStringList lines(const QString &text, const QFont &font, int width, int maxLines);

/// The lines joined by line breaks: a word-wrapping label of that width and font shows them as they are.
[[nodiscard]] QString joined(const QString &text, const QFont &font, int width, int maxLines);

} // namespace text_clamp
