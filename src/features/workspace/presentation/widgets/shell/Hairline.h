#pragma once

#include <QWidget>

namespace theme {
enum class Color;
}

// A one-pixel rule, across or upright, in one colour of the theme.
class Hairline : public QWidget
{
    Q_OBJECT
public:
    Hairline(Qt::Orientation orientation, theme::Color color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    theme::Color m_color;
};
