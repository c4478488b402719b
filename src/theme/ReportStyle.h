#pragma once

#include "theme/Tokens.h"

#include <QColor>

// The report dialog (window pixels; dialogs are not scaled) and its full preview.
namespace theme::report {

inline constexpr int kMaxWidth = 880;
inline constexpr int kBodyHeight = 460;
inline constexpr int kGridPaneStretch = 150;  // the template grid against the detail pane, 150 : 108
inline constexpr int kDetailPaneStretch = 108;
inline constexpr int kGridColumns = 4;
inline constexpr int kGridGap = 8;
inline constexpr double kCardWidthToHeight = 0.74;
inline constexpr int kCardNameHeight = 22;
inline constexpr int kThumbDecodeWidth = 240;
inline constexpr int kDetailDecodeWidth = 700;
inline constexpr int kPreviewBoxHeight = 236;
inline constexpr int kZoomButton = 28;
inline constexpr int kPadding = 20;
inline constexpr int kHeaderIcon = 22; // the document symbol before the title
inline constexpr int kHeaderIconGap = 8;
inline constexpr int kCheckIndent = 26;
inline constexpr int kCheckRowGap = 6;
inline constexpr int kSubCheckRowGap = 2;
inline constexpr int kChipHeight = 32;
inline constexpr int kChipPaddingH = 14;
inline constexpr int kChipRadius = 16;
inline constexpr int kCardRadius = 10;
inline constexpr int kFullPreviewMargin = 32;
inline constexpr double kFullPreviewScreenShare = 0.9;
inline constexpr double kMaxZoom = 4.0;

inline constexpr TextStyle kTitle{18, 800, 1.3, Color::Heading};
inline constexpr TextStyle kRecordingTitle{13, 600, 1.3, Color::Hint};
inline constexpr TextStyle kCaption{13, 800, 1.3, Color::Body};
inline constexpr TextStyle kName{15, 800, 1.3, Color::Heading};
inline constexpr TextStyle kCardName{12, 700, 1.3, Color::Heading};
inline constexpr TextStyle kDesc{13, 600, 1.45, Color::Body};
inline constexpr TextStyle kRow{14, 600, 1.4, Color::Heading};
inline constexpr TextStyle kSubRow{13, 600, 1.4, Color::Body};
inline constexpr TextStyle kChip{13, 600, 1.2, Color::Body};
inline constexpr TextStyle kHint{12, 600, 1.4, Color::Danger};
inline constexpr TextStyle kInitial{34, 800, 1.0, Color::Hint};

inline QColor accent() { return QColor(0x3B, 0x7D, 0xDD); }          // selected card border, chosen chip
inline QColor accentTint() { return QColor(0xEA, 0xF2, 0xFD); }      // selected card and chosen chip fill
inline QColor cardStroke() { return QColor(0xDD, 0xE2, 0xE8); }      // other cards
inline QColor thumbFill() { return QColor(0xF2, 0xF4, 0xF7); }       // a thumbnail without picture
inline QColor thumbInitial() { return QColor(0x9A, 0xA1, 0xAB); }    // its letter
inline QColor disabledText() { return QColor(0xB4, 0xBA, 0xC2); }    // a check row that does not apply
inline QColor subCheckText() { return QColor(0x80, 0x87, 0x92); }    // the indented transcript rows
inline QColor onBarrier() { return QColor(0xFF, 0xFF, 0xFF); }       // texts under the full preview

} // namespace theme::report
