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
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("libapp.so"));
}

QString EngineProject::assetsFolder() const
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("app_assets"));
}

} // namespace engine
