#include "HostWindow.h"
#include "core/DeepLink.h"
#include "core/PendingAuthCallbacks.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"
#include "platform/ProcessStart.h"
#include "platform/SingleInstance.h"
#include "platform/UrlSchemeRegistration.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>

int main(int argc, char *argv[])
{
    const std::unique_ptr<host::ProcessStart> start = host::createProcessStart();
    start->prepare();
    // Taken before QApplication, which removes the arguments it understands.
    const QByteArrayList entryArguments = start->entryArguments(argc, argv);
    const QString deepLink = host::firstDeepLink(entryArguments);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora AI"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.12+13"));
    QApplication::setDesktopFileName(QStringLiteral("velmora-ai"));

    // Claimed before anything slow, so the running instance listens as early as possible; a later start that
    // comes while this one is still building its window waits in the server's backlog.
    QPointer<host::HostWindow> shown;
    auto instance = host::createSingleInstance();
    const bool running = instance->claim(deepLink, [&shown](const QString &link) {
        if (!link.isEmpty())
            host::PendingAuthCallbacks::instance().deliver(link);
        if (shown)
            shown->bringToFront();
    });
    if (!running)
        return 0;

    // No channel exists yet, so the link is only queued until the app takes it.
    if (!deepLink.isEmpty())
        host::PendingAuthCallbacks::instance().deliver(deepLink);

    auto window = std::make_unique<host::HostWindow>(engine::EngineProject::besideExecutable(entryArguments));
    // The window's icon is its own, not the application's: Qt hands a window made while the application has one
    // that icon first and then the window's own, so the seven pictures went to the X server twice before the
    // window could be mapped. The one other window the program makes, the picture picker, takes it itself.
    // The URL scheme is registered at every start of the running instance, only no longer on the way to the first
    // frame (its files are written and synced to disk): once the shown window has drawn its first frame on screen,
    // before the user can do anything in it, so before a browser sign-in, the only thing that needs the
    // registration, can start; and before exiting when the window cannot open.
    const std::shared_ptr<host::UrlSchemeRegistration> scheme = host::createUrlSchemeRegistration();
    if (!window->open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720))) {
        scheme->registerScheme();
        std::fprintf(stderr, "VELMORA_AI: %s\n", qPrintable(window->errorString()));
        return 1;
    }
    // The first frame was drawn while the window was hidden, and the window is shown now: the next frame is the
    // first one on screen.
    window->viewController()->view()->runAfterNextFrame([scheme]() { scheme->registerScheme(); });
    shown = window.get();
    const int rc = app.exec();
    instance.reset();
    window.reset();
    return rc;
}
