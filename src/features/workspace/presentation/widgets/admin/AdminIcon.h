#pragma once

#include "widgets/Icons.h"

#include <QWidget>

namespace theme {
enum class Color;
}

// One line icon of the app's set in a fixed square: the search box's magnifier, the error card's warning, a
// device's code mark, the empty detail pane's picture.
class AdminIcon : public QWidget
{
    Q_OBJECT
public:
    AdminIcon(Icons::Icon icon, int size, theme::Color color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Icon m_icon;
    theme::Color m_color;
};
