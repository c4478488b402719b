#include "features/workspace/presentation/widgets/notes/TextLines.h"

#include "widgets/TextClamp.h"

#include <algorithm>
#include <limits>

QStringList TextLines::wrapped(const QString &text, const QFont &font, int width)
{
    // All its lines, none cut: one shaping of the text, whether it fits or not.
    const QStringList lines = text_clamp::lines(text, font, std::max(1, width), std::numeric_limits<int>::max());
    return lines.isEmpty() ? QStringList{QString()} : lines;
}
