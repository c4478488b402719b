/*
 * Loads the app's shared library and ties it to a view and a messenger. ViewController makes the
 * view first, then the engine on top of it, and runs the engine at once; run() passes the data
 * folder and arguments to the library's entry. The constructor publishes the engine as the current
 * one, so entry code can already find it through current(). Plug-in registrars are made on first
 * request and borrow the host messenger and the view.
 */
#include "engine/Engine.h"

#include "engine/BinaryMessenger.h"
#include "engine/EngineView.h"
#include "engine/PluginRegistrar.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibrary>
#include <QScreen>

#include <vector>

namespace engine {
namespace {
Engine *g_current = nullptr;
}

Engine::Engine(EngineProject project, EngineView *view)
    : m_project(std::move(project)), m_view(view), m_messenger(std::make_unique<Messenger>())
{
    g_current = this;
}

Engine::~Engine()
{
    // The registrars were given a raw pointer to the host messenger, so they go while it still
    // exists.
    m_registrars.clear();
    // If a newer engine has taken the place meanwhile, it stays current.
    if (g_current == this)
        g_current = nullptr;
    // The app's widgets live in the view; the view goes with its window. The library stays loaded until the
    // process ends: code of it may still be on the stack of queued events.
}

Engine *Engine::current()
{
    return g_current;
}

bool Engine::run()
{
    const QString path = m_project.appLibraryPath();
    // A relative path is refused because QLibrary would look for it along the system's library
    // search path.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo::exists(path)) {
        m_error = QStringLiteral("app library not found: %1").arg(path);
        return false;
    }
    m_library = std::make_unique<QLibrary>(path);
    if (!m_library->load()) {
        m_error = QStringLiteral("cannot load the app library: %1").arg(m_library->errorString());
        return false;
    }
    auto entry = reinterpret_cast<AppEntry>(m_library->resolve(kAppEntrySymbol));
    if (!entry) {
        m_error = QStringLiteral("the app library has no entry %1").arg(QLatin1String(kAppEntrySymbol));
        return false;
    }
    const QByteArray folder = m_project.dataFolder.toUtf8();
    std::vector<const char *> argv;
    for (const QByteArray &arg : m_project.entryArguments)
        argv.push_back(arg.constData());
    // The closing null is not counted: two arguments give three entries and a count of 2, none
    // gives a count of 0.
    argv.push_back(nullptr);
    const int rc = entry(folder.constData(), int(argv.size() - 1), argv.data());
    if (rc != 0) {
        m_error = QStringLiteral("the app's entry failed with %1").arg(rc);
        return false;
    }
    return true;
}

BinaryMessenger *Engine::hostMessenger() const
{
    return m_messenger->host();
}

BinaryMessenger *Engine::appMessenger() const
{
    return m_messenger->app();
}

QString Engine::assetPath(const QString &assetName) const
{
    return QDir(m_project.assetsFolder()).absoluteFilePath(assetName);
}

PluginRegistrar *Engine::registrarForPlugin(const QString &pluginName)
{
    auto &slot = m_registrars[pluginName];
    if (!slot)
        slot = std::make_unique<PluginRegistrar>(pluginName, hostMessenger(), m_view);
    return slot.get();
}

void Engine::reloadSystemFonts()
{
    // Qt follows the system's font list by itself; a reload only needs the view drawn again.
    if (m_view)
        m_view->forceRedraw();
}

int Engine::monitorDpi(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    // A ratio of 1.5 gives 144.
    return qRound(96.0 * screen->devicePixelRatio());
}

ViewController::ViewController(int width, int height, EngineProject project) : m_view(new EngineView)
{
    m_view->resize(width, height);
    m_engine = std::make_unique<Engine>(std::move(project), m_view);
    if (!m_engine->run()) {
        // The text is copied out first, as the engine holding it is destroyed next.
        m_error = m_engine->errorString();
        m_engine.reset();
    }
}

ViewController::~ViewController()
{
    m_engine.reset();
    if (m_viewOwned)
        delete m_view;
}

EngineView *ViewController::takeView()
{
    // From here the caller must delete the view.
    m_viewOwned = false;
    return m_view;
}

} // namespace engine
