#pragma once

#include "theme/Tokens.h"

// Per-widget styles of the shared controls, built from the tokens. Design pixels.
namespace theme {

namespace text {
inline constexpr TextStyle ButtonLabel{15, 900, 1.2, Color::OnPrimary};
inline constexpr TextStyle FieldText{15, 700, 1.3, Color::Primary};
inline constexpr TextStyle FieldWarning{12, 600, 1.4, Color::InputWarning};
// The size is the caller's; 24 where the app shows it.
inline constexpr TextStyle BrandTitle{24, 900, 1.2, Color::Primary};
} // namespace text

struct ButtonStyle
{
    bool filled;          // filled with |fill|; otherwise transparent inside a |borderWidth| line of |border|
    Color fill;
    Color border;
    Color label;
    Color disabledFill;   // used only when filled
    Color disabledLabel;
    Color hover;          // overlays
    Color pressed;
    TextStyle text;
    int height;
    int radius;
    int borderWidth;
    int paddingH;         // kept free on each side of the content
    int markGap;          // between a leading mark and the label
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
    int gap;              // between the logo and the title
};

namespace style {

inline constexpr ButtonStyle PrimaryButton{
    true, Color::Primary, Color::Primary, Color::OnPrimary, Color::DisabledFill, Color::DisabledLabel,
    Color::PrimaryHover, Color::PrimaryPressed, text::ButtonLabel, 54, radius::Button, 0, space::L, 9};

inline constexpr ButtonStyle OutlineButton{
    false, Color::SurfaceBg, Color::Stroke, Color::OutlineLabel, Color::DisabledFill, Color::DisabledLabel,
    Color::OutlineHover, Color::OutlinePressed, text::ButtonLabel, 54, radius::Button, 1, space::L, 9};

// Corners as the buttons' so a form's fields and buttons line up.
inline constexpr TextFieldStyle TextField{
    Color::FieldBg, Color::Stroke, Color::Primary, Color::InputWarning, Color::Hint, Color::Hint,
    text::FieldText, text::FieldWarning, 56, radius::Button, 1, 2, space::L, 19, 36, 10, 4, 6, 15, 6};

inline constexpr BrandMarkStyle BrandMark{text::BrandTitle, Color::OnDark, space::M};

inline constexpr int GoogleMarkSize = 19;
inline constexpr int AppleMarkSize = 21;
inline constexpr Color AppleMarkColor = Color::Primary;

} // namespace style

} // namespace theme
