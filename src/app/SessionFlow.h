#pragma once

#include "core/async/FinishedTask.h"
#include "features/auth/presentation/DesktopLoginScreen.h"
#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AppNavigator;
class QWidget;

// Who is signed in and which page shows. The login screen asks it to open the workspace after a sign-in (a
// restored session, a deep link or a manual sign-in, whichever succeeds first); it pushes the workspace page over
// the login screen, which stays alive underneath, and closes it on sign-out or when another desktop takes the
// account over. Only one workspace is ever open.
//
// While a workspace is open, sign-in deep links sign nobody in and the single-device guard watches this desktop's
// session; both end when the workspace closes, however it closes (signed out, kicked, or the page removed).
class SessionFlow : public QObject
{
    Q_OBJECT
public:
    /// Makes the workspace page for a signed-in user; signOut is what its sign-out button runs.
    using WorkspaceFactory = std::function<QWidget *(BackendUser user, std::function<QCoro::Task<>()> signOut)>;

    /// The default factory makes the app's workspace screen.
    explicit SessionFlow(WorkspaceFactory factory = {}, QObject *parent = nullptr);
    ~SessionFlow() override;

    /// The login screen's way to the workspace, answered by this flow.
    [[nodiscard]] DesktopLoginScreen::WorkspaceDoor loginDoor();

    /// Where the workspace page goes. Set once the navigator stands (its bottom page is the login screen, which
    /// already holds this flow's door); nothing opens before.
    void setNavigator(AppNavigator *navigator);

    [[nodiscard]] bool hasWorkspace() const;
    /// The signed-in user whose workspace is open, or nothing.
    [[nodiscard]] std::optional<BackendUser> user() const;
    /// Opens the workspace for user; false (and nothing changes) when one is open already. Never throws.
    bool openWorkspace(BackendUser user);
    /// Signs out (a failure on the backend's side is ignored once the local session is cleared) and closes the
    /// workspace, showing the login screen again. A second call while one runs does nothing. Never throws.
    QCoro::Task<> signOut();

Q_SIGNALS:
    void workspaceChanged();

private:
    void onPagesChanged();
    void workspaceClosed();

    QPointer<AppNavigator> m_navigator;
    WorkspaceFactory m_factory;
    QPointer<QWidget> m_workspace;
    std::optional<BackendUser> m_user;
    bool m_signingOut = false;
};
