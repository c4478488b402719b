#pragma once

#include <QWidget>

// The Google "G" of the sign-in button, painted as four arcs and a bar. It scales with its size.
class GoogleMark : public QWidget
{
    Q_OBJECT
public:
    explicit GoogleMark(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
