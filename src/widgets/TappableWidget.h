#pragma once

#include "widgets/AccessibleControl.h"

#include <QWidget>

// A painted widget that is tapped as a card or a link is: a left click released inside it, or Enter, Return or
// Space while it has the focus, emits tapped(). While tappable it shows the pointing hand, and a click or Tab
// gives it the focus (so Tab goes on from the card last clicked); otherwise it ignores clicks and keys. It
// repaints when the focus comes and goes, so its paintEvent can draw the focus ring (focus_ring::paint) while
// focus_ring::shows says so. A screen reader's press taps it as a click does; the role it is read with is the
// subclass's (a list item, a link).
class TappableWidget : public QWidget, public AccessibleControl
{
    Q_OBJECT
public:
    void setTappable(bool tappable);
    [[nodiscard]] bool isTappable() const { return m_tappable; }

    [[nodiscard]] bool isAccessiblyPressable() const override { return m_tappable; }
    void accessiblePress() override;

signals:
    void tapped();

protected:
    TappableWidget(bool tappable, QWidget *parent);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_tappable = false;
};
