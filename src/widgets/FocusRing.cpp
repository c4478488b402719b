#include "widgets/FocusRing.h"

#include "theme/WidgetStyle.h"
#include "widgets/WidgetTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace focus_ring {
namespace {

// Watches the application's input for the last kind used, keys or mouse, and repaints the focused control when
// it changes, so its ring comes and goes with the change.
class InputCue : public QObject
{
public:
    explicit InputCue(QObject *parent) : QObject(parent) { }

    [[nodiscard]] bool keyboard() const { return m_keyboard; }
    [[nodiscard]] const QWidget *revealed() const { return m_revealed; }

    void reveal(QWidget *widget)
    {
        m_revealed = widget;
        if (widget)
            widget->update();
    }

    void set(bool keyboard)
    {
        if (keyboard == m_keyboard)
            return;
        m_keyboard = keyboard;
        // Before the event goes on: a Tab moves the focus next, and the control it leaves or reaches repaints then.
        QWidget *focused = QApplication::focusWidget();
        if (focused)
            focused->update();
        if (QWidget *inner = widget_tree::embeddedFocus(focused))
            inner->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!isModifierOnly(static_cast<QKeyEvent *>(event)->key())) {
                m_revealed = nullptr;
                set(true);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            if (QWidget *shown = m_revealed) {
                m_revealed = nullptr;
                shown->update();
            }
            set(false);
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isModifierOnly(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
            key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
    }

    bool m_keyboard = true;
    QPointer<QWidget> m_revealed;
};

InputCue *cue()
{
    static QPointer<InputCue> instance;
    if (!instance && qApp) {
        instance = new InputCue(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

// The watch starts with the application, not with the first ring asked for: a click that came before any
// focused control had asked went unseen, and the control it focused drew its ring. (With the application already
// there, as when the engine loads this library, it starts at once.)
void startWatching()
{
    (void)cue();
}
Q_COREAPP_STARTUP_FUNCTION(startWatching)

} // namespace

bool keyboardInUse()
{
    const InputCue *watcher = cue();
    return !watcher || watcher->keyboard();
}

void keyTaken()
{
    if (InputCue *watcher = cue())
        watcher->set(true);
}

bool shows(const QWidget *widget)
{
    const InputCue *watcher = cue();
    return widget && widget->hasFocus() && (keyboardInUse() || (watcher && watcher->revealed() == widget));
}

void reveal(QWidget *widget)
{
    if (InputCue *watcher = cue())
        watcher->reveal(widget);
}

void paint(QPainter &p, const QRectF &box, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double half = theme::focusRing::Width / 2.0;
    p.setPen(QPen(theme::color(theme::Color::FocusRing), theme::focusRing::Width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
    p.restore();
}

bool pressOnEnter(QAbstractButton *button, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->isAutoRepeat() || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (button->isEnabled())
        button->click();
    event->accept();
    return true;
}

void leaveList(QWidget *list, bool next, const std::function<void()> &step)
{
    QWidget *from = list->window()->focusWidget();
    list->setFocus(Qt::OtherFocusReason);
    step();
    if (list->window()->focusWidget() == list && from && from != list)
        from->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

QList<QWidget *> tabStops(const QWidget *root)
{
    QList<QWidget *> stops;
    for (QObject *child : root->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        if (widget->focusPolicy() & Qt::TabFocus)
            stops << widget;
        stops << tabStops(widget);
    }
    return stops;
}

void chain(const QList<QWidget *> &stops)
{
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void placeInTreeOrder(QWidget *root)
{
    // Not one hidden beside root: the part root replaces may still stand before it until it is deleted. (One in a
    // page not shown yet counts: root is in that page too.)
    QWidget *before = nullptr;
    for (QWidget *stop : tabStops(root->window())) {
        if (stop == root || root->isAncestorOf(stop))
            break;
        QWidget *common = root->parentWidget();
        while (common && !common->isAncestorOf(stop))
            common = common->parentWidget();
        if (common && stop->isVisibleTo(common))
            before = stop;
    }
    if (!before)
        return;
    // Among themselves the stops keep the order they have (a list's own chain), wherever in the window it stands.
    QList<QWidget *> stops{before};
    for (QWidget *w = before->nextInFocusChain(); w && w != before; w = w->nextInFocusChain())
        if ((w == root || root->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus))
            stops << w;
    chain(stops);
}

bool isActivation(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat() &&
        !(event->modifiers() & ~Qt::KeypadModifier);
}

} // namespace focus_ring
