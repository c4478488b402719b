#include "VideoPlayerPlugin.h"

#include "engine/MethodChannel.h"
#include "engine/PluginRegistrar.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace video_player {
namespace {
bool g_registered = false;
}

void registerWithRegistrar(engine::PluginRegistrar *registrar)
{
    g_registered = true;
    // The view does the playing in process; the channel only answers whether video is available.
    engine::MethodChannel channel(registrar->messenger(), QString::fromLatin1(kChannel));
    channel.setHandler([](const engine::MethodCall &call, engine::MethodResponder responder) {
        if (call.method == QLatin1String("init"))
            responder.success(true);
        else
            responder.notImplemented();
    });
}

bool isRegistered()
{
    return g_registered;
}

VideoPlayerView::VideoPlayerView(QWidget *parent)
    : QWidget(parent), m_player(new QMediaPlayer(this)), m_video(new QVideoWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    m_player->setVideoOutput(m_video);
}

VideoPlayerView::~VideoPlayerView()
{
    m_player->stop();
}

void VideoPlayerView::setFile(const QString &path)
{
    m_player->setSource(QUrl::fromLocalFile(path));
}

void VideoPlayerView::setLooping(bool looping)
{
    m_player->setLoops(looping ? QMediaPlayer::Infinite : 1);
}

void VideoPlayerView::play()
{
    m_player->play();
}

void VideoPlayerView::pause()
{
    m_player->pause();
}

bool VideoPlayerView::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

} // namespace video_player
