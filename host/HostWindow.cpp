#include "HostWindow.h"

#include "NativeChannels.h"
#include "UrlLauncherPlugin.h"
#include "VideoPlayerPlugin.h"
#include "core/PendingAuthCallbacks.h"
#include "engine/Engine.h"
#include "platform/TitleBarTheme.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QVBoxLayout>

// The icons are compiled into the host's static library, which the linker leaves out unless something names
// them: without this the program had no icon at all.
static void initHostResources()
{
    Q_INIT_RESOURCE(host);
}

namespace host {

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
    // Read as the PNG files they are, by Qt's own reader: a file handed to QIcon by name, or a reader left to
    // find the format, asks every image-format plug-in first (loading Qt Svg, libjpeg and the rest) and the
    // icon engines, all before the window can show.
    initHostResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QFile file(QStringLiteral(":/host/velmora_%1.png").arg(size));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QImageReader reader(&file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

bool HostWindow::open(const QString &title, const QPoint &origin, const QSize &size)
{
    closeEngine();
    setWindowTitle(title);
    // Qt's logical pixels are the 96-dpi pixels of the window rules; the platform applies the monitor's scale.
    setGeometry(QRect(origin, size));
    if (!m_titleBarTheme)
        m_titleBarTheme = followSystemTitleBarTheme(this);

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
    m_controller->view()->runAfterNextFrame([self]() {
        if (!self)
            return;
        self->showNormal();
        // A window manager gives a new window the keyboard; where there is none (a bare X server, a kiosk) nobody
        // does, yet the server still hands keys to the window under the pointer. Qt then counts the window as
        // inactive, and the design canvas's scene with it: typing lands in the field that had the focus, while Tab
        // and the focus moves of its fields and dialogs do nothing. Asking for the focus sets it where no manager
        // decides.
        self->activateWindow();
    });
    m_controller->view()->forceRedraw();
    return true;
}

} // namespace host
