#include "HostWindow.h"

#include "NativeChannels.h"
#include "UrlLauncherPlugin.h"
#include "VideoPlayerPlugin.h"
#include "core/PendingAuthCallbacks.h"
#include "engine/Engine.h"
#include "platform/TitleBarTheme.h"

#include <QIcon>
#include <QVBoxLayout>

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
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/host/velmora_%1.png").arg(size), QSize(size, size));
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
