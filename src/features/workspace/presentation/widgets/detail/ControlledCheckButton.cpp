/*
 * Turns a press into a request: nextCheckState, where Qt would flip the check, calls the press
 * function instead, and without one a press changes nothing.
 */
#include "features/workspace/presentation/widgets/detail/ControlledCheckButton.h"

#include "widgets/FocusRing.h"

#include <QKeyEvent>

ControlledCheckButton::ControlledCheckButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ControlledCheckButton::nextCheckState()
{
    if (m_press)
        m_press();
}

void ControlledCheckButton::keyPressEvent(QKeyEvent *event)
{
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}
