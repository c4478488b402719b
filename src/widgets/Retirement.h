#pragma once

#include <QPointer>
#include <QWidget>

// Taking a widget off the screen while one of its own events may still be running: a click that switches the
// section its panel belongs to, a card that its own signal removes. Deleting it there frees the object the
// event is still being delivered to (the press and release travel through the design canvas's scene, which
// touches the widget again after the handler returns). Retiring it hides it at once and deletes it once control
// is back in the event loop.
//
// From the moment it is retired a widget counts as gone, and so does every widget inside it:
//  - a coroutine of it that resumes applies nothing: guard it with retirement::Live in place of a QPointer,
//        const retirement::Live<SharePanel> self = this;   // taken before the first co_await
//        co_await ...;
//        if (!self) co_return;                              // deleted, or retired and awaiting its deletion
//  - a dialog it asks for is not shown: OverlayHost answers nothing at once for an owner that is gone (a dialog
//    it had open closes, answering nothing, when the deletion comes).
namespace retirement {

/// Hides widget, takes it out of its parent's layout and deletes it later; from now on it counts as gone.
/// Null, or a widget retired already, is left as it is.
void retire(QWidget *widget);

/// True for null, for a widget that was retired and for one inside a retired widget (through design canvases
/// too: a page retired with the canvas that shows it).
[[nodiscard]] bool isGone(const QWidget *widget);

/// A QPointer that also reads null once its widget counts as gone.
template<typename T> class Live
{
public:
    Live(T *widget = nullptr) : m_widget(widget) { }

    [[nodiscard]] T *get() const
    {
        T *w = m_widget.data();
        return isGone(w) ? nullptr : w;
    }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T *() const { return get(); }

private:
    QPointer<T> m_widget;
};

} // namespace retirement
