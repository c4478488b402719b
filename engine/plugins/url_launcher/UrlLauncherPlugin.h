#pragma once

#include <QtCore/qglobal.h>

#if defined(VELMORA_URL_LAUNCHER_BUILD)
#define VELMORA_URL_LAUNCHER_EXPORT Q_DECL_EXPORT
#else
#define VELMORA_URL_LAUNCHER_EXPORT Q_DECL_IMPORT
#endif

#include <QCoroTask>
#include <QUrl>

namespace engine {
class BinaryMessenger;
class PluginRegistrar;
}

// Opens web addresses in the user's default browser. The host registers the plug-in; the app calls launch().
namespace url_launcher {

inline constexpr const char kRegistrarName[] = "UrlLauncherPlugin";
inline constexpr const char kChannel[] = "velmora.ai/plugins/url_launcher";

VELMORA_URL_LAUNCHER_EXPORT void registerWithRegistrar(engine::PluginRegistrar *registrar);

/// App side: asks the host to open the address; true when the browser could be started.
[[nodiscard]] VELMORA_URL_LAUNCHER_EXPORT QCoro::Task<bool> launch(engine::BinaryMessenger *appMessenger, QUrl url);

} // namespace url_launcher
