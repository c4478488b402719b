#pragma once

class QWidget;

namespace widget_tree {

/// The widget that contains w on screen: its parent, or for the root of a design canvas's embedded page, the
/// view showing it. Null at the top of the window.
[[nodiscard]] QWidget *outward(QWidget *w);

/// The control focused inside a design canvas's page when w is the canvas's view (the view keeps the focus of the
/// window, the page remembers its own control); null for any other widget or when the page has none.
[[nodiscard]] QWidget *embeddedFocus(QWidget *w);

} // namespace widget_tree
