#pragma once

#include "theme/Tokens.h"

// Metrics and text styles of the sign-up, password-reset and profile dialogs. Window pixels: these dialogs stand
// above the scaled design canvas and are never scaled with it.
namespace theme {

namespace text {
inline constexpr TextStyle StepTag{12, 800, 1.3, Color::Hint};
inline constexpr TextStyle DialogDesc{14, 500, 1.55, Color::Body};
inline constexpr TextStyle FieldLabel{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle FieldLine{12, 600, 1.4, Color::Hint};
inline constexpr TextStyle AgreementLabel{14, 600, 1.35, Color::Heading};
inline constexpr TextStyle AgreementLink{13, 600, 1.35, Color::Hint};
inline constexpr TextStyle DialogNote{13, 500, 1.55, Color::Body};
inline constexpr TextStyle DialogError{13, 600, 1.45, Color::FieldError};
inline constexpr TextStyle DialogTextButton{14, 700, 1.3, Color::Body};
inline constexpr TextStyle CodeDigit{24, 800, 1.2, Color::Primary};
inline constexpr TextStyle RuleLabel{13, 600, 1.35, Color::Heading};
inline constexpr TextStyle LegalTitle{18, 800, 1.3, Color::Heading};
inline constexpr TextStyle LegalBody{14, 500, 1.65, Color::Body};
} // namespace text

// The card of the sign-up and password-reset dialogs.
namespace authDialog {
inline constexpr int MaxWidth = 420;          // kept space::Xl inside the window by the overlay
inline constexpr int PaddingH = 28, PaddingTop = 12, PaddingBottom = 24;
inline constexpr int HeaderButton = 36, HeaderIcon = 20;   // back arrow and close button: hit square, icon
inline constexpr int SignupLogo = 56, ResetLogo = 60;
inline constexpr int SignupButtonHeight = 50, ResetButtonHeight = 52;
inline constexpr int ButtonRing = 22;         // the progress ring standing in the busy primary button
inline constexpr int FieldIcon = 18, FieldIconGap = 10;   // leading mail and lock icons of the fields
inline constexpr int FieldLabelGap = 6;       // label above a field
inline constexpr int FieldGap = 14;           // between one field group and the next
inline constexpr int LineGap = 6, LineHeight = 17;   // the line under a field
inline constexpr int TitleGap = 8, SectionGap = 22;
inline constexpr int TickBox = 20, TickRadius = 5, TickStroke = 2;
inline constexpr int AgreementPaddingH = 14, AgreementPaddingV = 10, AgreementRowHeight = 32, AgreementGap = 10;
inline constexpr int BoxRadius = 12;          // agreement box, note, mail tile
inline constexpr int MailTile = 72, MailIcon = 34;
inline constexpr int NotePadding = 14;
inline constexpr int ErrorIcon = 16, ErrorGap = 6;
inline constexpr int CodeBoxHeight = 54, CodeBoxGap = 8, CodeBoxRadius = 10;
inline constexpr int RuleMark = 18, RuleGap = 8, RuleSpacing = 6;
inline constexpr int LegalWidth = 420, LegalTextHeight = 300, LegalPadding = 24;
} // namespace authDialog

namespace profileDialog {
inline constexpr int Width = 420, Padding = 24;
inline constexpr int Avatar = 96, Badge = 32, BadgeIcon = 16, BadgeBorder = 3, PersonIcon = 56;
inline constexpr int Gap = 16, PictureIcon = 18, PictureIconGap = 6;
inline constexpr int ButtonHeight = 44, ButtonMinWidth = 96, ButtonGap = 8;
} // namespace profileDialog

} // namespace theme
