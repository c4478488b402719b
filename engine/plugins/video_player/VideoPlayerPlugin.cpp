#include "VideoPlayerPlugin.h"

#include "engine/MethodChannel.h"
#include "engine/PluginRegistrar.h"

#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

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
    : QWidget(parent), m_player(new QMediaPlayer(this)), m_sink(new QVideoSink(this))
{
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoPlayerView::takeFrame);
}

VideoPlayerView::~VideoPlayerView()
{
    m_player->stop();
}

void VideoPlayerView::setFile(const QString &path)
{
    m_picture = QImage();
    m_pictures = 0;
    m_player->setSource(QUrl::fromLocalFile(path));
    update();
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

void VideoPlayerView::setCornerRadius(int radius)
{
    m_radius = radius;
    update();
}

void VideoPlayerView::takeFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return; // a flush between sources, not a picture
    m_picture = frame.toImage();
    ++m_pictures;
    update();
    Q_EMIT pictureChanged();
}

void VideoPlayerView::paintEvent(QPaintEvent *)
{
    // the picture scaled to fit, its aspect kept, centred; clipped to the corners; nothing before the first frame
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF size = m_picture.size();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(rect()).center());
    if (m_radius > 0) {
        QPainterPath corners;
        corners.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(corners);
    }
    p.drawImage(target, m_picture);
}

} // namespace video_player
