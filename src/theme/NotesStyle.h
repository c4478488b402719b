#pragma once

#include "theme/RecordingsStyle.h"
#include "theme/WidgetStyle.h"

// Metrics and text styles of the AI-notes section: the note list, the new-note panel, the calendar dialog, the
// note document with its mind map and the enlarged two-page note. Design pixels of the canvas; the dialogs use
// the same numbers in window pixels. The section's heading, panels and cards are the recordings section's.
namespace theme::notes {

inline constexpr int ListWidth = 330, NewNoteWidth = 360;

// The new-note panel.
inline constexpr int InfoPadding = 12, InfoRadius = 10, PanelGap = 14;
inline constexpr int LabelGap = 8;           // under a small caption, and between the caption and the period line
inline constexpr int ChipGap = 7, ChipMinHeight = 33, ChipPaddingH = 11, ChipPaddingV = 8, ChipRadius = 10;
inline constexpr int EligiblePadding = 12, EligibleGap = 8, EligibleRadius = 10;
inline constexpr int Tick = 22, TickRadius = 6, TickMark = 16, TickTextGap = 10, LineGap = 3;
inline constexpr int BlockPadding = 10, BlockIcon = 16, BlockIconGap = 8, BlockRadius = 10, BlockGap = 8;
inline constexpr int CreateHeight = 44;

// The calendar dialog (window pixels).
inline constexpr int CalendarMaxWidth = 360, CalendarPadding = 18, CalendarRadius = 16;
inline constexpr int CalendarButton = 32, CalendarButtonRadius = 8, CalendarButtonGap = 7, CalendarCloseGap = 8;
inline constexpr int CalendarIcon = 14;
inline constexpr int CalendarHeaderGap = 12, CalendarWeekdayGap = 4, CalendarGridGap = 12, CalendarFooterGap = 12;
inline constexpr int DayCell = 38, DayRadius = 10, Dot = 5, DotGap = 3, FooterDot = 6, FooterDotGap = 8;
inline constexpr int ApplyPaddingH = 14, ApplyHeight = 30, ApplyRadius = 8;

// The document.
inline constexpr int HeaderGap = 16, TitleLineGap = 4, ButtonRowGap = 16, ButtonGap = 10, SecondaryHeight = 40;
inline constexpr int BlockSpacing = 14, DocBlockPadding = 16, DocBlockRadius = 12, BlockTitleGap = 10;
inline constexpr int BulletDot = 6, BulletGap = 8, BulletRowGap = 6;
inline constexpr int ThemePadding = 14, ThemeRadius = 10;
inline constexpr int ChipRowGap = 8, KeywordPaddingH = 10, KeywordHeight = 28, KeywordRadius = 14;
inline constexpr int SourceChipWidth = 138, SourceChipPadding = 10, SourceChipRadius = 10;
inline constexpr int PillPaddingH = 10, PillHeight = 24, PillGap = 8;
inline constexpr int ExpandButton = 32, ExpandIcon = 18, ExpandRadius = 8;
inline constexpr int ActionRowGap = 8, ActionTickGap = 10, ActionCheck = 16, ActionHeaderGap = 8, ActionIcon = 18;
inline constexpr int ActionTickMs = 150;

// The mind map, in its two forms.
struct MindmapForm
{
    int branches;         // shown at most, the first ones
    int items;            // per branch, the first ones
    int centerLines;
    int itemLines;
    int titleLines;
    int centerMaxWidth;
    int connector;        // the line under the centre
    int gap;              // between branch cards and between their rows
    int cardWidth;
    int cardMinHeight;
    int blockPadding;
    int diagramPadding;
};
inline constexpr MindmapForm CompactMindmap{4, 2, 1, 1, 2, 260, 16, 10, 180, 98, 16, 14};
inline constexpr MindmapForm LargeMindmap{8, 4, 2, 3, 2, 360, 24, 14, 220, 132, 22, 22};
inline constexpr int CenterPaddingH = 16, CenterPaddingV = 9, CardPadding = 12, CardRadius = 10, CardTitleGap = 6;
inline constexpr int DiagramRadius = 10;

// The mind-map picture.
// The picture's limits are the kit's (NoteImageBlockZoom, NoteImageCardZoom); a zoom button scales by ZoomStep.
inline constexpr int ImageAreaHeight = 380;
inline constexpr double ZoomStep = 1.3;
inline constexpr int ZoomGap = 6, OverlayInset = 12;
inline constexpr int HintPaddingH = 12, HintHeight = 28;

// The enlarged note: the dialog's distance from the window's edges, the book's header.
inline constexpr int BookMarginH = 42, BookMarginV = 34, BookRadius = 12, BookHeader = 56, BookPagePadding = 28;
inline constexpr int BookCloseButton = 32, BookCloseIcon = 18;

} // namespace theme::notes

namespace theme::text {
inline constexpr TextStyle NoteSmallLabel{12, 700, 1.3, Color::Hint};
inline constexpr TextStyle NotePeriodLine{12, 800, 1.3, Color::NoteAccent};
inline constexpr TextStyle NoteInfo{12, 600, 1.5, Color::Body};
inline constexpr TextStyle NoteCountLine{12, 600, 1.3, Color::Hint};
inline constexpr TextStyle NoteChip{12, 800, 1.2, Color::Body};
inline constexpr TextStyle NoteEligibleTitle{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle NoteEligibleMeta{11, 600, 1.3, Color::Hint};
inline constexpr TextStyle NoteBlockReason{12, 700, 1.45, Color::NoteBlockText};
inline constexpr TextStyle NoteCreate{14, 800, 1.2, Color::OnPrimary};
inline constexpr TextStyle CalendarMonth{18, 800, 1.25, Color::Heading};
inline constexpr TextStyle CalendarWeekday{12, 700, 1.2, Color::Hint};
inline constexpr TextStyle CalendarDay{14, 800, 1.2, Color::Heading};
inline constexpr TextStyle CalendarFooter{13, 600, 1.3, Color::Body};
inline constexpr TextStyle CalendarApply{13, 800, 1.2, Color::OnPrimary};
inline constexpr TextStyle NoteDocTitle{24, 900, 1.3, Color::Heading};
inline constexpr TextStyle NoteDocLine{13, 600, 1.4, Color::Hint};
inline constexpr TextStyle NoteBlockTitle{16, 800, 1.35, Color::Heading};
inline constexpr TextStyle NoteBlockBody{14, 500, 1.65, Color::Body};
inline constexpr TextStyle NoteTheme{15, 800, 1.45, Color::Heading};
inline constexpr TextStyle NoteKeyword{12, 700, 1.2, Color::Body};
inline constexpr TextStyle NoteSourceTitle{12, 800, 1.3, Color::Heading};
inline constexpr TextStyle NoteSourceMeta{11, 600, 1.3, Color::Hint};
inline constexpr TextStyle NotePill{11, 800, 1.2, Color::PillGreenText};
inline constexpr TextStyle NoteActionTask{14, 600, 1.45, Color::Heading};
inline constexpr TextStyle NoteActionMeta{12, 600, 1.35, Color::Hint};
inline constexpr TextStyle NoteCounter{13, 800, 1.2, Color::Hint};
inline constexpr TextStyle NoteSecondary{14, 800, 1.2, Color::OutlineLabel};
inline constexpr TextStyle MindmapCenterCompact{14, 800, 1.35, Color::OnPrimary};
inline constexpr TextStyle MindmapCenterLarge{16, 800, 1.35, Color::OnPrimary};
inline constexpr TextStyle MindmapBranchTitle{13, 800, 1.35, Color::Heading};
inline constexpr TextStyle MindmapBranchTitleLarge{15, 800, 1.35, Color::Heading};
inline constexpr TextStyle MindmapItem{12, 600, 1.4, Color::Body};
inline constexpr TextStyle MindmapItemLarge{13, 600, 1.45, Color::Body};
inline constexpr TextStyle NoteHint{12, 700, 1.2, Color::OnPrimary};
inline constexpr TextStyle BookTitle{17, 800, 1.3, Color::Heading};
inline constexpr TextStyle BookPageTitle{26, 900, 1.3, Color::Heading};
// The secondary text's grey: the book's light pages leave a hint's under 3:1.
inline constexpr TextStyle BookPageLine{13, 600, 1.45, Color::Body};
} // namespace theme::text

namespace theme::style {
// The new-note panel's create button: the filled button, 44 px high.
inline constexpr ButtonStyle NoteCreateButton = [] {
    ButtonStyle create = PrimaryButton;
    create.text = text::NoteCreate;
    create.height = notes::CreateHeight;
    return create;
}();
// "PDF 저장", "공유", "다시 생성" under the document.
inline constexpr ButtonStyle NoteSecondaryButton = [] {
    ButtonStyle secondary = OutlineButton;
    secondary.text = text::NoteSecondary;
    secondary.height = notes::SecondaryHeight;
    return secondary;
}();
// The calendar's "적용": a small filled button, grey and inert until a day is picked.
inline constexpr ButtonStyle CalendarApplyButton = [] {
    ButtonStyle apply = PrimaryButton;
    apply.text = text::CalendarApply;
    apply.height = notes::ApplyHeight;
    apply.radius = notes::ApplyRadius;
    apply.paddingH = notes::ApplyPaddingH;
    return apply;
}();
inline constexpr CardStyle NoteInfoCard{.fill = Color::MutedFill, .radius = notes::InfoRadius};
inline constexpr CardStyle NoteBlockReasonCard{.fill = Color::NoteBlockBg, .stroke = Color::NoteBlockStroke,
                                               .radius = notes::BlockRadius};
inline constexpr CardStyle NoteThemeCard{.fill = Color::NoteAccentTint, .radius = notes::ThemeRadius};
inline constexpr CardStyle NoteSourceCard{.fill = Color::WorkspaceBg, .stroke = Color::Stroke,
                                          .radius = notes::SourceChipRadius};
inline constexpr CardStyle MindmapGround{.fill = Color::WorkspaceBg, .radius = notes::DiagramRadius};
inline constexpr CardStyle CalendarCard{.fill = Color::SurfaceBg, .radius = notes::CalendarRadius};
inline constexpr CardStyle NoteBookCard{.fill = Color::SurfaceBg, .radius = notes::BookRadius};
inline constexpr CardStyle NoteBlockCard{.fill = Color::SurfaceBg, .stroke = Color::Stroke, .radius = notes::DocBlockRadius};
inline constexpr CardStyle MindmapBranch{.fill = Color::SurfaceBg, .radius = notes::CardRadius, .shadow = Color::CardShadow};
} // namespace theme::style
