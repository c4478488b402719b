#pragma once

#include "theme/Tokens.h"

#include <QWidget>

class QAbstractAnimation;

// A small spinning progress circle. It turns on Qt's animation timer, as every fade and slide of the app does,
// so one frame carries the steps of every ring and fade on screen: turned by a timer of its own, each ring drew
// frames of its own between the others' (two rings and a card fade at a choice drew about twice as many).
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(int diameter = 28, theme::Color color = theme::Color::Primary, QWidget *parent = nullptr);
    ~ProgressRing() override;

    [[nodiscard]] QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void step();

    int m_diameter;
    theme::Color m_color;
    int m_angle = 0;
    QAbstractAnimation *m_turn;
};
