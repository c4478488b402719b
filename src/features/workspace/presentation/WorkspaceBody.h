#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/state/WorkspaceSection.h"
#include "features/workspace/presentation/state/WorkspaceServices.h"
#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class SummaryRegenerations;
class WorkspaceLoader;
class WorkspaceSectionHost;
class WorkspaceSidebar;
class WorkspaceState;

// The workspace on its canvas: the sidebar beside the panel of the chosen section, both redrawn from the state
// whenever it changes. It holds the state and its loader for as long as the workspace is open, and carries out
// what the user asks: switching sections, relaying share requests, deleting recordings, the profile editor, and
// the kick notice when another desktop took the account.
class WorkspaceBody : public QWidget
{
    Q_OBJECT
public:
    struct Exits
    {
        /// Signs out and closes the workspace (the sidebar's sign-out).
        std::function<QCoro::Task<>()> signOut;
        /// Closes the workspace, the session already cleared (after the kick notice).
        std::function<void()> close;
    };

    WorkspaceBody(BackendUser user, Exits exits, std::shared_ptr<WorkspaceServices> services, QWidget *parent = nullptr);
    ~WorkspaceBody() override;

    /// Ends every load, timer and subscription; nothing is applied afterwards. Later calls do nothing.
    void closeWorkspace();

    [[nodiscard]] WorkspaceState *state() const { return m_state; }
    [[nodiscard]] WorkspaceLoader *loader() const { return m_loader; }
    [[nodiscard]] WorkspaceSidebar *sidebar() const { return m_sidebar; }
    [[nodiscard]] WorkspaceSectionHost *sections() const { return m_sections; }
    /// The summary regenerations of this workspace's recordings; closed with the workspace.
    [[nodiscard]] SummaryRegenerations *regenerations() const { return m_regenerations.get(); }

    /// The sidebar's actions.
    void chooseSection(WorkspaceSection section);
    void openAiConnect();
    /// The detail pane's and the notes' share action: the request waits for the share panel.
    void openShareComposer(DesktopShareRequest request);
    /// Asks first; deletes, then reloads. A failure is shown, nothing else changes.
    QCoro::Task<> deleteRecording(DesktopCloudRecording recording);
    QCoro::Task<> editProfile();
    /// The legal book in a dialog sized from the window; completes when it closes.
    QCoro::Task<> showLegalBook();
    /// Reads the billing status again, shows the membership billing dialog and, once it closed however it
    /// closed, starts the membership poll. A second call while the dialog is open does nothing.
    QCoro::Task<> showMembershipBilling();
    [[nodiscard]] bool isBillingOpen() const { return m_billingOpen; }
    /// Runs the sign-out given at construction once. Never throws.
    QCoro::Task<> signOut();

private:
    void render();
    QCoro::Task<> showKickNotice();
    void shareUsed(std::shared_ptr<const DesktopShareRequest> request);
    [[nodiscard]] BillingServices watchedBilling();
    void closeAfterDeletion();

    Exits m_exits;
    std::shared_ptr<WorkspaceServices> m_services;
    // Made before the sections, which hand it to the recording detail pane.
    std::shared_ptr<SummaryRegenerations> m_regenerations;
    WorkspaceState *m_state;
    WorkspaceLoader *m_loader;
    WorkspaceSidebar *m_sidebar;
    WorkspaceSectionHost *m_sections;
    bool m_signingOut = false;
    bool m_billingOpen = false;
    async::TaskSet m_tasks;
};
