/*
 * Both methods work on UTF-16 units and hold no state, so a caller may cut, flatten or do both.
 */
#include "core/DisplayText.h"

QString DisplayText::forCard(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    if (maxLength <= 0)
        return QString();
    qsizetype keep = maxLength - 1;  // room for the ellipsis
    // With maxLength 5 and a high surrogate at index 3, keep drops from 4 to 3, giving four units.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;  // never half a character
    return text.left(keep) + QChar(0x2026);
}

QString DisplayText::oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        const bool breaks = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph;
        line += breaks ? QChar(u' ') : c;
    }
    return line;
}
