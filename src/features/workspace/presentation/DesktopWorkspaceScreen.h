#pragma once

#include "features/workspace/presentation/WorkspaceBody.h"
#include "features/workspace/presentation/state/WorkspaceServices.h"
#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class DesignCanvas;
class DesktopButtonBase;
class ElidedLabel;
class QAbstractButton;

// The signed-in page pushed over the login screen: the workspace on the design canvas, centred and scaled
// uniformly to fit the window, as a white box with rounded corners, a thin border and a soft shadow that clips
// its content. The page itself keeps no state; the body does, for as long as the workspace is open.
class DesktopWorkspaceScreen : public QWidget
{
    Q_OBJECT
public:
    using Exits = WorkspaceBody::Exits;

    /// With the app's services (the cloud service, the auth service and the single-device guard).
    DesktopWorkspaceScreen(BackendUser user, Exits exits, QWidget *parent = nullptr);
    DesktopWorkspaceScreen(BackendUser user, Exits exits, std::shared_ptr<WorkspaceServices> services,
                           QWidget *parent = nullptr);

    [[nodiscard]] const BackendUser &user() const { return m_user; }
    [[nodiscard]] WorkspaceBody *body() const { return m_body; }
    [[nodiscard]] DesignCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] ElidedLabel *nameLabel() const;
    [[nodiscard]] QAbstractButton *signOutButton() const;

    /// Runs the sign-out given at construction once. Never throws.
    QCoro::Task<> signOut();
    /// The closing sequence: nothing loads, ticks or listens afterwards. The app calls it as the page goes.
    void closeWorkspace();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BackendUser m_user;
    WorkspaceBody *m_body;
    DesignCanvas *m_canvas;
};
