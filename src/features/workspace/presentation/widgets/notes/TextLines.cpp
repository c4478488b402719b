#include "features/workspace/presentation/widgets/notes/TextLines.h"

#include <QTextLayout>

QStringList TextLines::wrapped(const QString &text, const QFont &font, int width)
{
    // One shaping of the text, whether it fits or not: measuring it first would shape most items twice.
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.isEmpty() ? QStringList{QString()} : lines;
}
