#pragma once

#include "widgets/ActionButton.h"
#include "widgets/Icons.h"

namespace theme {
struct RoundButtonLook;
}

// A filled round button with one icon that stands over a picture: the viewer's full-screen and zoom buttons, the
// full-screen dialog's close. Its label is its tooltip and accessible name; Tab reaches it, Enter and Space press
// it, and the ring shows while it has the keyboard focus. The look is held by reference: pass a theme constant.
class CircleIconButton : public ActionButton
{
    Q_OBJECT
public:
    CircleIconButton(Icons::Icon icon, const QString &label, const theme::RoundButtonLook &look, Action action,
                     QWidget *parent = nullptr);

    [[nodiscard]] Icons::Icon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Icon m_icon;
    const theme::RoundButtonLook &m_look;
};
