#pragma once

#include "theme/Tokens.h"

#include <QWidget>

#include <memory>

class ClockTimer;

// A small spinning progress circle.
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
    int m_diameter;
    theme::Color m_color;
    int m_angle = 0;
    std::unique_ptr<ClockTimer> m_timer;
};
