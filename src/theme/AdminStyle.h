#pragma once

#include "theme/WidgetStyle.h"

#include <QFont>

// Metrics and text styles of the administrators' directory. Design pixels of the canvas.
namespace theme::admin {

inline constexpr int Margin = 34, HeaderBottom = 18, ToolbarBottom = 16, BodyGap = 16;
inline constexpr int PillHeight = 24, PillPaddingH = 10, PillGap = 12;
inline constexpr int IconAction = 36, IconActionIcon = 18, IconActionRadius = 8;
inline constexpr int SearchHeight = 40, SearchRadius = 10, SearchPaddingH = 12, SearchIcon = 18, SearchGap = 8;
inline constexpr int ClearButton = 26, ClearIcon = 14;
inline constexpr int ChipHeight = 34, ChipPaddingH = 14, ChipGap = 8, ToolbarGap = 12;

// The list card and the detail pane, sharing the width 5 to 4.
inline constexpr int ListStretch = 5, DetailStretch = 4;
inline constexpr int CardRadius = 10;
inline constexpr int TopBarHeight = 46, TopBarPaddingH = 16, Spinner = 16, SpinnerGap = 8;
inline constexpr int HeadHeight = 32;
// The row's columns: account, membership, joined, cloud by their flex, then the badge column. The badges are
// wider than the column's first 36 px at a readable size, so the column is as wide as the widest one.
inline constexpr int AccountFlex = 4, MembershipFlex = 2, JoinedFlex = 2, CloudFlex = 2;
inline constexpr int BadgeColumn = 60, ColumnGap = 10;
inline constexpr int RowPaddingH = 16, RowPaddingV = 12, RowLineGap = 3;
inline constexpr int BarHeight = 4, BarTop = 6;
inline constexpr int BadgeHeight = 18, BadgePaddingH = 6, BadgeRadius = 4, BadgeGap = 4;

// The detail pane.
inline constexpr int DetailPadding = 20, DetailSectionGap = 16, HeaderLineGap = 4, ProviderChipTop = 8;
inline constexpr int SectionTitleGap = 6, BoxRadius = 8, BoxPaddingH = 12, BoxPaddingV = 10;
inline constexpr int KvLabelWidth = 120, KvGap = 6;
inline constexpr int DeviceRadius = 8, DevicePadding = 12, DeviceGap = 8, DeviceKvLabelWidth = 60;
inline constexpr int QrIcon = 16, SerialGap = 6, GroupHeadGap = 8;
inline constexpr int ServiceGap = 8, ServiceLineGap = 3;

// The placeholder and the error card.
inline constexpr int PlaceholderIcon = 40, ErrorIcon = 36, ErrorGap = 12, RetryHeight = 38, RetryMarkGap = 6;

/// The serial numbers' fixed-width face, bold, at size px.
[[nodiscard]] QFont serialFont(int pixelSize);

} // namespace theme::admin

namespace theme::text {
inline constexpr TextStyle AdminTitle{28, 800, 1.25, Color::Heading};
inline constexpr TextStyle AdminPill{11, 800, 1.2, Color::OnPrimary};
inline constexpr TextStyle AdminSearch{14, 600, 1.3, Color::Heading};
inline constexpr TextStyle AdminChip{13, 800, 1.2, Color::Heading};
inline constexpr TextStyle AdminTopBar{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle AdminColHead{11, 800, 1.2, Color::AdminGrey};
inline constexpr TextStyle AdminRowTitle{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle AdminRowLine{12, 600, 1.3, Color::AdminGrey};
inline constexpr TextStyle AdminRowSmall{11, 600, 1.3, Color::AdminIconInert};
inline constexpr TextStyle AdminBadge{10, 800, 1.2, Color::AdminRed};
inline constexpr TextStyle AdminEmpty{13, 600, 1.5, Color::Hint};
inline constexpr TextStyle AdminDetailTitle{20, 800, 1.3, Color::Heading};
inline constexpr TextStyle AdminDetailLine{13, 600, 1.4, Color::Body};
inline constexpr TextStyle AdminSectionTitle{12, 800, 1.3, Color::AdminGrey};
inline constexpr TextStyle AdminKvLabel{12, 700, 1.4, Color::Body};
inline constexpr TextStyle AdminKvValue{12, 600, 1.4, Color::Heading};
inline constexpr TextStyle AdminDeviceKvLabel{11, 700, 1.4, Color::Hint};
inline constexpr TextStyle AdminGroupHead{12, 800, 1.3, Color::AdminGreen};
inline constexpr TextStyle AdminServiceNote{11, 500, 1.4, Color::AdminGrey};
inline constexpr TextStyle AdminErrorText{14, 600, 1.5, Color::Heading};
} // namespace theme::text

namespace theme::style {
// The list card, the detail pane and the error card.
inline constexpr CardStyle AdminCard{.fill = Color::SurfaceBg, .stroke = Color::Stroke, .radius = admin::CardRadius};
// The error card's "다시 시도": the outline button, smaller, with the refresh icon before its label.
inline constexpr ButtonStyle AdminRetryButton = [] {
    ButtonStyle retry = OutlineButton;
    retry.text = text::AdminChip;
    retry.height = admin::RetryHeight;
    retry.markGap = admin::RetryMarkGap;
    return retry;
}();
} // namespace theme::style
