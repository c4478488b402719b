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
};
