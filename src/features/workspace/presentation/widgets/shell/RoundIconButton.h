#pragma once

#include "widgets/Icons.h"

#include <QAbstractButton>

namespace theme {
enum class Color;
}

// A round button showing one icon, with a tooltip; a faint circle under the mouse or with keyboard focus. The
// sidebar's sign-out, the legal book's close. Disabled, the icon is drawn in the disabled label colour.
class RoundIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look
    {
        int size;
        int iconSize;
        theme::Color icon;
        theme::Color hover;
    };

    RoundIconButton(Icons::Icon icon, const QString &tooltip, Look look, QWidget *parent = nullptr);

    /// Another icon and tooltip for the same button (a play button that turns into pause).
    void setIcon(Icons::Icon icon, const QString &tooltip);
    [[nodiscard]] Icons::Icon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Icon m_icon;
    Look m_look;
};
