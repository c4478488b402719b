#pragma once

#include "widgets/Icons.h"

#include <QWidget>

namespace theme {
enum class Color;
}

// One line icon of the app's set in a fixed square, in one colour, that takes no input: the directory's search
// magnifier and warning, a device's code mark, the coupon panel's phone.
class LineIcon : public QWidget
{
    Q_OBJECT
public:
    LineIcon(Icons::Icon icon, int size, theme::Color color, QWidget *parent = nullptr);

    void setIcon(Icons::Icon icon);
    [[nodiscard]] Icons::Icon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Icon m_icon;
    theme::Color m_color;
};
