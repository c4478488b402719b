/*
 * Takes the system's own fixed-width font and overrides only its size and weight.
 */
#include "theme/AdminStyle.h"

#include <QFontDatabase>

namespace theme::admin {

QFont serialFont(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

} // namespace theme::admin
