#pragma once

#include "theme/Tokens.h"

#include <chrono>
#include <optional>

// Styles of the UI kit in src/widgets/, built from the tokens. Design pixels; the dialogs use the same numbers in
// window pixels.
namespace theme {

namespace text {
inline constexpr TextStyle ButtonLabel{15, 900, 1.2, Color::OnPrimary};
inline constexpr TextStyle FieldText{15, 700, 1.3, Color::Primary};
inline constexpr TextStyle FieldWarning{12, 600, 1.4, Color::InputWarning};
// The size is the caller's; 24 where the app shows it.
inline constexpr TextStyle BrandTitle{24, 900, 1.2, Color::Primary};
// Message and confirmation dialogs.
inline constexpr TextStyle DialogBody{15, 500, 1.5, Color::Body};
inline constexpr TextStyle DialogButton{14, 800, 1.3, Color::Heading};
// Form dialogs: the step tag, description, error box and footer buttons, and a field group's label and line.
inline constexpr TextStyle StepTag{12, 800, 1.3, Color::Hint};
inline constexpr TextStyle DialogDesc{14, 500, 1.55, Color::Body};
inline constexpr TextStyle DialogError{13, 600, 1.45, Color::FieldError};
inline constexpr TextStyle DialogTextButton{14, 700, 1.3, Color::Body};
inline constexpr TextStyle FieldLabel{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle FieldLine{12, 600, 1.4, Color::Hint};
} // namespace text

// The ring a button shows while it has the keyboard focus, drawn just inside its edge.
namespace focusRing {
inline constexpr int Width = 2;
} // namespace focusRing

// The thin scroll bars of dialogs and panels: the bar's breadth, the thumb inset inside it, the shortest thumb.
namespace scrollBar {
inline constexpr int Extent = 10, Inset = 2, MinThumb = 32;
} // namespace scrollBar

// The smallest scale of the design canvas: the window's minimum size. At 0.7 the 16 px body text is 11 px and the
// 14 px labels 10 px, still readable; below it the login's text shrinks to nothing.
namespace canvas {
inline constexpr double MinScale = 0.7;
} // namespace canvas

// The bullets of a hidden password: drawn larger than the typed text, whose "•" reads as a row of specks.
namespace textField {
inline constexpr int BulletPixelSize = 24;
} // namespace textField

// How a warning or an error box grows into the form when it appears.
namespace reveal {
inline constexpr std::chrono::milliseconds Step{16}, Duration{160};
} // namespace reveal

struct ButtonStyle
{
    enum class Shape {
        Filled,   // filled with |fill|
        Outline,  // transparent inside a |borderWidth| line of |border|
        Text,     // the label alone
    };
    Shape shape = Shape::Filled;
    Color fill = Color::Primary;
    Color border = Color::Stroke;
    Color label = Color::OnPrimary;
    std::optional<Color> hoverLabel;  // the label under the mouse, where it changes
    Color disabledFill = Color::DisabledFill;  // used only when filled
    Color disabledLabel = Color::DisabledLabel;
    std::optional<Color> hover;    // overlays under the mouse or with keyboard focus, and held down; none: no feedback
    std::optional<Color> pressed;
    TextStyle text = text::ButtonLabel;
    int height = 54;      // 0: as tall as the label's line with |paddingV| above and below
    int radius = radius::Button;
    int borderWidth = 0;
    int paddingH = space::L;  // kept free on each side of the content
    int paddingV = 0;
    int markGap = 9;          // between a leading mark and the label
    // The label measured and centred to the sub-pixel in the box inside the paddings, as a platform push button
    // places it; otherwise placed on whole pixels beside its mark.
    bool nativeLabel = false;
};

// How far a zoomable picture may be scaled and dragged, and how it is fitted into its area (design pixels).
struct ZoomLimits
{
    double minScale;
    double maxScale;
    int panMargin;  // how far the content may be dragged beyond its area's edges; 0: never beyond them
    int fitMargin;  // the picture is fitted whole inside its area less this margin on each side
};

// A round button with one icon over a picture: the viewer's full-screen and zoom buttons, the dialog's close.
struct RoundButtonLook
{
    int size;
    int iconSize;
    Color fill;
    Color hover;  // the fill under the mouse
    Color icon;
};

struct TextFieldStyle
{
    Color fill;
    Color border;
    Color focusBorder;
    Color warningBorder;  // focused password field while Hangul is typed
    Color toggleIcon;
    Color hintText;
    TextStyle text;
    TextStyle warningText;
    int height;
    int radius;
    int borderWidth;
    int focusBorderWidth;
    int paddingH;         // between the text and the left and right edges
    int toggleIconSize;
    int toggleHitSize;    // the eye button's clickable square
    int toggleMarginRight;
    int warningIndent;    // the warning line under the field: left indent, gap above, icon, icon-to-text gap
    int warningTop;
    int warningIconSize;
    int warningGap;
};

struct BrandMarkStyle
{
    TextStyle title;
    Color titleOnDark;
    Color logoOnDark;     // the logo's shape on dark backgrounds (the file itself is near-black)
    int gap;              // between the logo and the title
};

struct CardStyle
{
    Color fill = Color::SurfaceBg;
    std::optional<Color> stroke;  // a one-pixel hairline just inside the edge
    int radius = radius::Card;
    /// A faint shadow 1.5 px below the card, which then stands 2 px above the bottom edge to leave it room.
    std::optional<Color> shadow;
};

// The zoomable viewer's keys: "+" and "-" zoom by this factor about the middle, the arrows move by this much.
namespace zoomPan {
inline constexpr double KeyZoomStep = 1.25;
inline constexpr int KeyPanStep = 40;
// A wheel notch (120 eighths of a degree) zooms by this factor about the pointer.
inline constexpr double WheelNotchZoom = 1.2;
} // namespace zoomPan

// A picture shown over the whole window (window pixels).
namespace imageFullscreen {
inline constexpr int Inset = 24;       // between the window's edges and the black panel
inline constexpr int Radius = 10;      // the panel's corners
inline constexpr int ButtonInset = 12; // between the panel's top-right corner and the close button
} // namespace imageFullscreen

// Message and confirmation dialogs (window pixels).
namespace dialog {
inline constexpr int Width = 400;
inline constexpr int ButtonPaddingV = 8, ButtonPaddingH = 18, TextButtonPaddingH = 12;
} // namespace dialog

// The frame of the form dialogs (sign-up, password reset): window pixels.
namespace formDialog {
inline constexpr int MaxWidth = 420;          // kept space::Xl inside the window by the overlay
inline constexpr int PaddingH = 28, PaddingTop = 12, PaddingBottom = 24;
inline constexpr int HeaderButton = 36, HeaderIcon = 20;   // back arrow and close button: hit square, icon
inline constexpr int ButtonRing = 20;         // the progress ring standing in the busy primary button
inline constexpr int FieldIcon = 18, FieldIconGap = 10;   // leading mail and lock icons of the fields
inline constexpr int ErrorIcon = 16, ErrorGap = 6;
inline constexpr int SectionGap = 22;         // above the primary button
} // namespace formDialog

// A field with its label above and its line below.
namespace fieldGroup {
inline constexpr int LabelGap = 6;             // label above a field
inline constexpr int LineGap = 6, LineHeight = 17;   // the line under a field
} // namespace fieldGroup

namespace style {

inline constexpr ButtonStyle PrimaryButton{
    .fill = Color::Primary,
    .border = Color::Primary,
    .hover = Color::PrimaryHover,
    .pressed = Color::PrimaryPressed,
};

inline constexpr ButtonStyle OutlineButton{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::SurfaceBg,
    .border = Color::Stroke,
    .label = Color::OutlineLabel,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .borderWidth = 1,
};

// The buttons of message and confirmation dialogs: as wide and tall as their label with the dialog paddings.
inline constexpr ButtonStyle DialogButton{
    .fill = Color::Primary,
    .label = Color::OnPrimary,
    .hover = Color::PrimaryHover,
    .pressed = Color::PrimaryPressed,
    .text = text::DialogButton,
    .height = 0,
    .paddingH = dialog::ButtonPaddingH,
    .paddingV = dialog::ButtonPaddingV,
    .nativeLabel = true,
};

inline constexpr ButtonStyle DialogDangerButton = [] {
    ButtonStyle danger = DialogButton;
    danger.fill = Color::Danger;
    return danger;
}();

inline constexpr ButtonStyle DialogTextButton{
    .shape = ButtonStyle::Shape::Text,
    .label = Color::Heading,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = text::DialogButton,
    .height = 0,
    .paddingH = dialog::TextButtonPaddingH,
    .paddingV = dialog::ButtonPaddingV,
    .nativeLabel = true,
};

// The flat buttons under a form dialog's primary button ("다시 보내기").
inline constexpr ButtonStyle FormTextButton = [] {
    ButtonStyle quiet = DialogTextButton;
    quiet.label = text::DialogTextButton.color;
    quiet.hoverLabel = Color::Heading;
    quiet.text = text::DialogTextButton;
    return quiet;
}();

// Corners as the buttons' so a form's fields and buttons line up.
inline constexpr TextFieldStyle TextField{
    .fill = Color::FieldBg,
    .border = Color::Stroke,
    .focusBorder = Color::Primary,
    .warningBorder = Color::InputWarning,
    .toggleIcon = Color::Hint,
    .hintText = Color::Hint,
    .text = text::FieldText,
    .warningText = text::FieldWarning,
    .height = 56,
    .radius = radius::Button,
    .borderWidth = 1,
    .focusBorderWidth = 2,
    .paddingH = space::L,
    .toggleIconSize = 19,
    .toggleHitSize = 36,
    .toggleMarginRight = 10,
    .warningIndent = 4,
    .warningTop = 6,
    .warningIconSize = 15,
    .warningGap = 6,
};

inline constexpr BrandMarkStyle BrandMark{
    .title = text::BrandTitle,
    .titleOnDark = Color::OnDark,
    .logoOnDark = Color::OnDark,
    .gap = space::M,
};

// The white cards: on the page (login, workspace, forced update), a dialog's, and one with a hairline.
inline constexpr CardStyle Card{};
inline constexpr CardStyle DialogCard{.radius = radius::Dialog};
inline constexpr CardStyle OutlinedCard{.stroke = Color::Stroke};

// The zoomable pictures: the recording's mind-map picture, any picture full screen, and the AI note's picture in
// the document panel and in the enlarged view.
inline constexpr ZoomLimits MindmapImageZoom{.minScale = 1.0, .maxScale = 6.0, .panMargin = 80, .fitMargin = 12};
inline constexpr ZoomLimits FullscreenImageZoom{.minScale = 1.0, .maxScale = 8.0, .panMargin = 120, .fitMargin = 0};
inline constexpr ZoomLimits NoteImageBlockZoom{.minScale = 0.5, .maxScale = 4.0, .panMargin = 0, .fitMargin = 14};
inline constexpr ZoomLimits NoteImageCardZoom{.minScale = 0.6, .maxScale = 6.0, .panMargin = 200, .fitMargin = 18};

inline constexpr RoundButtonLook DarkRoundButton{
    .size = 40, .iconSize = 20, .fill = Color::RoundButtonDark, .hover = Color::RoundButtonDarkHover, .icon = Color::OnDark};
inline constexpr RoundButtonLook LightRoundButton{.size = 40,
                                                  .iconSize = 20,
                                                  .fill = Color::RoundButtonLight,
                                                  .hover = Color::RoundButtonLightHover,
                                                  .icon = Color::Heading};

inline constexpr int GoogleMarkSize = 19;
inline constexpr int AppleMarkSize = 21;
inline constexpr Color AppleMarkColor = Color::Primary;

} // namespace style

} // namespace theme
