#pragma once

#include <QColor>
#include <QFont>

// The base design tokens every screen shares: colours, the text styles of the app theme, spacing and corner radii.
// Design pixels of the 1450 x 890 canvas; unscaled dialogs use the same numbers in window pixels. A screen's own
// metrics live in its style header (LoginStyle.h, DialogStyle.h, ...), the UI kit's in WidgetStyle.h.
namespace theme {

enum class Color {
    Primary,     // filled buttons and strong marks
    Heading,     // headings
    Body,        // body and secondary text
    Hint,        // small hints
    PageBg,      // page background
    SurfaceBg,   // cards and panels
    Stroke,      // hairlines and outlines
    Danger,      // destructive actions and error text
    OnPrimary,   // text on filled buttons
    Scrim,       // the dimmed barrier behind dialogs
    // shared controls
    OnDark,          // the brand title and logo on the dark sidebar
    OutlineLabel,    // labels of outline buttons
    DisabledFill,    // fill of a filled button without an action
    DisabledLabel,   // label of any button without an action
    PrimaryHover,    // overlay on a filled button under the mouse or with keyboard focus
    PrimaryPressed,  // overlay on a filled button held down
    OutlineHover,    // overlay on an outline button under the mouse or with keyboard focus
    OutlinePressed,  // overlay on an outline button held down
    FieldBg,         // text field fill
    InputWarning,    // Hangul warning of password fields: focused border, icon and text
    GoogleBlue,      // provider mark arcs and bar
    GoogleGreen,
    GoogleYellow,
    GoogleRed,
    // sign-up, password-reset and profile dialogs
    Success,         // "available" lines under the sign-up fields
    FieldError,      // "taken" and rule lines, and the error boxes of the dialogs
    RuleMet,         // filled mark of a met password rule
    RuleUnmet,       // mark of a rule not yet met
    MutedFill,       // light grey tiles: the sent-mail icon, notes, the avatar circle
    // login preview pane
    PreviewBg,        // the light-grey pane beside the login form
    PreviewBarOnDark, // placeholder bars on the selected (dark) row of the preview list
    Transparent,      // nothing drawn: a flat button's fill
    // membership billing dialog (dark) and the settings' billing panel
    BillingDialogBg,      // the billing dialog's dark card
    BillingMutedOnDark,   // captions and notes on the dark card
    BillingAccent,        // teal: the chosen plan's border, the switch notice, a ready pay button
    BillingCardBg,        // dark navy of a plan card not chosen
    BillingCardStroke,    // slate border of a plan card not chosen, rules and boxes on the dark card
    BillingButtonFill,    // near-black filled billing button
    BillingDanger,        // red label of the danger billing button, a refund's confirm button
    BillingDangerStroke,  // pale red border of the danger billing button
    PaidTagText,          // the "유료" tag
    PaidTagBg,
    TrialTagText,         // the "체험" tag
    TrialTagBg,
    // workspace sidebar
    SidebarBg,        // the near-black column at the workspace's left edge
    SidebarText,      // light grey labels of the navigation items
    SidebarMuted,     // grey counts, metric labels and details
    SidebarAccent,    // purple plan label and the emphasised part of the membership line
    SidebarHairline,  // thin separating lines on the sidebar
    FaintWhite,       // faint white fills on dark: the avatar circle, the delete button on a dark card
    Teal,             // usage bars and the filled button of the free-benefit notice
    UsageTrack,       // dark slate track under the usage bars
    NoticeBg,         // dark box of the free-benefit notice
    DeletionBg,       // dark red box of the data-deletion warning
    DeletionIcon,     // its red warning icon
    DeletionText,     // its light red text
    // recordings section
    WorkspaceBg,      // light grey behind the section's panels
    SubtitleOnDark,   // light grey subtitle on a selected (dark) card
    // recording detail pane
    DetailBorder,     // the pane's card outline
    DetailPillText,   // the status pill, the same green for every status
    DetailPillBg,
    PlayerStripBg,    // the dark player strip
    PlayerTime,       // position, length and speed on the strip
    WavePlayed,       // waveform bars already played
    WaveUnplayed,     // waveform bars still to come
    RegenNoticeBg,    // the pale amber box of the regenerate bar's switched-template notice
    RegenNoticeText,  // its text and mark
    RegenAccent,      // blue: the picked template chip's outline and text, the confirmation's "다시 만들기"
    RegenAccentTint,  // light blue: the picked template chip's fill
    RegenAccentHover, // overlays on the blue button under the mouse and held down
    RegenAccentPressed,
    BookResultBg,     // the pale blue-grey result page of the expanded recording book
    // related-information suggestions
    CardShadow,       // the faint shadow under their white cards
    DayMarkedBg,      // light grey-blue cell of a day with recordings
    DotOnDark,        // bright teal dot on the selected day
    DotOnLight,       // dark teal dot on other days with recordings
    OutsideMonthDay,  // light grey number of a day of the neighbouring month
    // legal book and settings
    LegalBg,          // light grey ground of the legal book
    PillGreenText,    // green pills: the legal book's "설정", highlighted settings pills
    PillGreenBg,
    PageShade,        // the soft shade of a book page towards the spine
    PillGreyText,     // grey settings pills
    PillGreyBg,
    SubCardBg,        // the settings' light sub-cards (the product card)
    SubCardBorder,
    SmallDangerLabel, // "삭제 요청"
    SmallDangerBorder,
    StorageTrack,     // track of the settings' storage bar
    FocusRing,        // the ring of the control that has the keyboard focus (buttons reached by Tab)
    ScrollThumb,      // the thumb of the thin scroll bars, and under the mouse
    ScrollThumbHover,
    ScrollThumbOnDark, // the same on a dark card (the membership billing dialog)
    ScrollThumbOnDarkHover,
    // summary-template picker
    PickerAccent,     // the chosen template's and the selected category's text, the filled radio
    PickerTint,       // background of the selected category and of the chosen basic row
    // administrators' directory
    AdminIconInert,      // the refresh control while the list loads
    AdminRowSelected,    // the selected user's row
    AdminHeadBg,         // the column head row and the detail's key-value boxes
    AdminGreen,          // an active membership, a bar within its quota, a completed service
    AdminGrey,           // other statuses, the past-devices group
    AdminRed,            // a bar above 90 %, the failed-payment and deletion badges, an expired warranty
    AdminRedBg,
    AdminAmber,          // the refund badge and the service count
    AdminAmberBg,
    AdminNeutralBadgeBg, // the badge of an unused past device
    AdminBarTrack,       // track of the row's storage bar
    AdminDeviceBg,       // a current device's card
    AdminDeviceBorder,
    AdminPastDeviceBg,   // a past device's card, dimmed
    AdminPastDeviceBorder,
    AdminPastSerial,
    // AI-connect guide
    ChatGptDot,       // the ChatGPT tab's dot
    ClaudeDot,        // the Claude tab's dot
    SwitchTrack,      // the chatbot switch's light track under the raised tab
    SwitchShadow,     // the raised tab's light shadow
    VideoBg,          // near-black behind the guide video's picture
    VideoFinishScrim, // black at 62 percent over a finished video
    OnVideo,          // texts and marks on the dark video area
    // pictures: the zoomable viewer, its round buttons and the full-screen view
    ImageBackdrop,    // black at 87 percent behind a picture shown full screen
    PreviewBarrier,   // black at 62 percent behind a report's full preview
    ImagePanel,       // the black panel the full-screen picture lies on
    RoundButtonDark,  // a dark round button over a picture (full screen, zoom), and under the mouse
    RoundButtonDarkHover,
    RoundButtonLight, // a light round button over a dark picture (close), and under the mouse
    RoundButtonLightHover,
    // the summary's section looks (icon tints, titles of groups, check boxes, chips, badges)
    SummaryAction,
    SummaryDecision,
    SummaryKey,
    SummarySchedule,
    SummaryFigures,
    SummaryPeople,
    SummaryKeyword,
    SummaryMood,
    SummaryIssue,
    SummaryHighlight,
    SummaryNotes,
    CheckDoneText,    // a ticked action's struck-through text
    CheckBoxBorder,   // an unticked action's box
    // the mind map's branch colours, in branch order
    MindmapBranch0,
    MindmapBranch1,
    MindmapBranch2,
    MindmapBranch3,
    MindmapBranch4,
    MindmapBranch5,
    MindmapBranch6,
    MindmapBranch7,
    MindmapBranch8,
    MindmapBranch9,
    ToggleSelectedIcon, // the icon of the chosen segment of the structure / picture toggle
    // the transcript: speaker colours in the distinct-speaker order, its lines, search, merging and the roster
    Speaker0,
    Speaker1,
    Speaker2,
    Speaker3,
    Speaker4,
    Speaker5,
    Speaker6,
    Speaker7,
    SpeakerUnknown,     // a speaker no line and no name carries
    LinePlayingBorder,  // the playing line's box
    LinePlayingBg,
    LineBg,             // every other line's box
    TranscriptAccent,   // the undo chip, the add chips, the hit counter, the merge frame and its hint
    UndoChipBg,
    UndoChipBorder,
    HitText,            // a search match's text, on one of the two backgrounds
    HitActiveBg,        // every match of the selected hit's line
    HitBg,              // the other lines' matches
    SearchNoHit,        // "없음"
    MergeTargetBg,      // the line a dragged neighbour would merge into
    SpeakerHiddenBorder,// the outline of a hidden speaker's chip
    RosterBg,           // the speaker card above the lines
    // AI notes
    NoteAccent,       // teal: the period's days, the calendar's end points and marked days, the theme box's line
    NoteAccentTint,   // pale teal: days inside the picked range, the theme box
    NoteBlockText,    // orange-red line of the closed creation gate
    NoteBlockBg,      // its pale red box and frame
    NoteBlockStroke,
    NoteHintPill,     // translucent dark pill of the picture's hint
};
[[nodiscard]] QColor color(Color role);

// The two families the app draws with: the system's UI face, and the bundled Korean face as its only fallback.
[[nodiscard]] QStringList fontFamilies();

struct TextStyle
{
    int pixelSize;
    int weight;        // CSS-style 100..900
    double lineHeight; // multiple of the size
    Color color;
    [[nodiscard]] QFont font() const;
    [[nodiscard]] int lineHeightPx() const { return int(pixelSize * lineHeight + 0.5); }
};

namespace text {
inline constexpr TextStyle DisplaySmall{40, 800, 1.18, Color::Heading};
inline constexpr TextStyle TitleMedium{22, 800, 1.3, Color::Heading};
inline constexpr TextStyle BodyMedium{16, 600, 1.65, Color::Body};
inline constexpr TextStyle LabelMedium{14, 800, 1.35, Color::Body};
inline constexpr TextStyle SmallHint{12, 600, 1.4, Color::Hint};
} // namespace text

namespace space {
inline constexpr int Xs = 4, S = 8, M = 12, L = 16, Xl = 24, Xxl = 32;
} // namespace space

namespace radius {
inline constexpr int Button = 8, Field = 10, Card = 16, Dialog = 20;
} // namespace radius

} // namespace theme
