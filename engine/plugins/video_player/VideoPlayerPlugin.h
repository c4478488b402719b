#pragma once

#include <QtCore/qglobal.h>

#if defined(VELMORA_VIDEO_PLAYER_BUILD)
#define VELMORA_VIDEO_PLAYER_EXPORT Q_DECL_EXPORT
#else
#define VELMORA_VIDEO_PLAYER_EXPORT Q_DECL_IMPORT
#endif

#include <QWidget>

class QMediaPlayer;
class QVideoWidget;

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

private:
    QMediaPlayer *m_player;
    QVideoWidget *m_video;
};

} // namespace video_player
