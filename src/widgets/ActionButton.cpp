#include "widgets/ActionButton.h"

#include "widgets/FocusRing.h"

#include <QKeyEvent>

ActionButton::ActionButton(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &ActionButton::runAction);
    setAction({});
}

void ActionButton::setAction(Action action)
{
    const bool had = hasAction();
    m_action = std::move(action);
    const bool enabled = bool(m_action);
    setEnabled(enabled);
    if (enabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // Its look follows only whether it has an action: another action of the same kind (a caller handing its
    // buttons their actions on every refresh) draws nothing again.
    if (enabled != had)
        update();
}

void ActionButton::runAction()
{
    if (!m_action)
        return;
    // The action often takes itself away (a caller turning busy); run a copy so it outlives that.
    const Action action = m_action;
    action();
}

void ActionButton::keyPressEvent(QKeyEvent *event)
{
    // The default button of a dialog, or a link of a form, is pressed with Enter.
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}
