#include "VideoPlayerPlugin.h"

#include "engine/MethodChannel.h"
#include "engine/PluginRegistrar.h"

#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace video_player {
namespace {
bool g_registered = false;

// A planar 4:2:0 frame (what the H.264 decoders hand over) straight to RGB at the size it is drawn, sampling the
// nearest source pixel: the cost follows the drawn size, not the frame's, so a large clip plays smoothly where a
// whole-frame conversion per picture would hold the decoder up. BT.601 limited range, as untagged clips are.
QImage fromI420(const QVideoFrame &frame, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = frame.width(), h = frame.height();
    const uchar *yPlane = frame.bits(0), *uPlane = frame.bits(1), *vPlane = frame.bits(2);
    const int yStride = frame.bytesPerLine(0), uStride = frame.bytesPerLine(1), vStride = frame.bytesPerLine(2);
    for (int ty = 0; ty < size.height(); ++ty) {
        const int sy = std::min(h - 1, int((qint64(ty) * h) / size.height()));
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(ty));
        const uchar *yRow = yPlane + sy * yStride, *uRow = uPlane + (sy / 2) * uStride,
                    *vRow = vPlane + (sy / 2) * vStride;
        for (int tx = 0; tx < size.width(); ++tx) {
            const int sx = std::min(w - 1, int((qint64(tx) * w) / size.width()));
            const int c = 298 * (yRow[sx] - 16), d = uRow[sx / 2] - 128, e = vRow[sx / 2] - 128;
            const int r = (c + 409 * e + 128) >> 8, g = (c - 100 * d - 208 * e + 128) >> 8,
                      b = (c + 516 * d + 128) >> 8;
            out[tx] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

} // namespace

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
    // Converted at once, at the size it will be drawn, and let go: the decoder's buffers go back to it while the
    // picture waits for the next paint.
    const QSize pixels = (targetFor(frame.size()).size() * devicePixelRatioF()).toSize();
    QVideoFrame mapped = frame;
    if (!pixels.isEmpty() && mapped.pixelFormat() == QVideoFrameFormat::Format_YUV420P &&
        mapped.map(QVideoFrame::ReadOnly)) {
        m_picture = fromI420(mapped, pixels);
        mapped.unmap();
    } else {
        m_picture = frame.toImage();
    }
    ++m_pictures;
    update();
    Q_EMIT pictureChanged();
}

QRectF VideoPlayerView::targetFor(const QSize &frame) const
{
    QSizeF size = frame;
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(rect()).center());
    return target;
}

void VideoPlayerView::paintEvent(QPaintEvent *)
{
    // the picture scaled to fit, its aspect kept, centred; clipped to the corners; nothing before the first frame
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_radius > 0) {
        QPainterPath corners;
        corners.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(corners);
    }
    p.drawImage(targetFor(m_picture.size()), m_picture);
}

} // namespace video_player
