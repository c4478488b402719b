#pragma once

#include <QColor>

// The page of a document written on this computer (DesktopPdfExportService): A4 portrait in points, its margins,
// and the text styles with their sizes in points and their greys (equal red, green and blue).
namespace theme::pdf {

struct PdfTextStyle
{
    bool bold;
    double pointSize;
    int grey;  // 0..255
    [[nodiscard]] QColor color() const { return QColor(grey, grey, grey); }
};

inline constexpr double kPageWidthPt = 595.28;
inline constexpr double kPageHeightPt = 841.89;
inline constexpr double kMarginPt = 54;

inline constexpr PdfTextStyle kTitle{true, 24, 20};
inline constexpr PdfTextStyle kBrand{true, 11, 115};
inline constexpr PdfTextStyle kSectionTitle{true, 16, 28};
inline constexpr PdfTextStyle kBody{false, 11.5, 61};
inline constexpr PdfTextStyle kFooter{false, 9, 158};

inline constexpr double kTitleToBrandPt = 8;
inline constexpr double kBrandToSectionsPt = 18;
inline constexpr double kSectionTitleToBodyPt = 8;
inline constexpr double kBodyExtraLineSpacingPt = 4;
inline constexpr double kBodyBelowPt = 14;
inline constexpr double kFooterAbovePt = 8;

} // namespace theme::pdf
