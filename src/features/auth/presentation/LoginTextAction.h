#pragma once

#include "widgets/ActionButton.h"

// A text link of the login form. It runs its action on a click and shows the hand cursor; without an action it
// is disabled: the normal cursor, a dimmed label, clicks ignored.
class LoginTextAction : public ActionButton
{
    Q_OBJECT
public:
    explicit LoginTextAction(const QString &label, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
