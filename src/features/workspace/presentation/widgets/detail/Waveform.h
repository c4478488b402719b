#pragma once

#include "features/workspace/presentation/widgets/detail/WaveformPainter.h"
#include "widgets/AccessibleControl.h"

#include <QWidget>

#include <chrono>
#include <functional>

// The waveform of the player strip as a control: a press, and every step of a horizontal drag, asks to move
// playback to that share of the width; with the keyboard focus, Left and Right step back and forward. A new
// progress repaints only the bars that change colour; a new seed, all of it. A screen reader reads it as a slider
// whose value is the position and the length ("00:45 / 03:31"); a move by the keys (or by the reader) is announced
// once the position has moved, while playback's steady progress is not.
class Waveform : public QWidget, public AccessibleControl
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
    /// Where playback stands, and how it reads ("00:45 / 03:31").
    void setPosition(std::chrono::milliseconds position, std::chrono::milliseconds duration, const QString &reading);

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::Slider; }
    [[nodiscard]] QString accessibleValue() const override { return m_reading; }
    [[nodiscard]] std::optional<Range> accessibleRange() const override;
    void setAccessibleValue(double seconds) override;
    void accessibleStep(int direction) override;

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
    void step(int direction);

    Actions m_actions;
    WaveformPainter m_painter{0, 0};
    std::chrono::milliseconds m_position{0};
    std::chrono::milliseconds m_duration{0};
    QString m_reading;
    // A move asked by a key: the position it moves from, until the new one is told and announced.
    std::optional<std::chrono::milliseconds> m_announceFrom;
};
