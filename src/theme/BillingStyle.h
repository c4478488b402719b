#pragma once

#include "theme/WidgetStyle.h"

// The membership billing dialog (a dark card of its own), its panels and dialogs, and the settings' billing panel.
// Window pixels: the dialog stands above the scaled design canvas; the settings panel uses the same numbers in
// design pixels.
namespace theme {

namespace text {
// on the dark billing card
inline constexpr TextStyle BillingTitle{20, 800, 1.3, Color::OnDark};
inline constexpr TextStyle BillingCaption{12, 700, 1.4, Color::BillingMutedOnDark};
inline constexpr TextStyle BillingHeadline{16, 800, 1.4, Color::OnDark};
inline constexpr TextStyle BillingBody{13, 500, 1.5, Color::BillingMutedOnDark};
inline constexpr TextStyle BillingNote{12, 500, 1.5, Color::BillingMutedOnDark};
inline constexpr TextStyle PlanTitle{14, 800, 1.3, Color::OnDark};
inline constexpr TextStyle PlanPrice{22, 900, 1.2, Color::OnDark};
inline constexpr TextStyle PlanCaption{12, 600, 1.4, Color::BillingMutedOnDark};
inline constexpr TextStyle SummaryLabel{13, 600, 1.4, Color::BillingMutedOnDark};
inline constexpr TextStyle SummaryValue{13, 800, 1.4, Color::OnDark};
inline constexpr TextStyle SummaryAmount{20, 900, 1.3, Color::OnDark};
inline constexpr TextStyle AgreementHeader{14, 900, 1.35, Color::OnDark};
inline constexpr TextStyle AgreementTitle{13, 700, 1.35, Color::OnDark};
inline constexpr TextStyle AgreementBody{12, 500, 1.45, Color::BillingMutedOnDark};
// the settings' billing panel, on a white card
inline constexpr TextStyle BillingInfoTitle{17, 800, 1.35, Color::Heading};
inline constexpr TextStyle BillingInfoBody{13, 500, 1.55, Color::Body};
inline constexpr TextStyle BillingTag{12, 800, 1.3, Color::PaidTagText};
inline constexpr TextStyle BillingButtonLabel{13, 800, 1.3, Color::OnPrimary};
// the plan-change confirmation (a white dialog card)
inline constexpr TextStyle ConfirmRowLabel{13, 600, 1.4, Color::Body};
inline constexpr TextStyle ConfirmRowValue{13, 800, 1.4, Color::Heading};
inline constexpr TextStyle ConfirmHeadline{15, 900, 1.4, Color::Heading};
inline constexpr TextStyle ConfirmDetail{13, 500, 1.5, Color::Body};
} // namespace text

namespace billing {
inline constexpr int DialogMaxWidth = 640, DialogPadding = 24, SectionGap = 16;
inline constexpr int HeaderButton = 32, HeaderIcon = 18;
inline constexpr int PlanGap = 12, PlanPadding = 16, PlanRadius = 14, PlanBorder = 1, PlanChosenBorder = 2;
inline constexpr int BoxPadding = 14, BoxRadius = 12, BoxBorder = 1;
inline constexpr int SummaryLabelWidth = 90, SummaryLineGap = 8;
inline constexpr int TickBox = 18, TickRadius = 4, TickStroke = 2, RowGap = 10, RowPaddingV = 6, TickGap = 10;
inline constexpr int RowPaddingH = 6, RowRadius = 8; // an agreement row: room for, and corners of, its focus ring
inline constexpr int ButtonHeight = 38, PayButtonHeight = 50;
inline constexpr int NoteIcon = 16;
inline constexpr int ProgressRing = 36, ProgressPadding = 28;
inline constexpr int ConfirmWidth = 420, ConfirmBoxPadding = 14, ConfirmBoxRadius = 12;
inline constexpr int TagPaddingH = 10, TagPaddingV = 3, TagRadius = 11;
inline constexpr int InfoGap = 10, InfoButtonGap = 8;
} // namespace billing

namespace style {

inline constexpr CardStyle BillingDialogCard{.fill = Color::BillingDialogBg, .radius = radius::Dialog};
inline constexpr CardStyle ProgressCard{.radius = radius::Dialog};
// The light boxes of the info panel's coupon notice and of what a plan change charges today.
inline constexpr CardStyle CouponNoticeCard{.fill = Color::MutedFill, .radius = billing::BoxRadius};
inline constexpr CardStyle ChargeCard{.fill = Color::MutedFill, .radius = billing::ConfirmBoxRadius};

// Filled dark and outlined red buttons of the current-membership panel and the settings' billing panel.
inline constexpr ButtonStyle PrimaryBillingButton{
    .fill = Color::BillingButtonFill,
    .border = Color::BillingButtonFill,
    .label = Color::OnPrimary,
    .hover = Color::PrimaryHover,
    .pressed = Color::PrimaryPressed,
    .text = text::BillingButtonLabel,
    .height = billing::ButtonHeight,
};

inline constexpr ButtonStyle DangerBillingButton{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::Transparent,
    .border = Color::BillingDangerStroke,
    .label = Color::BillingDanger,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .text = text::BillingButtonLabel,
    .height = billing::ButtonHeight,
    .borderWidth = 1,
};

// A refund's confirm button in its confirmation: the billing red, not the app's destructive red.
inline constexpr ButtonStyle RefundConfirmButton = [] {
    ButtonStyle refund = DialogDangerButton;
    refund.fill = Color::BillingDanger;
    return refund;
}();

// The pay button: teal and filled once every shown agreement is ticked, an outline in slate until then.
inline constexpr ButtonStyle PayButtonReady{
    .fill = Color::BillingAccent,
    .border = Color::BillingAccent,
    .label = Color::Primary,
    .disabledFill = Color::BillingCardBg,
    .disabledLabel = Color::BillingAccent,
    .hover = Color::OutlineHover,
    .pressed = Color::OutlinePressed,
    .height = billing::PayButtonHeight,
};

inline constexpr ButtonStyle PayButtonWaiting{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::Transparent,
    .border = Color::BillingCardStroke,
    .label = Color::BillingMutedOnDark,
    .disabledLabel = Color::BillingMutedOnDark,
    .height = billing::PayButtonHeight,
    .borderWidth = 1,
};

// The store page button inside the store notice on the dark card.
inline constexpr ButtonStyle StoreBillingButton{
    .shape = ButtonStyle::Shape::Outline,
    .fill = Color::Transparent,
    .border = Color::BillingAccent,
    .label = Color::BillingAccent,
    .hover = Color::PrimaryHover,
    .pressed = Color::PrimaryPressed,
    .text = text::BillingButtonLabel,
    .height = billing::ButtonHeight,
    .borderWidth = 1,
};

} // namespace style

} // namespace theme
