/*
 * Wires the window's parts in the order they depend on each other: the session's login door goes
 * into the gate's screen factory, the gate into the navigator, and the navigator back into the
 * session, which is built before it exists.
 */
#include "app/VelmoraDesktopApp.h"

#include "widgets/AppNavigator.h"
#include "app/DesktopAppGate.h"
#include "app/SessionFlow.h"
#include "core/AppConstants.h"
#include "features/auth/presentation/DesktopLoginScreen.h"
#include "widgets/OverlayHost.h"

#include <QVBoxLayout>

VelmoraDesktopApp::VelmoraDesktopApp(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf8(app_constants::kAppTitle));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_session = new SessionFlow({}, this);
    m_gate = new DesktopAppGate(
        [door = m_session->loginDoor()](QWidget *parent) { return new DesktopLoginScreen(door, parent); }, {});
    m_navigator = new AppNavigator(m_gate, this);
    m_session->setNavigator(m_navigator);
    layout->addWidget(m_navigator);
    m_overlay = new OverlayHost(this);
}
