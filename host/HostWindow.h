#pragma once

#include "engine/EngineProject.h"

#include <QWidget>

#include <memory>

namespace engine {
class ViewController;
}

namespace host {

class SystemFontChanges;
class TitleBarTheme;

// The main window: it makes the engine's view of the app, registers the plug-ins and the native channels, and
// becomes visible only once the app has drawn its first frame.
class HostWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HostWindow(engine::EngineProject project);
    ~HostWindow() override;

    /// Creates the engine inside the window, draws the app's first frame off screen and shows the window; false
    /// (with errorString()) when the app cannot start, and the window stays hidden.
    [[nodiscard]] bool open(const QString &title, const QPoint &origin, const QSize &size);
    [[nodiscard]] const QString &errorString() const { return m_error; }
    [[nodiscard]] engine::ViewController *viewController() const { return m_controller.get(); }

    /// A later start of the program asked for this window: it comes to the front, unless the app has not drawn
    /// its first frame yet (the window then shows by itself when it has).
    void bringToFront();

    static QIcon appIcon();

private:
    void closeEngine();

    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_controller;
    std::unique_ptr<TitleBarTheme> m_titleBarTheme;
    std::unique_ptr<SystemFontChanges> m_fontChanges;
    QString m_error;
};

} // namespace host
