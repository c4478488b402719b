/*
 * Holds compile-time constants for the settings section: plain sizes first, then text styles, then
 * two button styles assembled from both. The order matters, since the button initializers read the
 * sizes and text styles declared above them. Spacing taken from the space tokens follows those
 * tokens when they change.
 */
#pragma once

#include "theme/WidgetStyle.h"

// Metrics and text styles of the settings section. Design pixels of the canvas.
namespace theme::settings {

// The same 34, 6 and 22 as the recordings section, but written out here, so a change there does
// not carry over.
inline constexpr int Margin = 34, HeadingGap = 6, HeadingBottom = 22;
inline constexpr int SectionGap = 16;
inline constexpr int SectionRadius = 8, SectionHeader = 56, SectionPaddingH = 18, SectionPadding = 18;
inline constexpr int TrailingGap = 8;
inline constexpr int RowGap = 16, RowAfter = 14, RowLineGap = 4;
inline constexpr int RowRuleGap = space::M; // between a row's content (its buttons) and the rule under it
inline constexpr int PillHeight = 26, PillPaddingH = 11;
inline constexpr int OutlineHeight = 38, SmallDangerHeight = 30;
inline constexpr int SubCardRadius = 8, SubCardPadding = 14;
inline constexpr int ProductImageWidth = 112, ProductImageHeight = 74, ProductGap = 16;
inline constexpr int StorageBarHeight = 8, StorageBarTop = 10;

} // namespace theme::settings

namespace theme::text {
// This and SettingsLine repeat the values of SectionHeading and SectionLine in RecordingsStyle.h;
// edit both pairs to keep the sections' headings alike.
inline constexpr TextStyle SettingsHeading{28, 800, 1.25, Color::Heading};
inline constexpr TextStyle SettingsLine{14, 600, 1.5, Color::Body};
inline constexpr TextStyle SettingsSectionTitle{15, 800, 1.3, Color::Heading};
inline constexpr TextStyle SettingRowTitle{14, 800, 1.35, Color::Heading};
inline constexpr TextStyle SettingRowText{13, 500, 1.45, Color::Body};
inline constexpr TextStyle SettingsPill{12, 800, 1.2, Color::PillGreenText};
inline constexpr TextStyle SettingsAction{13, 800, 1.2, Color::OutlineLabel};
inline constexpr TextStyle SettingsSmallDanger{12, 800, 1.2, Color::SmallDangerLabel};
inline constexpr TextStyle SettingsBody{13, 600, 1.5, Color::Body};
inline constexpr TextStyle ProductName{15, 800, 1.35, Color::Heading};
} // namespace theme::text

namespace theme::style {
// The label colour is read from the text style, so recolouring SettingsAction changes both
// together. Designated initializers must stay in ButtonStyle's member order, and members left out
// take their defaults.
inline constexpr ButtonStyle SettingsOutlineButton{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::SurfaceBg,
    .border = Color::Stroke,
    .label = text::SettingsAction.color,
    .disabledLabel = Color::Hint,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = text::SettingsAction,
    .height = settings::OutlineHeight,
    .borderWidth = 1,
    .paddingH = space::L,
};
// Differs from the outline button in its border and label colours, its lower height (30 against
// 38) and narrower side padding; it sets no disabledLabel of its own.
inline constexpr ButtonStyle SettingsSmallDangerButton{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::SurfaceBg,
    .border = Color::SmallDangerBorder,
    .label = text::SettingsSmallDanger.color,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = text::SettingsSmallDanger,
    .height = settings::SmallDangerHeight,
    .borderWidth = 1,
    .paddingH = space::M,
};
} // namespace theme::style
