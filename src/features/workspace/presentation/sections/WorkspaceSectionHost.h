#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareLink.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"
#include "features/workspace/presentation/state/WorkspaceSection.h"
#include "features/workspace/presentation/widgets/billing/BillingServices.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class RecordingDetailServices;
class SummaryRegenerations;
class WorkspaceState;

// The space beside the sidebar, showing the panel of the section chosen. A panel is made anew only when its
// section is chosen after another one (so it starts from its opening state); every other redraw hands the panel
// on screen its new inputs in place, so its scroll position, choice and playback survive refreshes. The lists the
// AI-notes and the shares sections had last are kept here and handed to the next panel of their section, which
// shows them while it loads its own: a section entered while the backend cannot be reached shows what it showed
// before rather than nothing.
class WorkspaceSectionHost : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(DesktopShareRequest)> onShare;
        /// Unset: recordings offer no delete action.
        std::function<void(DesktopCloudRecording)> onDelete;
        std::function<QCoro::Task<>()> onReload;
        std::function<void(int)> onNoteCount;
        std::function<void(int)> onLinkCount;
        std::function<void(std::shared_ptr<const DesktopShareRequest>)> onShareUsed;
        std::function<QCoro::Task<>()> onEditProfile;
        std::function<QCoro::Task<>()> onLegalBook;
        std::function<QCoro::Task<>()> onBilling;
        /// The settings' account deletion: the request, the sign-out after it, and the close that follows.
        std::function<QCoro::Task<bool>()> onRequestDeletion;
        std::function<QCoro::Task<>()> onSignOutAfterDeletion;
        std::function<void()> onCloseWorkspace;
        /// What the settings' billing panel calls for the running membership's action.
        BillingServices billing;
        /// What the shares section's own cloud service talks through.
        CloudBackend cloud = CloudBackend::standard();
        /// What the recording detail pane calls.
        std::shared_ptr<RecordingDetailServices> recordingDetail;
        /// The summary regenerations running for the workspace, handed to the recording detail pane.
        std::shared_ptr<SummaryRegenerations> regenerations;
    };

    WorkspaceSectionHost(const WorkspaceState *state, Callbacks callbacks, QWidget *parent = nullptr);

    /// Shows the state's section with the state as it is now.
    void render();

    /// The panel on screen; null for the administrators' section of a user who is none.
    [[nodiscard]] QWidget *panel() const { return m_panel; }
    /// Panels made so far.
    [[nodiscard]] int panelsMade() const { return m_made; }

private:
    [[nodiscard]] QWidget *makePanel(WorkspaceSection section);
    void updatePanel();
    [[nodiscard]] QWidget *makeSettings();
    void run(const std::function<QCoro::Task<>()> &action);

    const WorkspaceState *m_state;
    Callbacks m_callbacks;
    QPointer<QWidget> m_panel;
    std::optional<WorkspaceSection> m_shown;
    bool m_shownAsAdmin = false;
    int m_made = 0;
    std::optional<QList<DesktopAiNotesWorkspacePanelState::Preview>> m_notes;
    std::optional<QList<DesktopShareLink>> m_links;
    async::TaskSet m_tasks;
};
