#pragma once

#include "theme/WidgetStyle.h"

#include <chrono>

// Metrics and text styles of the transcript: the line list and its rows, the search bar, dragging a line onto its
// neighbour, the speaker roster and the two small dialogs. Design pixels of the canvas; the dialogs use the same
// numbers in window pixels.
namespace theme::transcript {

// The list: a margin all round, one row per line with a gap after it.
inline constexpr int ListMargin = 14, RowGap = 10;
// A row, left to right: the start time in its column, the line's box, the two buttons.
inline constexpr int TimeColumn = 48, TimeTop = 12;
inline constexpr int ActionsGap = 6, ActionsSpacing = 4, ActionButton = 26, ActionIcon = 15;
inline constexpr int BodyRadius = 10, BodyPaddingH = 12, BodyPaddingV = 10, TextGap = 4;
inline constexpr double PlayingOutline = 1.5;
// The line's speaker chip and the undo chip beside it.
inline constexpr int ChipHeight = 22, ChipPaddingH = 8, ChipRadius = 11, ChipDot = 9, ChipInnerGap = 5;
inline constexpr int ChipNameMax = 130, ChipChevron = 10, UndoGap = 6, UndoIcon = 12;
inline constexpr double ChipTint = 0.10, ChevronOpacity = 0.55;
// Rows exist for the lines within this distance of the visible part, above and below.
inline constexpr int BuildMargin = 480;
inline constexpr int WheelStep = 48;

// Scrolling a line into view.
inline constexpr std::chrono::milliseconds ScrollDuration{260}, ScrollFrame{16};
inline constexpr double HitAlignment = 0.3, PlayingAlignment = 0.36;

// Dragging a line onto its neighbour.
inline constexpr int DragThreshold = 3;
inline constexpr double DragSourceOpacity = 0.35, DragCardOpacity = 0.92;
inline constexpr int DragCardMaxWidth = 320, DragCardPadding = 10, DragCardRadius = 10, DragCardLines = 2;
inline constexpr int DragCardOffset = 12;
inline constexpr double TargetOutline = 1.5;
inline constexpr int TargetInset = 2, TargetRadius = 12, MergeHintHeight = 22, MergeHintPaddingH = 9, MergeIcon = 13;

// The search: the compact button over the header's top right corner, the bar under the header.
inline constexpr int SearchButtonTop = 14, SearchButtonRight = 20, SearchButtonHeight = 30, SearchButtonIcon = 14;
inline constexpr int SearchBarHeight = 40, SearchBarRadius = 10, SearchBarPaddingH = 10, SearchBarGap = 6;
inline constexpr int SearchIcon = 16, SearchBarButton = 28, SearchBarButtonIcon = 16, SearchBarMargin = 14;

// The roster card above the lines.
inline constexpr int RosterMargin = 14, RosterPadding = 14, RosterRadius = 12, RosterHeadGap = 8, RosterChipGap = 8;
inline constexpr int RosterBadgePaddingH = 7, RosterBadgeHeight = 18;
inline constexpr int RosterChipHeight = 32, RosterChipPaddingH = 10, RosterChipRadius = 16, RosterDot = 10;
inline constexpr int RosterNameMax = 130, RosterPencil = 28, RosterPencilIcon = 14, RosterInnerGap = 6;
inline constexpr double RosterOutlineOpacity = 0.40, HiddenOpacity = 0.45;
inline constexpr std::chrono::milliseconds FadeDuration{120}, FadeFrame{16}, LongPress{500};

// The dialogs.
inline constexpr int EditDialogWidth = 520, PickerWidth = 420, DialogPadding = 22, DialogGap = 14;
inline constexpr int EditFieldMinLines = 3, EditFieldPadding = 10, EditFieldRadius = 10;
inline constexpr int PickerRowHeight = 44, PickerDot = 10, PickerCheck = 18, PickerRowPaddingH = 12;

} // namespace theme::transcript

namespace theme::text {
inline constexpr TextStyle LineTime{12, 800, 1.35, Color::Hint};
inline constexpr TextStyle TranscriptLine{14, 500, 1.6, Color::Heading};
inline constexpr TextStyle LineChip{12, 800, 1.3, Color::Heading};
inline constexpr TextStyle UndoChip{12, 700, 1.3, Color::TranscriptAccent};
inline constexpr TextStyle MergeHint{12, 700, 1.3, Color::TranscriptAccent};
inline constexpr TextStyle DragCard{13, 600, 1.45, Color::Heading};
inline constexpr TextStyle NothingToShow{14, 600, 1.5, Color::Hint};
inline constexpr TextStyle SearchButton{13, 700, 1.3, Color::OutlineLabel};
inline constexpr TextStyle SearchField{14, 600, 1.3, Color::Heading};
inline constexpr TextStyle SearchCounter{12, 800, 1.3, Color::TranscriptAccent};
inline constexpr TextStyle RosterTitle{14, 800, 1.3, Color::Heading};
inline constexpr TextStyle RosterBadge{11, 800, 1.3, Color::OnPrimary};
inline constexpr TextStyle RosterHint{12, 600, 1.3, Color::Hint};
inline constexpr TextStyle RosterChip{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle TranscriptDialogTitle{17, 800, 1.3, Color::Heading};
inline constexpr TextStyle EditField{15, 500, 1.55, Color::Heading};
inline constexpr TextStyle PickerRow{14, 700, 1.3, Color::Heading};
} // namespace theme::text

namespace theme::style {
// The compact "대본 검색" over the roster's top right corner.
inline constexpr ButtonStyle TranscriptSearchButton{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::SurfaceBg,
    .border = Color::Stroke,
    .label = Color::OutlineLabel,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = text::SearchButton,
    .height = transcript::SearchButtonHeight,
    .radius = transcript::SearchButtonHeight / 2,
    .borderWidth = 1,
    .paddingH = 12,
    .markGap = 6,
};
// The edit dialog's "저장" and "취소".
inline constexpr ButtonStyle TranscriptSaveButton = DialogButton;
inline constexpr ButtonStyle TranscriptCancelButton = DialogTextButton;
} // namespace theme::style
