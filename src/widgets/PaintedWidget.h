#pragma once

#include <QWidget>

class QPainter;

// A widget that only draws: its picture is a function of its size, painted antialiased, and nothing in it reacts
// to input. The brand marks of the sign-in buttons and the login screen's preview pane are drawn this way.
class PaintedWidget : public QWidget
{
public:
    using Paint = void (*)(QPainter &p, const QSizeF &size);

protected:
    PaintedWidget(Paint paint, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;

private:
    Paint m_paint;
};
