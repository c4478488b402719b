#pragma once

#include <QtCore/qglobal.h>

#if defined(VELMORA_VIDEO_PLAYER_BUILD)
#define VELMORA_VIDEO_PLAYER_EXPORT Q_DECL_EXPORT
#else
#define VELMORA_VIDEO_PLAYER_EXPORT Q_DECL_IMPORT
#endif

#include <QImage>
#include <QWidget>

#include <memory>

namespace engine {
class PluginRegistrar;
}

// Plays a local video file inside the app's view. The host registers the plug-in; the app places a
// VideoPlayerView where the video should appear.
namespace video_player {

class VideoMedia;

inline constexpr const char kRegistrarName[] = "VideoPlayerPlugin";
inline constexpr const char kChannel[] = "velmora.ai/plugins/video_player";

VELMORA_VIDEO_PLAYER_EXPORT void registerWithRegistrar(engine::PluginRegistrar *registrar);
/// Whether the host registered the plug-in in this process.
[[nodiscard]] VELMORA_VIDEO_PLAYER_EXPORT bool isRegistered();

// The player and the view that draws its current picture. The view paints the frames itself (no native video
// window), so what the app lays over it (a spinner, an end screen) stays on top, rounded corners clip the
// picture, and a grab of the window shows the video as the user sees it.
//
// The media (Qt Multimedia and its back end) is loaded with the first file a view is given, not with the program:
// until then, and where it cannot be loaded, the view has no media, its status says so, and a file it is given
// fails at once (failed()).
class VELMORA_VIDEO_PLAYER_EXPORT VideoPlayerView : public QWidget
{
    Q_OBJECT
public:
    enum class Status { NoMedia, Loading, Loaded, Buffering, Buffered, Ended, Invalid };
    Q_ENUM(Status)

    explicit VideoPlayerView(QWidget *parent = nullptr);
    ~VideoPlayerView() override;

    void setFile(const QString &path);
    void setLooping(bool looping);
    void play();
    void pause();
    void stop();
    /// Milliseconds from the start.
    void setPosition(qint64 ms);
    [[nodiscard]] qint64 position() const;
    [[nodiscard]] qint64 duration() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] Status status() const;

    /// The picture is drawn inside corners of this radius (0: square).
    void setCornerRadius(int radius);
    /// The newest picture, at the size it is drawn; null before the first.
    [[nodiscard]] const QImage &picture() const { return m_picture; }
    /// How many pictures the player has handed over since the file was set.
    [[nodiscard]] int picturesShown() const { return m_pictures; }

    /// Whether this process has loaded the media library (a view was given a file).
    [[nodiscard]] static bool isMediaLoaded();

signals:
    void pictureChanged();
    void statusChanged();
    /// The file cannot be played (or the media cannot be loaded).
    void failed();
    void positionChanged();
    void durationChanged();
    void playbackStateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool makeMedia();
    void takePicture(QImage picture);
    [[nodiscard]] QRectF targetFor(const QSize &frame) const;

    std::unique_ptr<VideoMedia> m_media;
    bool m_looping = false;
    QImage m_picture;
    int m_pictures = 0;
    int m_radius = 0;
};

} // namespace video_player
