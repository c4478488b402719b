/*
 * Fixes the measurements, text styles and colours of one block and its bottom sheet as
 * compile-time constants and small inline functions, with no state and no call order. Text and
 * card styles store a Color role, which theme::color() in Tokens.cpp turns into a QColor; the
 * functions at the end return finished colours and bypass that table.
 */
#pragma once

#include "theme/Tokens.h"
#include "theme/WidgetStyle.h"

#include <QColor>

// The "관련 정보" block and the sheet that rises from the bottom of the window (logical pixels).
namespace theme::suggestion {

inline constexpr int kSectionTopGap = 16;
inline constexpr int kCardPadding = 14;
inline constexpr int kCardRadius = 14;
// Designated initialisers must follow CardStyle's declaration order, and fields left out keep
// their defaults. CardShadow resolves to black at alpha 18 of 255.
inline constexpr CardStyle kSectionCard{.radius = kCardRadius, .shadow = Color::CardShadow};  // the block's card
inline constexpr CardStyle kSheetCard{.radius = 12, .shadow = Color::CardShadow};            // the sheet's cards
inline constexpr int kTileHeight = 40;
inline constexpr int kIcon = 18;
// A fraction, unlike its neighbours: a reference height of 800 gives 576.
inline constexpr double kSheetMaxHeightShare = 0.72;
inline constexpr int kSheetMaxWidth = 720;
inline constexpr int kSheetRadius = 18;
inline constexpr int kSheetPadding = 16;
inline constexpr int kSheetBottomMargin = 10;
inline constexpr int kDragBarWidth = 40;
inline constexpr int kDragBarHeight = 4;
inline constexpr int kDragToClose = 60;
inline constexpr int kMessagePadding = 46;
inline constexpr int kItemGap = 9;
inline constexpr int kThumbWidth = 48;
// With kThumbWidth this makes a 3:4 portrait box, so change both together to keep the shape.
inline constexpr int kThumbHeight = 64;
inline constexpr int kThumbGap = 12;
inline constexpr int kChipGap = 8;
inline constexpr int kChipHeight = 28;
inline constexpr int kFxCodeColumn = 74;
// This and the next two are counts, not pixels, so they must not be scaled.
inline constexpr int kVisibleItems = 5;
inline constexpr int kVisibleRates = 8;
inline constexpr int kVisibleDays = 4;

// Positional order is pixel size, weight, line-height multiple, colour role; swapping the two
// leading ints would still compile.
inline constexpr TextStyle kSectionTitle{15, 800, 1.3, Color::Heading};
// lineHeightPx() rounds 14 * 1.3 = 18.2 to 18, which leaves 22 of kTileHeight's 40.
inline constexpr TextStyle kTile{14, 600, 1.3, Color::Heading};
inline constexpr TextStyle kSheetTitle{16, 800, 1.3, Color::Heading};
inline constexpr TextStyle kItemTitle{14, 800, 1.35, Color::Heading};
inline constexpr TextStyle kItemLine{13, 600, 1.4, Color::Body};
inline constexpr TextStyle kSmall{12, 600, 1.35, Color::Hint};
inline constexpr TextStyle kMessage{14, 600, 1.4, Color::Hint};
inline constexpr TextStyle kFigure{20, 800, 1.2, Color::Heading};
inline constexpr TextStyle kLarge{22, 800, 1.25, Color::Heading};
inline constexpr TextStyle kChip{13, 800, 1.2, Color::Heading};

inline QColor accent() { return QColor(0x3B, 0x7D, 0xDD); }        // icons, meta lines, filled buttons, low temperatures
inline QColor chipFill() { return QColor(0xEA, 0xF2, 0xFD); }      // action chips
// Same value as Color::WorkspaceBg but a separate copy, so editing that token leaves the sheet
// unchanged.
inline QColor sheetFill() { return QColor(0xF4, 0xF6, 0xF9); }     // the sheet's light grey panel
inline QColor dragBar() { return QColor(0xC9, 0xCE, 0xD6); }
inline QColor amber() { return QColor(0xC2, 0x7A, 0x0E); }         // no-route icon, the closed-market note
inline QColor amberFill() { return QColor(0xFD, 0xF4, 0xE3); }
inline QColor hot() { return QColor(0xD0, 0x5A, 0x4A); }           // the day's highest temperature
inline QColor stroke() { return QColor(0xE3, 0xE7, 0xED); }

} // namespace theme::suggestion
