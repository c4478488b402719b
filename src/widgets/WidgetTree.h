#pragma once

#include <QRect>

class QWidget;

namespace widget_tree {

/// The widget that contains w on screen: its parent, or for the root of a design canvas's embedded page, the
/// view showing it. Null at the top of the window.
[[nodiscard]] QWidget *outward(QWidget *w);

/// The control focused inside a design canvas's page when w is the canvas's view (the view keeps the focus of the
/// window, the page remembers its own control); null for any other widget or when the page has none.
[[nodiscard]] QWidget *embeddedFocus(QWidget *w);

/// Where rect (in w's pixels) stands in the window that shows w on screen, through design canvases (scaled there,
/// grown to whole pixels), and that window; a widget in no window gives its own top widget.
struct Placed
{
    QWidget *window = nullptr;
    QRect rect;
};
[[nodiscard]] Placed onScreen(QWidget *w, const QRect &rect);

} // namespace widget_tree
