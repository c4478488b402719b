#include "engine/EngineProject.h"

#include <QCoreApplication>
#include <QDir>

namespace engine {

EngineProject EngineProject::besideExecutable(QByteArrayList entryArguments)
{
    return {QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data")),
            std::move(entryArguments)};
}

QString EngineProject::appLibraryPath() const
{
    // The file name the build gives the app library on this platform (libapp.so, libapp.dll).
    return QDir(dataFolder).absoluteFilePath(QStringLiteral(VELMORA_APP_LIBRARY_FILE));
}

QString EngineProject::assetsFolder() const
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("app_assets"));
}

} // namespace engine
