#pragma once

#include "theme/WidgetStyle.h"

// Metrics and text styles of the sign-up, password-reset and legal-text dialogs, inside the form dialog frame.
// Window pixels: these dialogs stand above the scaled design canvas and are never scaled with it.
namespace theme {

namespace text {
inline constexpr TextStyle AgreementLabel{14, 600, 1.35, Color::Heading};
inline constexpr TextStyle AgreementLink{13, 600, 1.35, Color::Hint};
inline constexpr TextStyle DialogNote{13, 500, 1.55, Color::Body};
inline constexpr TextStyle CodeDigit{24, 800, 1.2, Color::Primary};
inline constexpr TextStyle RuleLabel{13, 600, 1.35, Color::Heading};
inline constexpr TextStyle LegalTitle{18, 800, 1.3, Color::Heading};
inline constexpr TextStyle LegalBody{14, 500, 1.65, Color::Body};
} // namespace text

namespace authDialog {
inline constexpr int SignupLogo = 56, ResetLogo = 60;
inline constexpr int SignupButtonHeight = 50, ResetButtonHeight = 52;
inline constexpr int FieldGap = 14;           // between one field group and the next
inline constexpr int TitleGap = 8, SectionGap = formDialog::SectionGap;
inline constexpr int TickBox = 20, TickRadius = 5, TickStroke = 2;
inline constexpr int AgreementPaddingH = 14, AgreementPaddingV = 10, AgreementRowHeight = 32, AgreementGap = 10;
inline constexpr int BoxRadius = 12;          // agreement box, note, mail tile
inline constexpr CardStyle MutedTileCard{.fill = Color::MutedFill, .radius = BoxRadius};  // the note and the mail tile
inline constexpr int MailTile = 72, MailIcon = 34;
inline constexpr int NotePadding = 14;
inline constexpr int CodeBoxHeight = 54, CodeBoxGap = 8, CodeBoxRadius = 10;
inline constexpr int RuleMark = 18, RuleGap = 8, RuleSpacing = 6;
inline constexpr int LegalWidth = 420, LegalTextHeight = 300, LegalPadding = 24;
} // namespace authDialog

} // namespace theme
