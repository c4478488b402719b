// The video player's media over Qt Multimedia: a QMediaPlayer drawing into a QVideoSink, each frame converted to
// a picture at the size it is drawn. Built as a library of its own that the plug-in loads at its first clip.
#include "VideoMedia.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <memory>

namespace video_player {
namespace {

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

MediaStatus statusOf(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::NoMedia: return MediaStatus::NoMedia;
    case QMediaPlayer::LoadingMedia: return MediaStatus::Loading;
    case QMediaPlayer::LoadedMedia: return MediaStatus::Loaded;
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia: return MediaStatus::Buffering;
    case QMediaPlayer::BufferedMedia: return MediaStatus::Buffered;
    case QMediaPlayer::EndOfMedia: return MediaStatus::Ended;
    case QMediaPlayer::InvalidMedia: return MediaStatus::Invalid;
    }
    return MediaStatus::NoMedia;
}

class QtVideoMedia : public VideoMedia
{
public:
    explicit QtVideoMedia(MediaListener listener)
        : m_listener(std::move(listener)), m_sink(std::make_unique<QVideoSink>()),
          m_player(std::make_unique<QMediaPlayer>())
    {
        m_player->setVideoSink(m_sink.get());
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
                         [this](const QVideoFrame &frame) { takeFrame(frame); });
        QMediaPlayer *player = m_player.get();
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [this]() { tell(m_listener.statusChanged); });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError)
                tell(m_listener.failed);
        });
        QObject::connect(player, &QMediaPlayer::positionChanged, player, [this]() { tell(m_listener.positionChanged); });
        QObject::connect(player, &QMediaPlayer::durationChanged, player, [this]() { tell(m_listener.durationChanged); });
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, player,
                         [this]() { tell(m_listener.playbackStateChanged); });
    }

    ~QtVideoMedia() override
    {
        // Nothing is told while the player goes.
        m_player->disconnect();
        m_sink->disconnect();
        m_player->stop();
    }

    void setFile(const QString &path) override { m_player->setSource(QUrl::fromLocalFile(path)); }
    void setLooping(bool looping) override { m_player->setLoops(looping ? QMediaPlayer::Infinite : 1); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPosition(qint64 ms) override { m_player->setPosition(ms); }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    MediaStatus status() const override { return statusOf(m_player->mediaStatus()); }

private:
    static void tell(const std::function<void()> &callback)
    {
        if (callback)
            callback();
    }

    void takeFrame(const QVideoFrame &frame)
    {
        if (!frame.isValid())
            return; // a flush between sources, not a picture
        // Converted at once, at the size it will be drawn, and let go: the decoder's buffers go back to it while the
        // picture waits for the next paint.
        const QSize pixels = m_listener.pixelsFor ? m_listener.pixelsFor(frame.size()) : frame.size();
        QVideoFrame mapped = frame;
        QImage picture;
        if (!pixels.isEmpty() && mapped.pixelFormat() == QVideoFrameFormat::Format_YUV420P &&
            mapped.map(QVideoFrame::ReadOnly)) {
            picture = fromI420(mapped, pixels);
            mapped.unmap();
        } else {
            picture = frame.toImage();
        }
        if (m_listener.picture)
            m_listener.picture(std::move(picture));
    }

    MediaListener m_listener;
    std::unique_ptr<QVideoSink> m_sink;      // goes after the player that draws into it
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace
} // namespace video_player

extern "C" Q_DECL_EXPORT video_player::VideoMedia *velmora_create_video_media(video_player::MediaListener listener)
{
    return new video_player::QtVideoMedia(std::move(listener));
}
