#pragma once

#include <QString>

// Text from outside (a title, a subtitle, a name, a status) as a card or a list row shows it. The server may send
// a title of megabytes: laid out whole it stalls the window for seconds on every refresh. Each card and row cuts
// its texts here before they reach a label; nothing a card has room for is lost.
class DisplayText
{
public:
    DisplayText() = delete;

    /// Far more than any card shows, even wrapped over several lines.
    static constexpr qsizetype kCardLength = 500;

    /// text when it has at most maxLength UTF-16 units; otherwise its start, cut at a code-point boundary and
    /// ended with "…", maxLength units in all.
    [[nodiscard]] static QString forCard(const QString &text, qsizetype maxLength = kCardLength);

    /// A name or a title as one line of plain text: every line break and other control character becomes a space,
    /// and the bidirectional embedding, override and isolate controls (U+202A-202E, U+2066-2069) are dropped, so a
    /// text cannot draw itself over several lines or in another order than it is stored ("gpj.exe" after U+202E
    /// reads "exe.jpg"). Nothing is trimmed; callers that trim do so after.
    [[nodiscard]] static QString oneLine(const QString &text);
};
