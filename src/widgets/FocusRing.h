#pragma once

#include <QList>

#include <functional>

class QWidget;

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QRectF;

// What the app's painted buttons share for the keyboard: the ring that shows which one has the focus, and Enter
// pressing it as Space does (the platform's buttons take Space only, outside a native dialog).
//
// A click gives the clicked control the focus, so the next Tab goes on from it, but the ring is for the keyboard:
// as on the platforms, a control focused by a click draws no ring until a key is pressed, and a mouse press hides
// the ring again. A painted control draws it when shows(this) says so:
//     if (focus_ring::shows(this))
//         focus_ring::paint(p, rect(), radius);
namespace focus_ring {

/// Strokes the focus ring just inside box, with the box's corner radius.
void paint(QPainter &p, const QRectF &box, double radius);

/// Whether widget draws its ring (or its focused look) now: it has the focus and the keyboard is in use, a key
/// having been pressed since the last mouse press (and before any mouse press at all).
[[nodiscard]] bool shows(const QWidget *widget);

/// Shows widget's ring while it keeps the focus, whatever the last input was, until the next key or mouse press:
/// the button a dialog puts the focus on as it opens (the one Enter presses), also when a click opened it.
void reveal(QWidget *widget);

/// Whether the keyboard is in use, in the sense of shows().
[[nodiscard]] bool keyboardInUse();
/// For a filter that takes a key before anyone else sees it (the overlay host's Tab inside a dialog): the key
/// counts as the keyboard being in use.
void keyTaken();

/// Presses button for an Enter or Return key without modifiers (and not repeated); true when the key was taken.
bool pressOnEnter(QAbstractButton *button, QKeyEvent *event);

/// For a list that is one Tab stop, its items reached by keys of its own: moves the focus on from the list to the
/// stop after it (before it when not next) by step, the list's base class's focusNextPrevChild run from the list.
/// Where the window's chain ends there (the last stop of a canvas's page), the focus stays where it was.
void leaveList(QWidget *list, bool next, const std::function<void()> &step);

/// The Tab stops inside root (its descendants that take focus by Tab), depth first in the order each parent
/// holds its children.
QList<QWidget *> tabStops(const QWidget *root);

/// Makes Tab visit the stops in the given order: a widget made later (a card added to a list) otherwise comes
/// last in the window, and one made earlier than its place on screen first.
void chain(const QList<QWidget *> &stops);

/// Puts the Tab stops inside root, in the order they have among themselves, right after the stop that comes before
/// root in its window's widgets (depth first, as tabStops): for a part made anew after the widgets around it (a
/// page, a view chosen by a toggle), whose stops otherwise join the window's Tab order at its end.
void placeInTreeOrder(QWidget *root);

/// Enter, Return or Space without modifiers and not repeated: the keys that choose a focused card or link.
bool isActivation(const QKeyEvent *event);

} // namespace focus_ring
