#include "HostWindow.h"

#include "NativeChannels.h"
#include "ProgramIcons.h"
#include "UrlLauncherPlugin.h"
#include "VideoPlayerPlugin.h"
#include "core/PendingAuthCallbacks.h"
#include "engine/Engine.h"
#include "platform/SystemFontChanges.h"
#include "platform/TitleBarTheme.h"

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPromise>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace host {
namespace {

// The program's seven icon files, decoded by Qt's own PNG reader: a file handed to QIcon by name, or a reader left
// to find the format, asks every image-format plug-in first (loading Qt Svg, libjpeg and the rest) and the icon
// engines.
QList<QImage> decodeIcons(const QStringList &files)
{
    QList<QImage> images;
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QImageReader reader(&file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            images << image;
    }
    return images;
}

// The program's icon in its seven sizes, turned into pictures once something asks for one (the window system, when
// the window is made on screen; never an off-screen window). Where windows go on a screen, the files are decoded on
// a pool thread from the moment the window is made, while the app library loads and builds its first screen: the
// decoding no longer sits between the first frame and the window's mapping.
class ProgramIconEngine : public QIconEngine
{
public:
    ProgramIconEngine() : m_pictures(std::make_shared<Pictures>())
    {
        for (int size : ProgramIcons::kSizes)
            m_pictures->files << ProgramIcons::file(size);
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        auto promise = std::make_shared<QPromise<QList<QImage>>>();
        m_pictures->decoded = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start([promise, files = m_pictures->files]() {
            promise->addResult(decodeIcons(files));
            promise->finish();
        });
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        pictures().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return pictures().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // Known without reading: the files are ours.
        if (mode != QIcon::Normal || state != QIcon::Off)
            return {};
        QList<QSize> sizes;
        for (int size : ProgramIcons::kSizes)
            sizes << QSize(size, size);
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("VelmoraProgramIcon"); }
    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }

private:
    // One decoding for the engine and its clones; only the UI thread reads and fills it.
    struct Pictures
    {
        QStringList files;
        std::optional<QFuture<QList<QImage>>> decoded;
        std::optional<QIcon> icon;
    };

    const QIcon &pictures()
    {
        if (!m_pictures->icon) {
            // Decoded by now as a rule; otherwise waited for here, a few milliseconds at most.
            const QList<QImage> images =
                m_pictures->decoded ? m_pictures->decoded->result() : decodeIcons(m_pictures->files);
            QIcon icon;
            for (const QImage &image : images)
                icon.addPixmap(QPixmap::fromImage(image));
            m_pictures->icon = icon;
        }
        return *m_pictures->icon;
    }

    std::shared_ptr<Pictures> m_pictures;
};

} // namespace

HostWindow::HostWindow(engine::EngineProject project) : m_project(std::move(project))
{
    setWindowIcon(appIcon());
}

HostWindow::~HostWindow()
{
    // The engine goes before the widgets it drew into.
    closeEngine();
}

void HostWindow::closeEngine()
{
    // Links that arrive from now on stay queued instead of being pushed into a messenger that is gone.
    if (m_controller)
        PendingAuthCallbacks::instance().setCallbackChannel(std::nullopt);
    m_controller.reset();
}

void HostWindow::bringToFront()
{
    if (!m_controller || !m_controller->view() || !m_controller->view()->hasDrawnFirstFrame())
        return;
    // Out of the task bar, but a maximised or full-screen window stays so (showNormal() would shrink it).
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QIcon HostWindow::appIcon()
{
    return QIcon(new ProgramIconEngine);
}

bool HostWindow::open(const QString &title, const QPoint &origin, const QSize &size)
{
    closeEngine();
    setWindowTitle(title);
    // Qt's logical pixels are the 96-dpi pixels of the window rules; the platform applies the monitor's scale.
    setGeometry(QRect(origin, size));
    if (!m_titleBarTheme)
        m_titleBarTheme = followSystemTitleBarTheme(this);
    if (!m_fontChanges)
        m_fontChanges = watchSystemFontChanges(this, [this]() {
            if (m_controller && m_controller->engine())
                m_controller->engine()->reloadSystemFonts();
        });

    m_controller = std::make_unique<engine::ViewController>(size.width(), size.height(), m_project);
    engine::Engine *engine = m_controller->engine();
    if (!engine || !m_controller->view()) {
        m_error = m_controller->errorString();
        m_controller.reset();
        return false;
    }

    url_launcher::registerWithRegistrar(engine->registrarForPlugin(QString::fromLatin1(url_launcher::kRegistrarName)));
    video_player::registerWithRegistrar(engine->registrarForPlugin(QString::fromLatin1(video_player::kRegistrarName)));
    registerNativeChannels(engine->hostMessenger(), this);

    if (!layout()) {
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
    }
    layout()->addWidget(m_controller->takeView());

    QPointer<HostWindow> self = this;
    QPointer<QWidget> view = m_controller->view();
    m_controller->view()->runAfterNextFrame([self, view]() {
        if (!self || !view)
            return;
        // The window is asked for before the app's view goes into it: the first widget shown tells Qt's
        // accessibility bridge, which Qt makes then and which connects to the session bus and waits for it (on a
        // desktop without a running bus it first has one started). Shown with the window, the view held the map
        // request back for all of that; shown after it, the window manager maps the window meanwhile. Either way
        // the view is in the window before the event loop draws anything on screen.
        view->hide();
        self->showNormal();
        view->show();
        // A window manager gives a new window the keyboard; where there is none (a bare X server, a kiosk) nobody
        // does, yet the server still hands keys to the window under the pointer. Qt then counts the window as
        // inactive, and the design canvas's scene with it: typing lands in the field that had the focus, while Tab
        // and the focus moves of its fields and dialogs do nothing. Asking for the focus sets it where no manager
        // decides.
        self->activateWindow();
    });
    // Drawn here, not from the event loop: the window is asked for before the loop starts, and the window manager
    // maps it while the program goes on (in its first turn the loop would have waited for the session bus first).
    // The palette the app set at its start reaches this window, made before it, through posted events: delivered
    // now, so that the first frame shows the app's colours rather than the toolkit's grey.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    m_controller->view()->drawFrame();
    return true;
}

} // namespace host
