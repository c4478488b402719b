#pragma once

#include "theme/WidgetStyle.h"

// Metrics of the release gate's screens: the progress page and the forced-update card. Window pixels.
namespace theme::gate {
inline constexpr int CardWidth = 420, CardPadding = 32, IconSize = 56, ButtonHeight = 54, ProgressSize = 28;

// The forced-update card's download button: the primary fill, the dialog buttons' label.
inline constexpr ButtonStyle DownloadButton{
    .fill = Color::Primary,
    .label = Color::OnPrimary,
    .text = text::DialogButton,
    .height = ButtonHeight,
    .paddingH = 0,
    .nativeLabel = true,
};
} // namespace theme::gate
