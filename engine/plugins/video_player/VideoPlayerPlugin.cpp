/*
 * Plays clips inside a widget through a media library that is loaded when a view is first given a
 * file. setFile() is the way in: it makes the view's player if there is none and hands it the
 * path; play, pause, stop and seek calls made before that are dropped. The player asks the view
 * how large each frame will be drawn and gives back a picture, which the view keeps and paints at
 * its next update. Two process-wide flags record the registration and the loading of the library.
 */
#include "VideoPlayerPlugin.h"

#include "VideoMedia.h"
#include "engine/MethodChannel.h"
#include "engine/PluginRegistrar.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <iterator>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace video_player {
namespace {
bool g_registered = false;

// The file this plug-in was loaded from.
QString ownFile()
{
#if defined(Q_OS_WIN)
    HMODULE self = nullptr;
    // The address of a function in this library identifies its module. The reference count is left
    // unchanged, so the handle needs no release.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&registerWithRegistrar), &self))
        return {};
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(self, path, DWORD(std::size(path)));
    return length ? QString::fromWCharArray(path, int(length)) : QString();
#else
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void *>(&registerWithRegistrar), &self) || !self.dli_fname)
        return {};
    return QString::fromLocal8Bit(self.dli_fname);
#endif
}

// The media library beside this plug-in's own file, loaded once and kept for the life of the process (its code
// runs in every view's media); null when it cannot be loaded.
CreateVideoMedia mediaFactory()
{
    // The initializer runs once per process, so a failure is remembered too: later clips get the
    // same null without another attempt to load.
    static const CreateVideoMedia factory = []() -> CreateVideoMedia {
        const QString folder = QFileInfo(ownFile()).absolutePath();
        if (folder.isEmpty())
            return nullptr;
        auto *library = new QLibrary(QDir(folder).filePath(QString::fromLatin1(kVideoMediaLibrary)));
        if (!library->load()) {
            qWarning("video player: %s", qPrintable(library->errorString()));
            delete library;
            return nullptr;
        }
        return reinterpret_cast<CreateVideoMedia>(library->resolve(kCreateVideoMediaSymbol));
    }();
    return factory;
}

// Set once a view has obtained the factory, before its player is made, and not cleared afterwards.
bool g_mediaLoaded = false;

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

VideoPlayerView::VideoPlayerView(QWidget *parent) : QWidget(parent) {}

VideoPlayerView::~VideoPlayerView()
{
    if (m_media)
        m_media->stop();
}

bool VideoPlayerView::isMediaLoaded()
{
    return g_mediaLoaded;
}

// Makes the view's player on first use and tells whether there is one. Later files reuse it, so
// the callbacks are wired only once.
bool VideoPlayerView::makeMedia()
{
    if (m_media)
        return true;
    const CreateVideoMedia create = mediaFactory();
    if (!create)
        return false;
    g_mediaLoaded = true;
    // The callbacks hold a guarded pointer, which turns null when the view is destroyed; a late
    // call then does nothing, or for pixelsFor gives the frame's own size.
    QPointer<VideoPlayerView> self = this;
    MediaListener listener;
    listener.pixelsFor = [self](const QSize &frame) {
        // Layout size times the screen's pixel ratio: a frame fitted to 400x225 at ratio 2 is
        // asked for at 800x450.
        return self ? (self->targetFor(frame).size() * self->devicePixelRatioF()).toSize() : frame;
    };
    listener.picture = [self](QImage picture) {
        if (self)
            self->takePicture(std::move(picture));
    };
    // Turns a signal of the view into a plain callback, so the media library needs to know nothing
    // of the widget.
    const auto relay = [self](void (VideoPlayerView::*signal)()) {
        return [self, signal]() {
            if (VideoPlayerView *view = self.data())
                Q_EMIT(view->*signal)();
        };
    };
    listener.statusChanged = relay(&VideoPlayerView::statusChanged);
    listener.failed = relay(&VideoPlayerView::failed);
    listener.positionChanged = relay(&VideoPlayerView::positionChanged);
    listener.durationChanged = relay(&VideoPlayerView::durationChanged);
    listener.playbackStateChanged = relay(&VideoPlayerView::playbackStateChanged);
    m_media.reset(create(std::move(listener)));
    // Looping may have been chosen before the player existed; m_looping carries the choice over.
    if (m_media)
        m_media->setLooping(m_looping);
    return bool(m_media);
}

void VideoPlayerView::setFile(const QString &path)
{
    // Cleared before the player is tried, so the previous clip's picture is gone even when this
    // one fails.
    m_picture = QImage();
    m_pictures = 0;
    update();
    if (!makeMedia()) {
        Q_EMIT failed();
        return;
    }
    m_media->setFile(path);
}

void VideoPlayerView::setLooping(bool looping)
{
    m_looping = looping;
    if (m_media)
        m_media->setLooping(looping);
}

void VideoPlayerView::play()
{
    if (m_media)
        m_media->play();
}

void VideoPlayerView::pause()
{
    if (m_media)
        m_media->pause();
}

void VideoPlayerView::stop()
{
    if (m_media)
        m_media->stop();
}

void VideoPlayerView::setPosition(qint64 ms)
{
    if (m_media)
        m_media->setPosition(ms);
}

qint64 VideoPlayerView::position() const
{
    return m_media ? m_media->position() : 0;
}

qint64 VideoPlayerView::duration() const
{
    return m_media ? m_media->duration() : 0;
}

bool VideoPlayerView::isPlaying() const
{
    return m_media && m_media->isPlaying();
}

VideoPlayerView::Status VideoPlayerView::status() const
{
    // The status is converted by number, so both enums must list the same entries in the same
    // order. Only the last entries are compared here; a reordering further up has to be made in
    // both.
    static_assert(int(MediaStatus::Invalid) == int(Status::Invalid));
    return m_media ? Status(int(m_media->status())) : Status::NoMedia;
}

void VideoPlayerView::setCornerRadius(int radius)
{
    m_radius = radius;
    update();
}

void VideoPlayerView::takePicture(QImage picture)
{
    // The picture and its count are set before the signal goes out, so a slot already sees the new
    // state; the painting itself follows later.
    m_picture = std::move(picture);
    ++m_pictures;
    update();
    Q_EMIT pictureChanged();
}

// Fits a frame into the view and centres it: 1920x1080 in a 400x300 view becomes 400x225 with its
// top at 37.5. Both the requested picture size and the painting come from here, so they agree.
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
    // The target is worked out anew from the picture's own size, so after a resize the last
    // picture is stretched to fit until another arrives.
    p.drawImage(targetFor(m_picture.size()), m_picture);
}

} // namespace video_player
