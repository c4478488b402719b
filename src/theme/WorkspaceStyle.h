#pragma once

#include "theme/WidgetStyle.h"

// The workspace's design canvas and the shell around its sections (design pixels).
namespace theme::workspace {
inline constexpr int CanvasRadius = 10;       // the white box's corners
inline constexpr int CanvasShadow = 6;        // the soft shadow's spread inside the design surface
inline constexpr double CanvasShadowAlpha = 0.10;
inline constexpr int SidebarWidth = 260;      // until the sidebar proper lands: the stand-in column
inline constexpr int SectionPadding = space::Xl;
inline constexpr int ListWidth = 420;         // the recordings list beside the detail pane
} // namespace theme::workspace

// The legal book's dialog: its margins inside the window (window pixels).
namespace theme::workspace {
inline constexpr int LegalBookMarginH = 76;
inline constexpr int LegalBookMarginV = 58;
} // namespace theme::workspace
