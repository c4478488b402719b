#pragma once

class QWidget;

namespace widget_tree {

/// The widget that contains w on screen: its parent, or for the root of a design canvas's embedded page, the
/// view showing it. Null at the top of the window.
[[nodiscard]] QWidget *outward(QWidget *w);

} // namespace widget_tree
