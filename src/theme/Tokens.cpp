#include "theme/Tokens.h"

namespace theme {

QColor color(Color role)
{
    switch (role) {
    case Color::Primary: return QColor(0xFF171A20u);   // near-black of the primary buttons; also the theme seed
    case Color::Heading: return QColor(0xFF222831u);   // titles
    case Color::Body: return QColor(0xFF68707Du);      // body and secondary text
    case Color::Hint: return QColor(0xFF8A909Au);      // small hints under fields and addresses
    case Color::PageBg: return QColor(0xFFE9EDF2u);    // page (scaffold) background
    case Color::SurfaceBg: return QColor(0xFFFFFFFFu); // white cards
    case Color::Stroke: return QColor(0xFFDDE2E8u);    // card and field outlines
    case Color::Danger: return QColor(0xFFD93F3Fu);    // error text, destructive buttons
    case Color::OnPrimary: return QColor(0xFFFFFFFFu); // labels on filled buttons
    case Color::Scrim: return QColor(0x8A000000u);     // dialog barrier
    }
    return {};
}

QStringList fontFamilies()
{
    return {QStringLiteral("Segoe UI"), QStringLiteral("NanumGothic")};
}

QFont TextStyle::font() const
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return f;
}

} // namespace theme
