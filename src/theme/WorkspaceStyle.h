#pragma once

#include "theme/WidgetStyle.h"

// The workspace's design canvas and the shell around its sections (design pixels).
namespace theme::workspace {
inline constexpr int CanvasRadius = 10;       // the white box's corners (the box is the whole 1450 x 890 surface)
inline constexpr int CanvasShadow = 6;        // the soft shadow's spread outside the box
inline constexpr int CanvasShadowDrop = 2;    // and how far it falls below it
inline constexpr double CanvasShadowAlpha = 0.10;
inline constexpr int SidebarWidth = 260;      // until the sidebar proper lands: the stand-in column
inline constexpr int SectionPadding = space::Xl;
inline constexpr int ListWidth = 420;         // the recordings list beside the detail pane
} // namespace theme::workspace

namespace theme::style {
// The recording deletion's confirmation: corners of 8, not a dialog's 20.
inline constexpr CardStyle RecordingDeleteCard{.radius = radius::Button};
} // namespace theme::style

// The legal book's dialog: its margins inside the window (window pixels).
namespace theme::workspace {
inline constexpr int LegalBookMarginH = 76;
inline constexpr int LegalBookMarginV = 58;
} // namespace theme::workspace
