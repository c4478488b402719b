#include "HostWindow.h"
#include "core/EntryArguments.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Taken before QApplication, which removes the arguments it understands.
    const QByteArrayList entryArguments = host::entryArgumentsUtf8(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora AI"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.12+13"));
    QApplication::setDesktopFileName(QStringLiteral("velmora-ai"));
    QApplication::setWindowIcon(host::HostWindow::appIcon());

    auto window = std::make_unique<host::HostWindow>(engine::EngineProject::besideExecutable(entryArguments));
    if (!window->open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720))) {
        std::fprintf(stderr, "VELMORA_AI: %s\n", qPrintable(window->errorString()));
        return 1;
    }
    const int rc = app.exec();
    window.reset();
    return rc;
}
