#pragma once

#include "features/workspace/presentation/widgets/detail/WaveformPainter.h"

#include <QWidget>

#include <functional>

// The waveform of the player strip as a control: a press, and every step of a horizontal drag, asks to move
// playback to that share of the width; with the keyboard focus, Left and Right step back and forward. A new
// progress repaints only the bars that change colour; a new seed, all of it.
class Waveform : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(double ratio)> seekToRatio;
        std::function<void(int direction)> step;  // -1 back, +1 forward
    };

    explicit Waveform(Actions actions, QWidget *parent = nullptr);

    void setPainter(const WaveformPainter &painter);
    [[nodiscard]] const WaveformPainter &painter() const { return m_painter; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void seekAt(double x);

    Actions m_actions;
    WaveformPainter m_painter{0, 0};
    bool m_keyboardFocus = false;
};
