#pragma once

// Walking a design canvas with the keyboard as a user does: keys go to the window's focus widget (the canvas's
// view, which hands them to the control focused on the canvas), and the focus is read through it.

#include "theme/Tokens.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QTest>

namespace keyboard_walk {

/// The control that has the focus, through the design canvas.
inline QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *view = qobject_cast<QGraphicsView *>(w)) {
        if (auto *proxy = view->scene() ? dynamic_cast<QGraphicsProxyWidget *>(view->scene()->focusItem()) : nullptr)
            return proxy->widget() && proxy->widget()->focusWidget() ? proxy->widget()->focusWidget() : proxy->widget();
    }
    return w;
}

/// Text as typed, one key a character.
inline void type(const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

inline bool inside(const QWidget *w, const QWidget *ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

/// How many pixels of the widget, drawn as it is now, carry the focus ring's colour (the inside of the ring's
/// line is that colour exactly): more than its own width means a ring is drawn round it.
inline int ringPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QColor ring = theme::color(theme::Color::FocusRing);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == ring;
    return n;
}

/// Tabs (or Shift+Tabs) until the focus is on target, at most limit times; false when it never got there.
inline bool tabTo(const QWidget *target, int limit = 20, bool backwards = false)
{
    for (int i = 0; i < limit && focused() != target; ++i) {
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    return focused() == target;
}

} // namespace keyboard_walk
