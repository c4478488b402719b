#pragma once

#include <QAccessible>

#include <functional>

class QWidget;

// What a screen reader (Orca over AT-SPI here, Narrator and NVDA over UI Automation on Windows: both read Qt's
// accessible interfaces) is told of the app's own widgets. The kit's interfaces read:
// - every button: its accessible name (else its text), a check box's role and checked state when it toggles, and
//   its press and toggle doing exactly what a click does (Qt's own toggle only flips the state, so whatever the
//   click saves was never saved);
// - every AccessibleControl: the role, states, value and press it gives (AccessibleControl.h);
// - every AccessibleList: its items as its children and itself as their parent, with their places
//   (AccessibleList.h);
// - a design canvas: the page it shows as its one child, and the page the canvas as its parent (Qt leaves an
//   embedded page outside the window's tree, so nothing on it had a window or a place);
// - a dialog's content in the overlay host: a dialog named by its accessible name, or by its first line of text
//   (its title) when it gives none;
// - a stack of pages (QStackedWidget): a plain container, not a layered pane spoken on the way in;
// - a field that hides what is typed (a password): the characters typed and erased as the field shows them, never
//   as typed (Qt's line edit would tell them, and a reader speak them).
// Install them before the first window is made; a widget asked about earlier keeps Qt's interface.
namespace accessibility {

/// Installs the kit's interface factory in front of Qt's own (asked first); once the QApplication is made, so
/// behind none of Qt's. What the kit tells a reader goes on to an update handler installed before, else to the
/// platform's.
void install();

/// Widget's states of its own changed (a card chosen, a speaker hidden): told to a screen reader.
void stateChanged(QWidget *widget, QAccessible::State changed);
/// Widget's value changed by the user (a key, a drag): announced. The player's steady progress tells nothing,
/// or a reader would speak on every poll.
void valueChanged(QWidget *widget);
/// The items of list changed (come, gone, moved or renamed): what a reader was told of them is renewed.
void itemsChanged(QWidget *list);

/// content is shown as a dialog from now on: read as one, and its opening announced.
void dialogOpened(QWidget *content);
/// content's dialog closed.
void dialogClosed(QWidget *content);
/// widget became the page of a design canvas: from now on it is read inside the canvas.
void embedded(QWidget *widget);

/// Hands every event the kit announces (the ones above) to listener too, for a test that reads them in-process:
/// with no screen reader on (offscreen), Qt passes them to no one. An empty listener ends it.
void setListener(std::function<void(QAccessibleEvent *event)> listener);

} // namespace accessibility
