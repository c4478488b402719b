#pragma once

#include "theme/Tokens.h"

// Metrics and text styles of the legal book (window pixels: it is shown in a dialog).
namespace theme::legal {

inline constexpr int Radius = 12;
inline constexpr int BarHeight = 56, BarPaddingH = 20, BarGap = 10;
inline constexpr int CloseButton = 34, CloseIcon = 18;
inline constexpr int PillPaddingH = 10, PillHeight = 24, PillRadius = 12;
inline constexpr int BookMargin = 24;             // around the book card inside the ground
inline constexpr int BookMaxWidth = 1020, BookMaxHeight = 600;
inline constexpr int BookRadius = 14, ShadowBlur = 28, ShadowOffset = 6;
inline constexpr int HeaderPaddingH = 28, HeaderPaddingV = 18, HeaderGap = 4;
inline constexpr int PagePadding = 24, PageTitleGap = 14, PageItemGap = 12, ShadeWidth = 18;
inline constexpr int CardPadding = 16, CardRadius = 10, CardTitleGap = 8, LineGap = 7;

} // namespace theme::legal

namespace theme::text {
inline constexpr TextStyle LegalBarTitle{16, 800, 1.3, Color::Heading};
inline constexpr TextStyle LegalPill{12, 800, 1.2, Color::PillGreenText};
inline constexpr TextStyle LegalHeading{24, 800, 1.3, Color::Heading};
inline constexpr TextStyle LegalHeadingLine{13, 600, 1.5, Color::Body};
inline constexpr TextStyle LegalPageTitle{20, 800, 1.3, Color::Heading};
inline constexpr TextStyle LegalIntro{13, 600, 1.6, Color::Body};
inline constexpr TextStyle LegalCardTitle{14, 800, 1.4, Color::Heading};
inline constexpr TextStyle LegalCardBody{13, 500, 1.65, Color::Body};
} // namespace theme::text
