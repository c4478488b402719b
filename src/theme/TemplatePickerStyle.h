#pragma once

#include "theme/WidgetStyle.h"

#include <chrono>

// The summary-template picker: a popup anchored under the regeneration bar's button, in window pixels.
namespace theme {

namespace text {
inline constexpr TextStyle PickerTitle{16, 800, 1.3, Color::Heading};
inline constexpr TextStyle PickerSubtitle{12, 600, 1.4, Color::Hint};
inline constexpr TextStyle PickerCategory{13, 800, 1.35, Color::Heading};
// The secondary text's grey: a hint's grey falls under 3:1 on the selected category's tint.
inline constexpr TextStyle PickerCount{12, 600, 1.35, Color::Body};
inline constexpr TextStyle PickerTemplate{14, 800, 1.35, Color::Heading};
inline constexpr TextStyle PickerDescription{12, 500, 1.45, Color::Body};
inline constexpr TextStyle PickerNote{12, 500, 1.5, Color::Hint};
} // namespace text

namespace picker {
inline constexpr int Width = 470, Height = 360;
inline constexpr int AnchorGap = 6;      // between the anchor and the popup, below or above it
inline constexpr int EdgeMargin = 12;    // kept free to the overlay's edges
inline constexpr int CategoryColumn = 176;
inline constexpr int HeaderPaddingH = 18, HeaderPaddingTop = 16, HeaderPaddingBottom = 12, HeaderGap = 2;
inline constexpr int RowPaddingH = 12, RowPaddingV = 9, RowRadius = 8, RowGap = 2, ColumnPadding = 8;
inline constexpr int Radio = 16, RadioDot = 8, RadioGap = 8;
inline constexpr int Spinner = 22;
inline constexpr std::chrono::milliseconds FadeStep{16}, FadeDuration{140};
} // namespace picker

namespace style {
inline constexpr CardStyle PickerCard{.stroke = Color::Stroke, .radius = 14};
} // namespace style

} // namespace theme
