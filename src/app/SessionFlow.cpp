#include "app/SessionFlow.h"

#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "widgets/AppNavigator.h"

#include <QPointer>

SessionFlow::SessionFlow(WorkspaceFactory factory, QObject *parent) : QObject(parent), m_factory(std::move(factory))
{
    if (!m_factory) {
        m_factory = [](BackendUser user, std::function<QCoro::Task<>()> signOut) -> QWidget * {
            return new DesktopWorkspaceScreen(std::move(user), std::move(signOut));
        };
    }
}

void SessionFlow::setNavigator(AppNavigator *navigator)
{
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator = navigator;
    if (navigator)
        connect(navigator, &AppNavigator::pagesChanged, this, &SessionFlow::onPagesChanged);
}

SessionFlow::~SessionFlow()
{
    // The app shutting down with the workspace open still leaves the guard and the deep-link rule as a closed
    // workspace must.
    if (m_workspace || m_user)
        workspaceClosed();
}

DesktopLoginScreen::WorkspaceDoor SessionFlow::loginDoor()
{
    QPointer<SessionFlow> self = this;
    return {.isOpen = [self]() { return self && self->hasWorkspace(); },
            .open = [self](BackendUser user) { return self && self->openWorkspace(std::move(user)); }};
}

bool SessionFlow::hasWorkspace() const
{
    return m_workspace != nullptr;
}

std::optional<BackendUser> SessionFlow::user() const
{
    return m_user;
}

bool SessionFlow::openWorkspace(BackendUser user)
{
    if (hasWorkspace() || !m_navigator)
        return false;
    QPointer<SessionFlow> self = this;
    m_user = user;
    m_workspace = m_factory(std::move(user), [self]() -> QCoro::Task<> {
        if (self)
            return self->signOut();
        return async::finishedTask();
    });
    DesktopAuthService::setWorkspaceOpen(true);
    m_navigator->push(m_workspace);
    DesktopSingleDeviceGuard::instance().startWatchdog([self]() -> QCoro::Task<> {
        if (self)
            return self->signOut();
        return async::finishedTask();
    });
    Q_EMIT workspaceChanged();
    return true;
}

QCoro::Task<> SessionFlow::signOut()
{
    if (m_signingOut || !hasWorkspace())
        co_return;
    QPointer<SessionFlow> self = this;
    m_signingOut = true;
    // First, so no activity check runs (and kicks) while the session is being cleared.
    DesktopSingleDeviceGuard::instance().stop();
    try {
        co_await DesktopAuthService::signOut();
    } catch (...) {
        // The saved and the in-memory session are already gone; only the backend's end of it failed.
    }
    if (!self)
        co_return;
    self->m_signingOut = false;
    QWidget *page = self->m_workspace;
    self->workspaceClosed();
    if (page && self->m_navigator)
        self->m_navigator->remove(page);
}

void SessionFlow::onPagesChanged()
{
    // A page removed by anyone else (the navigator deletes it later) is closed from now on.
    if (m_workspace && m_navigator && !m_navigator->pages().contains(m_workspace.data()))
        workspaceClosed();
}

void SessionFlow::workspaceClosed()
{
    const bool wasOpen = m_workspace || m_user;
    m_workspace = nullptr;
    m_user.reset();
    DesktopSingleDeviceGuard::instance().stop();
    DesktopAuthService::setWorkspaceOpen(false);
    if (wasOpen)
        Q_EMIT workspaceChanged();
}
