#pragma once

#include "theme/WidgetStyle.h"

// Metrics of the workspace screen.
namespace theme::workspace {
inline constexpr int CardWidth = 400;   // the signed-in card in the middle of the page
} // namespace theme::workspace
