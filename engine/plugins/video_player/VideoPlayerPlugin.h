#pragma once

#include <QtCore/qglobal.h>

#if defined(VELMORA_VIDEO_PLAYER_BUILD)
#define VELMORA_VIDEO_PLAYER_EXPORT Q_DECL_EXPORT
#else
#define VELMORA_VIDEO_PLAYER_EXPORT Q_DECL_IMPORT
#endif

#include <QImage>
#include <QWidget>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace engine {
class PluginRegistrar;
}

// Plays a local video file inside the app's view. The host registers the plug-in; the app places a
// VideoPlayerView where the video should appear.
namespace video_player {

inline constexpr const char kRegistrarName[] = "VideoPlayerPlugin";
inline constexpr const char kChannel[] = "velmora.ai/plugins/video_player";

VELMORA_VIDEO_PLAYER_EXPORT void registerWithRegistrar(engine::PluginRegistrar *registrar);
/// Whether the host registered the plug-in in this process.
[[nodiscard]] VELMORA_VIDEO_PLAYER_EXPORT bool isRegistered();

// The player and the view that draws its current picture. The view paints the frames itself (no native video
// window), so what the app lays over it (a spinner, an end screen) stays on top, rounded corners clip the
// picture, and a grab of the window shows the video as the user sees it.
class VELMORA_VIDEO_PLAYER_EXPORT VideoPlayerView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPlayerView(QWidget *parent = nullptr);
    ~VideoPlayerView() override;

    void setFile(const QString &path);
    void setLooping(bool looping);
    void play();
    void pause();
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] QMediaPlayer *player() const { return m_player; }

    /// The picture is drawn inside corners of this radius (0: square).
    void setCornerRadius(int radius);
    /// The newest picture, at the size it is drawn; null before the first.
    [[nodiscard]] const QImage &picture() const { return m_picture; }
    /// How many pictures the player has handed over since the file was set.
    [[nodiscard]] int picturesShown() const { return m_pictures; }

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFrame(const QVideoFrame &frame);
    [[nodiscard]] QRectF targetFor(const QSize &frame) const;

    QMediaPlayer *m_player;
    QVideoSink *m_sink;
    QImage m_picture;
    int m_pictures = 0;
    int m_radius = 0;
};

} // namespace video_player
