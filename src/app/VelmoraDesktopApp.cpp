#include "app/VelmoraDesktopApp.h"

#include "app/AppNavigator.h"
#include "app/DesktopAppGate.h"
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
    m_gate = new DesktopAppGate([](QWidget *parent) { return new DesktopLoginScreen(parent); }, {});
    m_navigator = new AppNavigator(m_gate, this);
    layout->addWidget(m_navigator);
    m_overlay = new OverlayHost(this);
}
