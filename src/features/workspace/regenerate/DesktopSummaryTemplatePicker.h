#pragma once

#include "features/workspace/regenerate/DesktopSummaryTemplate.h"

#include <QCoroTask>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// The small popup in which the user picks the template of the next summary regeneration. It stands beside the
// control it is opened from (its right edge under the anchor's), over the window without dimming it; a click
// beside it or Escape dismisses it. Its left column holds "기본 (자동)" and the categories with their counts,
// the right one the templates of the selected category. It lists the templates from the service's process-wide
// list, or from the server on the first opening.
class DesktopSummaryTemplatePicker
{
public:
    using Loader = std::function<QCoro::Task<QList<DesktopSummaryTemplate>>()>;

    /// Opens the popup by anchor and completes with the template chosen, the basic template for "기본 (자동)",
    /// or nothing when the popup was dismissed or cannot be placed (no anchor, or no overlay around it). The
    /// current template id marks what the caller uses now; absent or empty means the basic one. The loader is
    /// the template service unless a test gives another.
    [[nodiscard]] static QCoro::Task<std::optional<DesktopSummaryTemplate>>
    show(QWidget *anchor, std::optional<QString> currentTemplateId, Loader loader = {});

    /// Where the popup stands, given the anchor's box in the overlay's pixels and the overlay's size: its right
    /// edge under the anchor's, 6 below it, kept 12 inside the overlay, and above the anchor when there is no
    /// room below.
    [[nodiscard]] static QRect placement(const QRect &anchor, const QSize &overlay);
};
