/*
 * Turns left clicks, activation keys and a screen reader's press into the one tapped() signal,
 * each let through only while m_tappable is set.
 */
#include "widgets/TappableWidget.h"

#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>

TappableWidget::TappableWidget(bool tappable, QWidget *parent) : QWidget(parent)
{
    setTappable(tappable);
}

void TappableWidget::setTappable(bool tappable)
{
    m_tappable = tappable;
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    if (tappable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TappableWidget::accessiblePress()
{
    if (m_tappable)
        emit tapped();
}

void TappableWidget::mousePressEvent(QMouseEvent *event)
{
    // Taken, so the release comes here too: on the design canvas a release goes only to whoever took the press.
    if (m_tappable && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    // Other buttons, and presses while not tappable, go to QWidget, which leaves them ignored so
    // the parent can have them.
    QWidget::mousePressEvent(event);
}

void TappableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off and released outside emits nothing. The base handler still runs after
    // tapped(), so a slot must not delete this widget directly; deleteLater() leaves it alive
    // until then.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void TappableWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_tappable && focus_ring::isActivation(event)) {
        event->accept();
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TappableWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TappableWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
