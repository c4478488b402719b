#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class ProgressRing;
class QLabel;
class QSlider;
class RoundIconButton;

namespace video_player {
class VideoPlayerView;
}

// The small video player of the AI-connect guide dialogs: plays one clip of the app's assets at its aspect ratio,
// with a play/pause/replay button, a position slider and the time, and an end screen that offers to start again.
// It takes the keyboard's focus itself: Space plays and pauses (or starts a finished clip again), Left and Right
// seek by five seconds.
//
// On creation it puts the clip into a private folder (GuideVideoFile), opens it and starts playing once the player
// has read it; any failure on the way (no such asset, no folder, a file that does not open or decode within the
// open limit) shows "안내 영상을 불러오지 못했습니다." in place of the player, without a retry. Going away stops
// and releases the player.
class McpGuideVideo : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        /// The asset's bytes, nothing when it cannot be read; unset: the engine's asset file.
        std::function<std::optional<QByteArray>(const QString &asset)> readAsset;
        /// Where the clip is put; empty: GuideVideoFile::defaultFolder().
        QString folder;
    };
    enum class State { Loading, Ready, Failed };
    Q_ENUM(State)

    McpGuideVideo(const QString &asset, double aspectRatio, Services services = {}, QWidget *parent = nullptr);
    ~McpGuideVideo() override;

    [[nodiscard]] State state() const { return m_state; }
    /// The player has read the clip, its length is known, it stands still and within the last 250 ms.
    [[nodiscard]] bool isFinished() const;
    [[nodiscard]] bool isPlaying() const;
    /// Milliseconds; both 0 until the player has read the clip.
    [[nodiscard]] qint64 duration() const;
    [[nodiscard]] qint64 position() const;
    [[nodiscard]] double aspectRatio() const { return m_aspect; }
    /// Where the clip was put; empty until then.
    [[nodiscard]] const QString &filePath() const { return m_filePath; }

    /// Without a player nothing; finished: from the start again; playing: pause; otherwise play.
    void toggle();
    /// Back to 00:00 and playing.
    void restart();
    /// Moves the position by ms (back when negative), within the clip; nothing without a player.
    void seekBy(qint64 ms);

    /// "mm:ss" within the hour (hours are not shown): 24 s is "00:24".
    [[nodiscard]] static QString formatTime(qint64 ms);

    [[nodiscard]] video_player::VideoPlayerView *view() const { return m_view; }
    [[nodiscard]] RoundIconButton *toggleButton() const { return m_toggle; }
    [[nodiscard]] QSlider *slider() const { return m_slider; }
    [[nodiscard]] QLabel *timeLabel() const { return m_time; }
    [[nodiscard]] QLabel *failedLabel() const { return m_failedLabel; }
    [[nodiscard]] QWidget *finishOverlay() const { return m_finish; }
    [[nodiscard]] QWidget *replayButton() const { return m_replay; }
    [[nodiscard]] QRect pictureRect() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void stateChanged(McpGuideVideo::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void start(const QString &asset, const Services &services);
    void onMediaStatus();
    void setReady();
    void setFailed();
    void refresh();
    void place();

    double m_aspect;
    State m_state = State::Loading;
    QString m_filePath;
    video_player::VideoPlayerView *m_view = nullptr;
    ProgressRing *m_spinner;
    QWidget *m_clickLayer;
    QWidget *m_finish;
    QWidget *m_replay = nullptr;
    QWidget *m_controls;
    RoundIconButton *m_toggle;
    QSlider *m_slider;
    QLabel *m_time;
    QLabel *m_failedLabel;
    std::unique_ptr<ClockTimer> m_openLimit;
    bool m_atEnd = false;
};
