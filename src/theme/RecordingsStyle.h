#pragma once

#include "theme/Tokens.h"

// Metrics and text styles of the recordings section: the recent list, the detail pane's slot and the month
// calendar. Design pixels of the canvas.
namespace theme::recordings {

inline constexpr int Margin = 34;            // around the section, on the workspace's light grey
inline constexpr int HeadingGap = 6, HeadingBottom = 22;
inline constexpr int ColumnWidth = 330, CalendarWidth = 320, ColumnGap = 18;

inline constexpr int PanelRadius = 10, PanelPadding = 20;
inline constexpr int PanelTitleGap = 14;
// A list that could not be read: its sentence above "다시 시도".
inline constexpr int FailureGap = 12, RetryWidth = 140;

// Cards of the recent list and of the chosen day.
inline constexpr int CardGap = 10, CardRadius = 10, CardPaddingH = 14, CardPaddingV = 12, CardLineGap = 4;
inline constexpr int CompactCardGap = 8, CompactCardPaddingH = 12, CompactCardPaddingV = 9;
inline constexpr int CardAnimationMs = 200;
inline constexpr int DeleteButton = 34, DeleteIcon = 18, DeleteRadius = 8, DeleteGap = 10;

// The calendar.
inline constexpr int ArrowButton = 34, ArrowIcon = 16, ArrowRadius = 8, ArrowGap = 6;
inline constexpr int WeekdayRowHeight = 24, WeekdayGap = 6;
inline constexpr int GridHeight = 258, GridGap = 6, DayRadius = 9, Dot = 5, DotGap = 3;
inline constexpr int DayListTop = 14, DayTitleGap = 2, DayListGap = 10;

} // namespace theme::recordings

namespace theme::text {
inline constexpr TextStyle SectionHeading{28, 800, 1.25, Color::Heading};
inline constexpr TextStyle SectionLine{14, 600, 1.5, Color::Body};
inline constexpr TextStyle PanelTitle{17, 800, 1.3, Color::Primary};
inline constexpr TextStyle EmptyPanel{13, 600, 1.5, Color::Hint};
inline constexpr TextStyle PanelFailure{13, 600, 1.5, Color::Danger};
inline constexpr TextStyle CardTitle{14, 800, 1.35, Color::Heading};
inline constexpr TextStyle CardSubtitle{12, 600, 1.35, Color::Hint};
inline constexpr TextStyle CompactCardTitle{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle CompactCardSubtitle{11, 600, 1.3, Color::Hint};
inline constexpr TextStyle Weekday{12, 700, 1.2, Color::Hint};
inline constexpr TextStyle DayNumber{13, 700, 1.2, Color::Heading};
inline constexpr TextStyle DayTitle{14, 800, 1.35, Color::Heading};
inline constexpr TextStyle DayCount{12, 600, 1.35, Color::Hint};
} // namespace theme::text
