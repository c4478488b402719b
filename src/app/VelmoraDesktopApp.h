#pragma once

#include <QWidget>

class AppNavigator;
class DesktopAppGate;
class OverlayHost;
class SessionFlow;

// The app's one top-level object: the themed page that holds the release gate and, later, the pages pushed
// over it.
class VelmoraDesktopApp : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraDesktopApp(QWidget *parent = nullptr);

    [[nodiscard]] DesktopAppGate *gate() const { return m_gate; }
    [[nodiscard]] OverlayHost *overlay() const { return m_overlay; }
    [[nodiscard]] AppNavigator *navigator() const { return m_navigator; }
    [[nodiscard]] SessionFlow *session() const { return m_session; }

private:
    SessionFlow *m_session;
    DesktopAppGate *m_gate;
    AppNavigator *m_navigator;
    OverlayHost *m_overlay;
};
