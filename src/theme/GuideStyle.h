#pragma once

#include "theme/WidgetStyle.h"

#include <chrono>

// Metrics and text styles of the settings' AI-connect card (design pixels of the canvas) and of its guide dialogs
// with their video (window pixels: the dialogs stand above the scaled canvas).
namespace theme::guide {

// the chatbot switch at the right of the card's title
inline constexpr int SwitchHeight = 32, SwitchInset = 3, SwitchRadius = 9, TabRadius = 7, TabPaddingH = 12;
inline constexpr int TabDot = 8, TabDotGap = 7;
inline constexpr std::chrono::milliseconds SwitchStep{16}, SwitchDuration{120};
// the card's body
inline constexpr int BodyGap = 14, StepGap = 6;
inline constexpr int AddressRadius = 8, AddressPaddingH = 14, AddressPaddingV = 8, AddressGap = 12;
inline constexpr std::chrono::milliseconds CopiedFor{2000};
// the guide dialog
inline constexpr int DialogMaxWidth = 1040, DialogMarginH = 60, DialogMarginV = 40, DialogRadius = 16;
inline constexpr int DialogHeader = 60, DialogPaddingH = 22, DialogPadding = 18, DialogFooter = 70;
inline constexpr int CloseButton = 36, CloseIcon = 18;
// the video and its control row
inline constexpr int VideoRadius = 12, Spinner = 34, ControlsHeight = 48, ControlGap = 12;
inline constexpr int PlayButton = 36, PlayIcon = 18;
inline constexpr int FinishMark = 44, FinishGap = 10, ReplayIcon = 18;
/// How long a player may take to open its file before the video counts as failed.
inline constexpr std::chrono::milliseconds OpenLimit{15000};
/// Within this much of its end a paused video counts as finished.
inline constexpr std::chrono::milliseconds FinishedWithin{250};
/// What Left and Right move the video by (on the player and on its slider), and Page Up and Page Down.
inline constexpr std::chrono::milliseconds SeekStep{5000};
inline constexpr std::chrono::milliseconds SeekPage{15000};

} // namespace theme::guide

namespace theme::text {
inline constexpr TextStyle GuideTab{13, 800, 1.2, Color::Heading};
inline constexpr TextStyle GuideDescription{14, 600, 1.5, Color::Body};
inline constexpr TextStyle GuideAddress{14, 700, 1.35, Color::Heading};
inline constexpr TextStyle GuideStep{13, 600, 1.55, Color::Body};
inline constexpr TextStyle GuideFootnote{12, 600, 1.6, Color::Hint};
inline constexpr TextStyle GuideDialogTitle{17, 800, 1.3, Color::Heading};
inline constexpr TextStyle GuideNote{13, 600, 1.45, Color::Body};
inline constexpr TextStyle VideoTime{12, 700, 1.2, Color::Body};
inline constexpr TextStyle VideoFailed{14, 600, 1.5, Color::Body};
inline constexpr TextStyle VideoFinishTitle{20, 800, 1.3, Color::OnVideo};
inline constexpr TextStyle VideoFinishLine{14, 600, 1.5, Color::OnVideo};
} // namespace theme::text

namespace theme::style {
inline constexpr CardStyle GuideAddressBox{
    .fill = Color::SubCardBg, .stroke = Color::SubCardBorder, .radius = guide::AddressRadius};
inline constexpr CardStyle GuideDialogCard{.radius = guide::DialogRadius};
inline constexpr ButtonStyle VideoReplayButton{
    .fill = Color::OnVideo,
    .label = Color::Primary,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = TextStyle{14, 800, 1.2, Color::Primary},
    .height = 42,
    .paddingH = space::L,
    .markGap = 8,
};
} // namespace theme::style
