#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

class PlayButton;
class ThemedLabel;
class Waveform;

// The dark player strip of the detail pane, left to right: the round play button, the position and the length
// above the waveform, and the fixed "1.0x" (playback always runs at normal speed; it is no control). It shows
// what it is given and hands presses back as actions.
class PlayerPreview : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> togglePlay;
        std::function<void(double ratio)> seekToRatio;
        std::function<void(int direction)> step;
    };

    explicit PlayerPreview(Actions actions, QWidget *parent = nullptr);

    /// The waveform's shape comes from the recording's file name.
    void setFileName(const QString &fileName);
    void setAudio(bool preparing, bool playing, std::chrono::milliseconds duration);
    void setPosition(std::chrono::milliseconds position, double ratio);

    [[nodiscard]] PlayButton *playButton() const { return m_play; }
    [[nodiscard]] Waveform *waveform() const { return m_waveform; }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] QString durationText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Actions m_actions;
    PlayButton *m_play;
    ThemedLabel *m_position;
    ThemedLabel *m_duration;
    Waveform *m_waveform;
    int m_seed = 0;
    double m_ratio = 0;
    std::chrono::milliseconds m_positionValue{0};
    std::chrono::milliseconds m_durationValue{0};
};
