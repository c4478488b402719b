#pragma once

#include "engine/EngineExport.h"
#include "engine/EngineProject.h"
#include "engine/EngineView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class QLibrary;
class QPoint;

namespace engine {

class BinaryMessenger;
class Messenger;
class PluginRegistrar;

// The C entry every app library exports. It gets the project folder and the entry arguments as UTF-8 and
// returns 0 once its user interface is built into the current engine's view.
extern "C" {
using AppEntry = int (*)(const char *projectFolder, int argc, const char *const *argv);
}
inline constexpr const char kAppEntrySymbol[] = "velmora_app_main";

// One running app: the loaded library, the messenger between host and app, and the view the app draws into.
// There is one per process; the app reaches it through current().
class VELMORA_ENGINE_EXPORT Engine : public QObject
{
    Q_OBJECT
public:
    Engine(EngineProject project, EngineView *view);
    ~Engine() override;

    /// Loads the app library by its absolute path and runs its entry. False, with errorString(), on failure.
    [[nodiscard]] bool run();
    [[nodiscard]] const QString &errorString() const { return m_error; }

    [[nodiscard]] static Engine *current();

    [[nodiscard]] const EngineProject &project() const { return m_project; }
    [[nodiscard]] EngineView *view() const { return m_view; }
    [[nodiscard]] BinaryMessenger *hostMessenger() const;
    [[nodiscard]] BinaryMessenger *appMessenger() const;
    /// The file of an asset named as the app names it ("assets/logo-transparent.png").
    [[nodiscard]] QString assetPath(const QString &assetName) const;
    /// The registrar a plug-in is registered with, made on first request.
    [[nodiscard]] PluginRegistrar *registrarForPlugin(const QString &pluginName);

    void reloadSystemFonts();
    /// The dots per inch of the monitor nearest to a point, 96 at scale 1.
    [[nodiscard]] static int monitorDpi(const QPoint &point);

private:
    EngineProject m_project;
    QPointer<EngineView> m_view;
    std::unique_ptr<Messenger> m_messenger;
    std::unique_ptr<QLibrary> m_library;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    QString m_error;
};

// The host's handle on the engine: makes the view of a size for a project and runs the app inside it.
class VELMORA_ENGINE_EXPORT ViewController
{
public:
    ViewController(int width, int height, EngineProject project);
    ~ViewController();

    [[nodiscard]] Engine *engine() const { return m_engine.get(); }   // null when the app could not start
    [[nodiscard]] EngineView *view() const { return m_view; }
    [[nodiscard]] const QString &errorString() const { return m_error; }
    /// The view, for the host to embed; ownership passes to the new parent.
    [[nodiscard]] EngineView *takeView();

private:
    QPointer<EngineView> m_view;
    bool m_viewOwned = true;
    std::unique_ptr<Engine> m_engine;
    QString m_error;
};

} // namespace engine
