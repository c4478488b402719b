#pragma once

#include "theme/WidgetStyle.h"

// Metrics of the profile edit dialog. Window pixels: the dialog is never scaled with the design canvas.
namespace theme::profileDialog {
inline constexpr int Width = 420, Padding = 24;
inline constexpr int Avatar = 96, Badge = 32, BadgeIcon = 16, BadgeBorder = 3, PersonIcon = 56;
inline constexpr int Gap = 16, PictureIcon = 18, PictureIconGap = 6;
inline constexpr int ButtonHeight = 44, ButtonMinWidth = 96, ButtonGap = 8;
} // namespace theme::profileDialog
