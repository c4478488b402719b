/*
 * Lets QTextLayout break the text line by line up to the last allowed line, which gets all that is
 * left, elided to the width.
 */
#include "widgets/TextClamp.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

QStringList text_clamp::lines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList out;
    if (text.isEmpty() || width <= 0)
        return out;
    // Zero or less counts as one: with 0, the test against maxLines - 1 would never match and
    // nothing would be clamped.
    maxLines = std::max(1, maxLines);
    const QFontMetrics metrics(font);
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 3, two lines are kept as broken, and the third takes everything from its
        // start.
        if (out.size() == maxLines - 1) {
            out << metrics.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        out << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

QString text_clamp::joined(const QString &text, const QFont &font, int width, int maxLines)
{
    return lines(text, font, width, maxLines).join(QLatin1Char('\n'));
}
