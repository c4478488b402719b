#pragma once

#include "widgets/AccessibleControl.h"
#include "widgets/ActionButton.h"

// A text link of the login form. It runs its action on a click and shows the hand cursor; without an action it
// is disabled: the normal cursor, a dimmed label, clicks ignored. A screen reader reads a link.
class LoginTextAction : public ActionButton, public AccessibleControl
{
    Q_OBJECT
public:
    explicit LoginTextAction(const QString &label, QWidget *parent = nullptr);

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::Link; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
