#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

// Between the video-player plug-in and its media library (libvelmora_video_media.so, the one that links Qt
// Multimedia): the plug-in loads the library at the first clip a view is given, so that a program that shows no
// video never maps Qt Multimedia and its codec libraries, nor starts the media back end.
namespace video_player {

enum class MediaStatus { NoMedia, Loading, Loaded, Buffering, Buffered, Ended, Invalid };

// What the media tells its view, on the UI thread.
struct MediaListener
{
    /// The size in device pixels that a frame of this size is drawn at.
    std::function<QSize(const QSize &frame)> pixelsFor;
    /// A new picture, already at the size pixelsFor gave.
    std::function<void(QImage picture)> picture;
    std::function<void()> statusChanged;
    std::function<void()> failed;
    std::function<void()> positionChanged;
    std::function<void()> durationChanged;
    std::function<void()> playbackStateChanged;
};

// One player with its video sink.
class VideoMedia
{
public:
    virtual ~VideoMedia() = default;
    virtual void setFile(const QString &path) = 0;
    virtual void setLooping(bool looping) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    [[nodiscard]] virtual qint64 position() const = 0;
    [[nodiscard]] virtual qint64 duration() const = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
    [[nodiscard]] virtual MediaStatus status() const = 0;
};

// The library's one entry: a new player that reports to `listener`.
using CreateVideoMedia = VideoMedia *(*)(MediaListener listener);
inline constexpr char kCreateVideoMediaSymbol[] = "velmora_create_video_media";
// Its base name, beside the plug-in's own file; the platform's prefix and suffix are added when it is loaded.
inline constexpr char kVideoMediaLibrary[] = "velmora_video_media";

} // namespace video_player
