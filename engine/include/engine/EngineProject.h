#pragma once

#include "engine/EngineExport.h"

#include <QByteArrayList>
#include <QString>

namespace engine {

// Where the app lives and what it is started with. The data folder holds the app library and the asset folder.
struct VELMORA_ENGINE_EXPORT EngineProject
{
    QString dataFolder;          // absolute
    QByteArrayList entryArguments; // UTF-8, in command-line order

    /// The project beside the running executable: `<executable folder>/data`.
    [[nodiscard]] static EngineProject besideExecutable(QByteArrayList entryArguments);

    [[nodiscard]] QString appLibraryPath() const;  // dataFolder + "/libapp.so" (libapp.dll on Windows)
    [[nodiscard]] QString assetsFolder() const;    // dataFolder + "/app_assets"
};

} // namespace engine
