#pragma once

#include "theme/WidgetStyle.h"

// Metrics and text styles of the workspace sidebar: the dark column at the canvas's left edge. Design pixels.
namespace theme::sidebar {

inline constexpr int Width = 260;
inline constexpr int PaddingH = 18, PaddingTop = 26, PaddingBottom = 20;
inline constexpr int LogoSize = 54, TitleSize = 24;
inline constexpr int BrandGap = 28;          // below the brand mark

// Navigation items.
inline constexpr int NavHeight = 42, NavGap = 8, NavRadius = 10, NavPaddingH = 14;
inline constexpr int NavArrow = 16;          // the trailing forward arrow
inline constexpr int NavAnimationMs = 200;   // background change

// The administrators' divider: a line, the caption ADMIN below it.
inline constexpr int DividerTop = 14, DividerCaptionGap = 10, DividerBottom = 8;
inline constexpr double DividerLineOpacity = 0.08, DividerCaptionOpacity = 0.45;
inline constexpr double DividerLetterSpacing = 1.6;

// The membership and storage card.
inline constexpr int CardPadding = 14, CardRadius = 14, CardGap = 12;
inline constexpr int MetricGap = 12;         // between metrics
inline constexpr int BarHeight = 5, BarTop = 7, DetailTop = 6;
inline constexpr int NoticeRadius = 12, NoticePadding = 14, NoticeIcon = 18, NoticeButtonHeight = 38;
inline constexpr int BadgeRadius = 10, BadgePaddingH = 12, BadgePaddingV = 9, BadgeIcon = 16, BadgeIconGap = 8;

// The profile box.
inline constexpr int ProfileTop = 16;
inline constexpr int Avatar = 42, AvatarIcon = 24, AvatarGap = 12;
inline constexpr int SignOutButton = 34, SignOutIcon = 18;
inline constexpr int ProfileEditTop = 6;

} // namespace theme::sidebar

namespace theme::text {
inline constexpr TextStyle NavLabel{15, 700, 1.3, Color::SidebarText};
inline constexpr TextStyle NavCount{13, 700, 1.3, Color::SidebarMuted};
inline constexpr TextStyle DividerCaption{11, 800, 1.2, Color::OnDark};
inline constexpr TextStyle MetricLabel{12, 700, 1.3, Color::SidebarMuted};
inline constexpr TextStyle MetricDetail{12, 600, 1.35, Color::SidebarMuted};
inline constexpr TextStyle MetricDetailEmphasis{12, 800, 1.35, Color::SidebarAccent};
inline constexpr TextStyle NoticeTitle{14, 800, 1.35, Color::OnDark};
inline constexpr TextStyle NoticeBody{12, 600, 1.5, Color::SidebarMuted};
inline constexpr TextStyle NoticeButton{13, 800, 1.2, Color::Primary};
inline constexpr TextStyle DeletionBadge{12, 800, 1.3, Color::DeletionText};
inline constexpr TextStyle ProfileName{14, 800, 1.3, Color::OnDark};
inline constexpr TextStyle ProfilePlan{12, 700, 1.3, Color::SidebarAccent};
inline constexpr TextStyle ProfileEdit{12, 700, 1.3, Color::SidebarMuted};
} // namespace theme::text

namespace theme::style {
// "맴버쉽으로 계속하기" under the free-benefit notice.
inline constexpr ButtonStyle NoticeButton{
    .fill = Color::Teal,
    .border = Color::Teal,
    .label = text::NoticeButton.color,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = text::NoticeButton,
    .height = sidebar::NoticeButtonHeight,
    .radius = radius::Button,
};
// "프로필 변경" under the profile row.
inline constexpr ButtonStyle ProfileEditButton{
    .shape = ButtonStyle::Shape::Text,
    .label = text::ProfileEdit.color,
    .hoverLabel = Color::OnDark,
    .text = text::ProfileEdit,
    .height = 0,
    .paddingH = 0,
    .paddingV = space::Xs,
};
} // namespace theme::style
