#pragma once

#include "theme/Tokens.h"
#include "theme/WidgetStyle.h"

#include <array>
#include <chrono>

// Metrics and text styles of the recording detail pane (its card, header, player strip with the waveform, info
// row, tab area and footer) and of its AI-result views (the summary's section cards and checklist, the mind map's
// structure and picture, the empty-state cards). Design pixels of the canvas.
namespace theme::detail {

inline constexpr int CardRadius = 12, CardPadding = 20, SectionGap = 14;
inline constexpr int PillPaddingH = 10, PillHeight = 24, PillMaxText = 160, HeaderGap = 10;

// The player strip, left to right: the round button, the times above the waveform, the speed label.
inline constexpr int StripRadius = 14, StripPaddingH = 16, StripPaddingV = 14, StripGap = 14;
inline constexpr int PlayButton = 46, PlayIcon = 18, PlaySpinner = 20;
inline constexpr int TimesGap = 6;

// The waveform: one bar every BarStep pixels, at least MinBars, each BarWidth thick with round caps.
inline constexpr int WaveHeight = 42;
inline constexpr int BarStep = 8, BarOffset = 2, MinBars = 8;
inline constexpr double BarWidth = 5, BarSpan = 10, BarFloor = 8, BarPhaseStep = 0.82;
inline constexpr int PhaseCount = 17;
/// How far Left and Right move playback on the focused waveform.
inline constexpr int KeyStepMs = 5'000;

inline constexpr int InfoGapH = 8, InfoGapV = 4, InfoLabelGap = 5;
inline constexpr int LineBoxRadius = 10, LineBoxPadding = 14, LineGap = 6;
inline constexpr int FooterGap = 10, FooterButtonWidth = 140;
inline constexpr int Spinner = 28;

/// A colour at a share of its strength: the tints behind icons and chips, the shades of a branch colour.
[[nodiscard]] inline QColor tinted(Color role, double share)
{
    QColor c = color(role);
    c.setAlphaF(float(share));
    return c;
}

} // namespace theme::detail

namespace theme::text {
inline constexpr TextStyle DetailTitle{20, 800, 1.3, Color::Heading};
inline constexpr TextStyle DetailPill{12, 800, 1.2, Color::DetailPillText};
inline constexpr TextStyle DetailEmpty{14, 600, 1.5, Color::Hint};
inline constexpr TextStyle PlayerTime{12, 700, 1.2, Color::PlayerTime};
inline constexpr TextStyle InfoLabel{13, 600, 1.45, Color::Hint};
inline constexpr TextStyle InfoValue{13, 700, 1.45, Color::Heading};
inline constexpr TextStyle LineMeta{12, 800, 1.35, Color::Hint};
inline constexpr TextStyle LineText{15, 600, 1.6, Color::Heading};
inline constexpr TextStyle DetailError{14, 600, 1.5, Color::Danger};
} // namespace theme::text

namespace theme::summary {

inline constexpr int CardPadding = 18;
inline constexpr int CardRadius = 14;
inline constexpr int CardGap = 12;            // between two cards
inline constexpr int HeaderIconBox = 34;      // the tinted square behind a section's icon
inline constexpr int HeaderIcon = 20;
inline constexpr int HeaderIconRadius = 9;
inline constexpr int HeaderGap = 10;          // between the icon, the title and the badge
inline constexpr int HeaderBottom = 12;       // between the header row and the first line
inline constexpr int LineGap = 6;             // between two lines
inline constexpr int LeadGap = 10;            // extra room above a heading or a group line
inline constexpr int GroupIcon = 16;
inline constexpr int GroupIconGap = 6;
inline constexpr int BulletDot = 5;
inline constexpr int BulletGap = 10;          // between the dot's column and the text
inline constexpr int BulletColumn = 9;        // the dot's column
inline constexpr int CheckBox = 22;
inline constexpr int CheckRadius = 6;
inline constexpr int CheckBorder = 2;
inline constexpr int CheckGap = 10;           // between the box and its text
inline constexpr int CheckRowPadding = 4;     // above and below a check row, inside its click target
inline constexpr std::chrono::milliseconds CheckAnimation{150};
inline constexpr int ChipHeight = 28;
inline constexpr int ChipPaddingH = 12;
inline constexpr int ChipGap = 8;             // between chips and between their rows
inline constexpr int BadgeHeight = 24;
inline constexpr int BadgePaddingH = 10;
inline constexpr double IconTint = 0.12;      // the section colour behind its icon and its badge
inline constexpr double ChipTint = 0.10;      // the section colour behind a keyword chip
inline constexpr CardStyle Card{.stroke = Color::Stroke, .radius = CardRadius};

inline constexpr TextStyle Title{18, 800, 1.3, Color::Heading};
inline constexpr TextStyle Heading{16, 800, 1.45, Color::Heading};
inline constexpr TextStyle Group{15, 800, 1.45, Color::Heading};     // drawn in the section colour
inline constexpr TextStyle Bullet{15, 500, 1.55, Color::Body};
inline constexpr TextStyle Paragraph{15, 500, 1.7, Color::Body};      // a little more air than a bullet
inline constexpr TextStyle Check{15, 600, 1.5, Color::Heading};
inline constexpr TextStyle Chip{13, 800, 1.2, Color::Heading};        // drawn in the section colour
inline constexpr TextStyle Badge{13, 800, 1.2, Color::Heading};       // drawn in the section colour

} // namespace theme::summary

namespace theme::mindmap {

// Branch i takes entry i modulo 10.
inline constexpr std::array<Color, 10> BranchPalette{
    Color::MindmapBranch0, Color::MindmapBranch1, Color::MindmapBranch2, Color::MindmapBranch3, Color::MindmapBranch4,
    Color::MindmapBranch5, Color::MindmapBranch6, Color::MindmapBranch7, Color::MindmapBranch8, Color::MindmapBranch9};
inline constexpr double LabelChipTint = 0.10;
inline constexpr double BulletDotShade = 0.55;
inline constexpr double KidChipOutline = 0.35;

inline constexpr int Padding = 16;            // around the structure view's column
inline constexpr int BubblePaddingH = 22, BubblePaddingV = 12, BubbleRadius = 18, BubbleMaxWidth = 420;
inline constexpr int ConnectorHeight = 18, ConnectorWidth = 2;
inline constexpr int CardRadius = 12;
inline constexpr int CardGap = 10;            // between branch cards
inline constexpr CardStyle BranchCard{.stroke = Color::Stroke, .radius = CardRadius};
inline constexpr CardStyle Box{.stroke = Color::Stroke, .radius = 12};  // the expanded book's boxes
inline constexpr int HeaderHeight = 48;
inline constexpr int HeaderPaddingH = 14;
inline constexpr int BarWidth = 4, BarHeight = 18;
inline constexpr int Chevron = 18;
inline constexpr std::chrono::milliseconds ChevronAnimation{160};
inline constexpr int BodyPaddingH = 16, BodyPaddingBottom = 14;
inline constexpr int BodyGap = 6;             // between the body's rows
inline constexpr int LabelChipPaddingH = 8, LabelChipPaddingV = 3, LabelChipRadius = 6;
inline constexpr int BulletDot = 6, BulletGap = 8;
inline constexpr int KidChipHeight = 26, KidChipPaddingH = 10, KidChipGap = 6;
inline constexpr int ToggleHeight = 34, ToggleInner = 3, ToggleSegmentPaddingH = 12, ToggleIcon = 16, ToggleRadius = 10;
inline constexpr int ToggleIconGap = 6;
inline constexpr std::chrono::milliseconds ToggleAnimation{150};
inline constexpr int ToggleGap = 10;          // under the toggle
inline constexpr int ButtonInset = 12;        // the picture's full-screen button from its corner
inline constexpr int StructureBoxHeight = 460;  // the expanded book's boxes
inline constexpr int PictureBoxHeight = 420;
inline constexpr int EmptyBoxHeight = 260;
inline constexpr int BoxRadius = 12;

inline constexpr TextStyle Bubble{16, 800, 1.35, Color::OnPrimary};
inline constexpr TextStyle BranchTitle{15, 800, 1.35, Color::Heading};  // drawn in the branch colour
inline constexpr TextStyle Bullet{14, 500, 1.55, Color::Body};
inline constexpr TextStyle LabelChip{12, 800, 1.3, Color::Heading};     // drawn in the branch colour
inline constexpr TextStyle KidChip{13, 700, 1.2, Color::Heading};       // drawn in the branch colour
inline constexpr TextStyle Nothing{14, 600, 1.5, Color::Hint};          // "마인드맵 내용이 없습니다.", "내용이 없습니다."
inline constexpr TextStyle ExpandAll{13, 800, 1.3, Color::Body};
inline constexpr TextStyle ToggleLabel{13, 800, 1.2, Color::Heading};

// "모두 접기" / "모두 펼치기": a text button at the end of the branches.
inline constexpr ButtonStyle ExpandAllButton{
    .shape = ButtonStyle::Shape::Text,
    .label = Color::Body,
    .hoverLabel = Color::Heading,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = ExpandAll,
    .height = 0,
    .paddingH = 10,
    .paddingV = 6,
    .nativeLabel = true,
};

} // namespace theme::mindmap

// The AI result tabs, the tab panel's card and the regenerate bar.
namespace theme::aiTabs {

inline constexpr int TabHeight = 38, TabRadius = 10, TabGap = 6, TabRowPadding = 4, TabRowRadius = 12;
inline constexpr int PanelRadius = 14, PanelPadding = 1, PanelGap = 12;   // the white bordered card under the tabs
inline constexpr int BarPaddingH = 16, BarPaddingV = 12, BarGap = 10, BarRule = 1;
inline constexpr int ProgressHeight = 6, ProgressGap = 8;
inline constexpr int IndeterminateSpan = 30;        // the moving part's share of the track, in percent
inline constexpr std::chrono::milliseconds IndeterminateStep{30};
inline constexpr int IndeterminateShift = 2;        // percent of the track per step
inline constexpr int ChipHeight = 32, ChipPaddingH = 10, ChipGap = 6, ChipRadius = 8, ChipLabelMax = 150, ChipChevron = 14;
inline constexpr int NoticePadding = 10, NoticeRadius = 8, NoticeIcon = 16, NoticeGap = 8;

inline constexpr TextStyle Tab{14, 800, 1.2, Color::Hint};                // white on the selected tab
inline constexpr TextStyle BarHint{13, 600, 1.45, Color::Body};
inline constexpr TextStyle BarRunning{13, 800, 1.4, Color::Heading};
inline constexpr TextStyle ChipCaption{12, 700, 1.2, Color::Hint};
inline constexpr TextStyle ChipLabel{13, 800, 1.2, Color::Heading};        // blue while a template is picked
inline constexpr TextStyle Notice{13, 600, 1.5, Color::RegenNoticeText};
inline constexpr TextStyle BarButtonLabel{13, 800, 1.2, Color::OnPrimary};
inline constexpr CardStyle Panel{.stroke = Color::Stroke, .radius = PanelRadius};

inline constexpr ButtonStyle RegenerateButton{
    .fill = Color::Primary,
    .label = Color::OnPrimary,
    .hover = Color::PrimaryHover,
    .pressed = Color::PrimaryPressed,
    .text = BarButtonLabel,
    .height = ChipHeight,
    .radius = ChipRadius,
    .paddingH = 14,
    .nativeLabel = true,
};
// The confirmation's "다시 만들기": the dialog's filled button in blue.
inline constexpr ButtonStyle ConfirmButton = [] {
    ButtonStyle blue = style::DialogButton;
    blue.fill = Color::RegenAccent;
    blue.hover = Color::RegenAccentHover;
    blue.pressed = Color::RegenAccentPressed;
    return blue;
}();
inline constexpr ButtonStyle CancelButton{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::SurfaceBg,
    .border = Color::Stroke,
    .label = Color::OutlineLabel,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = TextStyle{13, 800, 1.2, Color::OutlineLabel},
    .height = ChipHeight,
    .radius = ChipRadius,
    .borderWidth = 1,
    .paddingH = 14,
    .nativeLabel = true,
};

} // namespace theme::aiTabs

// The expanded recording book: a dialog 42 by 34 in from the window's edges, a header over two pages.
namespace theme::book {

inline constexpr int MarginH = 42, MarginV = 34;
inline constexpr int Radius = 18, HeaderHeight = 56, HeaderPaddingH = 20, HeaderGap = 10, Rule = 1;
inline constexpr int PagePadding = 22, PageGap = 14, HeadingGap = 10, BoxRadius = 12;
inline constexpr int SummaryEmptyHeight = 220;
inline constexpr int BarRadius = 12;
inline constexpr TextStyle Title{18, 800, 1.3, Color::Heading};
inline constexpr TextStyle Heading{20, 800, 1.3, Color::Heading};
// The secondary text's grey, not the small hints': the result page's pale blue-grey leaves a hint under 3:1.
inline constexpr TextStyle Subtitle{13, 600, 1.4, Color::Body};
inline constexpr CardStyle Box{.stroke = Color::Stroke, .radius = BoxRadius};
inline constexpr RoundButtonLook HeaderButton{.size = 34,
                                              .iconSize = 18,
                                              .fill = Color::RoundButtonLight,
                                              .hover = Color::RoundButtonLightHover,
                                              .icon = Color::Heading};

} // namespace theme::book

namespace theme::emptyResult {

inline constexpr int Badge = 56, Icon = 26;
inline constexpr int Gap = 14;                // under the badge
inline constexpr int HintGap = 6;             // between the title and the hint
inline constexpr int MaxWidth = 420;
inline constexpr int Padding = 24;
inline constexpr TextStyle Title{16, 800, 1.4, Color::Heading};
inline constexpr TextStyle Hint{14, 500, 1.55, Color::Body};

} // namespace theme::emptyResult
