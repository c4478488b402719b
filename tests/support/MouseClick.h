#pragma once

// Pressing controls with the mouse as a user does: the press and release travel the way the window system
// delivers them, to the deepest widget of the top-level window under the place, and for a control on the design
// canvas through the canvas's view (its viewport, at the control's mapped place), the scene and the proxy. A
// widget's own click() skips that road, and with it the faults that hide there: a control deleted inside its own
// release event, an overlay covering it, a focus change the click should make.

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <optional>

namespace mouse_click {

/// Where a press at `local` (the widget's own pixels) lands: the receiving widget and the place in its pixels.
struct Landing
{
    QWidget *receiver = nullptr;
    QPoint pos;
    /// The widget under the place inside the widget's own top-level (or its canvas root): the widget itself or one
    /// of its children when nothing covers it.
    QWidget *hit = nullptr;
};

inline bool inside(const QWidget *w, const QWidget *ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

inline Landing locate(QWidget *widget, QPoint local)
{
    QWidget *root = widget->window();
    const QPoint inRoot = widget->mapTo(root, local);
    QWidget *hit = root->childAt(inRoot);
    if (!hit)
        hit = root;
    if (QGraphicsProxyWidget *proxy = root->graphicsProxyWidget()) {
        QGraphicsScene *scene = proxy->scene();
        QGraphicsView *view = scene && !scene->views().isEmpty() ? scene->views().constFirst() : nullptr;
        if (view) {
            // The centre of the pixel, so the rounding back into the proxy lands on the same one.
            const QPointF onScene = proxy->mapToScene(QPointF(inRoot) + QPointF(0.5, 0.5));
            Landing outer = locate(view->viewport(), view->mapFromScene(onScene));
            // Covered on the window (an overlay over the canvas): the press goes there, not into the scene.
            if (outer.hit == view->viewport())
                outer.hit = hit;
            return outer;
        }
    }
    return {hit, hit->mapFrom(root, inRoot), hit};
}

inline QPoint centre(const QWidget *widget) { return widget->rect().center(); }

/// Presses and releases `button` on the widget (its centre unless told), as a real click travels. True when the
/// click landed on the widget or inside it, false when something covered it (the click was still delivered).
inline bool click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton, std::optional<QPoint> at = {},
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Landing landing = locate(widget, at.value_or(centre(widget)));
    const bool onTarget = inside(landing.hit, widget);
    QPointer<QWidget> receiver = landing.receiver;
    QTest::mousePress(receiver, button, modifiers, landing.pos);
    // The press may have deleted what it pressed (a card that goes away); the release still goes to the window.
    if (receiver)
        QTest::mouseRelease(receiver, button, modifiers, landing.pos);
    QCoreApplication::processEvents();
    return onTarget;
}

/// Scrolls every scroll area the widget stands in until it shows, as a user turns the wheel to reach it, then
/// clicks it as click() does.
inline bool scrollToAndClick(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget);
    QCoreApplication::processEvents();
    return click(widget, button);
}

/// A press only (a long press, or the first half of a drag).
inline bool press(QWidget *widget, std::optional<QPoint> at = {}, Qt::MouseButton button = Qt::LeftButton)
{
    const Landing landing = locate(widget, at.value_or(centre(widget)));
    QTest::mousePress(landing.receiver, button, Qt::NoModifier, landing.pos);
    return inside(landing.hit, widget);
}

/// Two clicks in quick succession as the window system delivers them: press, release, the second press as a
/// double-click event, release. (QTest::mouseDClick on a widget sends the double-click event alone, which no
/// button takes for a click.) True when it landed on the widget.
inline bool doubleClick(QWidget *widget, std::optional<QPoint> at = {})
{
    const Landing landing = locate(widget, at.value_or(centre(widget)));
    const bool onTarget = inside(landing.hit, widget);
    QPointer<QWidget> receiver = landing.receiver;
    QTest::mousePress(receiver, Qt::LeftButton, Qt::NoModifier, landing.pos);
    if (receiver)
        QTest::mouseRelease(receiver, Qt::LeftButton, Qt::NoModifier, landing.pos);
    if (receiver)
        QTest::mouseDClick(receiver, Qt::LeftButton, Qt::NoModifier, landing.pos);
    if (receiver)
        QTest::mouseRelease(receiver, Qt::LeftButton, Qt::NoModifier, landing.pos);
    QCoreApplication::processEvents();
    return onTarget;
}

/// Presses on `from`, moves in steps to `to` and releases there, every event on the road a real drag takes.
inline void drag(QWidget *from, QWidget *to, std::optional<QPoint> fromAt = {}, std::optional<QPoint> toAt = {},
                 int steps = 8)
{
    const Landing start = locate(from, fromAt.value_or(centre(from)));
    const Landing end = locate(to, toAt.value_or(centre(to)));
    QTest::mousePress(start.receiver, Qt::LeftButton, Qt::NoModifier, start.pos);
    const QPoint a = start.receiver->mapToGlobal(start.pos);
    const QPoint b = end.receiver->mapToGlobal(end.pos);
    for (int i = 1; i <= steps; ++i) {
        const QPoint global = a + (b - a) * i / steps;
        QWidget *receiver = i == steps ? end.receiver : start.receiver;
        QMouseEvent move(QEvent::MouseMove, receiver->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(receiver, &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(end.receiver, Qt::LeftButton, Qt::NoModifier, end.pos);
    QCoreApplication::processEvents();
}

} // namespace mouse_click
