#pragma once

#include "theme/RecordingsStyle.h"
#include "theme/WidgetStyle.h"

// Metrics and text styles of the shares section: the link list, the detail and the create panel, side by side
// under the section's heading. Design pixels of the canvas; the panels, titles and cards share the recordings
// section's look (RecordingsStyle.h).
namespace theme::share {

inline constexpr int ListWidth = 330, CreateWidth = 360;

// A link's card in the list: its title on one line over the kind, scope and status line.
inline constexpr int CardHeight = 64, CardPaddingH = 14, CardLineGap = 4;

// The detail and the create panel.
inline constexpr int TitleGap = 10;           // between a title and its pill
inline constexpr int BlockGap = 14;           // between the boxes of a column
inline constexpr int BoxRadius = 10, BoxPadding = 14, BoxLineGap = 6;
inline constexpr int FieldGap = 8;            // between a field's title and its chips
inline constexpr int ChipGap = 8;
inline constexpr int ButtonGap = 8;           // between the detail's buttons

// Server texts (titles, addresses) are cut to this many characters before they are laid out.
inline constexpr int DisplayTextLimit = 300;

} // namespace theme::share

namespace theme::style {
// The light boxes of the detail and the create panel ("공유 정보", "공유 주소", the source).
inline constexpr CardStyle ShareBox{.fill = Color::SubCardBg, .stroke = Color::SubCardBorder, .radius = share::BoxRadius};
} // namespace theme::style

namespace theme::text {
inline constexpr TextStyle ShareDetailTitle{20, 800, 1.3, Color::Heading};
inline constexpr TextStyle ShareBoxTitle{13, 800, 1.35, Color::Heading};
inline constexpr TextStyle ShareBoxLine{13, 600, 1.5, Color::Body};
inline constexpr TextStyle ShareFootnote{12, 600, 1.45, Color::Hint};
inline constexpr TextStyle ShareSourceKind{12, 800, 1.3, Color::Hint};
inline constexpr TextStyle ShareSourceTitle{15, 800, 1.35, Color::Heading};
inline constexpr TextStyle ShareFieldTitle{13, 800, 1.3, Color::Heading};
} // namespace theme::text
