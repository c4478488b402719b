#pragma once

#include "theme/ShareStyle.h"

#include <QString>

// Server texts are laid out only up to a display length: a title of megabytes would stall every redraw. The whole
// text stays in the link (a copied address is never cut).
namespace share_display {
[[nodiscard]] inline QString cut(const QString &text)
{
    return text.size() > theme::share::DisplayTextLimit ? text.left(theme::share::DisplayTextLimit) : text;
}
} // namespace share_display
