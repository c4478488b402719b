#pragma once

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QRectF;

// What the app's painted buttons share for the keyboard: the ring that shows which one has the focus, and Enter
// pressing it as Space does (the platform's buttons take Space only, outside a native dialog).
namespace focus_ring {

/// Strokes the focus ring just inside box, with the box's corner radius.
void paint(QPainter &p, const QRectF &box, double radius);

/// Presses button for an Enter or Return key without modifiers (and not repeated); true when the key was taken.
bool pressOnEnter(QAbstractButton *button, QKeyEvent *event);

} // namespace focus_ring
