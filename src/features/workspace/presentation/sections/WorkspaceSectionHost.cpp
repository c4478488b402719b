#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"

#include "features/workspace/presentation/sections/AiNotesPanelStandIn.h"
#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/sections/SettingsPanelStandIn.h"
#include "features/workspace/presentation/sections/SharePanelStandIn.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/admin/DesktopAdminWorkspacePanel.h"

#include <QVBoxLayout>

namespace {

RecordingsSection::Inputs recordingsInputs(const WorkspaceState &s, const WorkspaceSectionHost::Callbacks &c)
{
    return {.recordings = s.recordings(), .loading = s.recordingsLoading(), .onDelete = c.onDelete, .onShare = c.onShare};
}

AiNotesPanelStandIn::Inputs notesInputs(const WorkspaceState &s, const WorkspaceSectionHost::Callbacks &c)
{
    return {.recordings = s.recordings(),
            .recordingsLoading = s.recordingsLoading(),
            .onShare = c.onShare,
            .onReload = c.onReload,
            .onNoteCount = c.onNoteCount,
            .usage = s.usage()};
}

SharePanelStandIn::Inputs shareInputs(const WorkspaceState &s, const WorkspaceSectionHost::Callbacks &c)
{
    return {.pendingRequest = s.pendingShare(),
            .onReload = c.onReload,
            .onLinkCount = c.onLinkCount,
            .onRequestUsed = c.onShareUsed};
}

SettingsPanelStandIn::Inputs settingsInputs(const WorkspaceState &s, const WorkspaceSectionHost::Callbacks &c)
{
    return {.user = s.user(),
            .profile = s.profile(),
            .quota = s.quota(),
            .usage = s.usage(),
            .billing = s.billing(),
            .product = s.product(),
            .productLoading = s.productLoading(),
            .onEditProfile = c.onEditProfile,
            .onLegalBook = c.onLegalBook,
            .onBilling = c.onBilling,
            .mcpFocus = s.mcpFocus()};
}

} // namespace

WorkspaceSectionHost::WorkspaceSectionHost(const WorkspaceState *state, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_state(state), m_callbacks(std::move(callbacks))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WorkspaceSectionHost::render()
{
    const WorkspaceSection section = m_state->section();
    // The directory appears when the administrator flag arrives, and goes when it is cleared.
    const bool adminChanged = section == WorkspaceSection::Admin && m_shownAsAdmin != m_state->isAdmin();
    if (m_shown == section && !adminChanged) {
        updatePanel();
        return;
    }
    delete m_panel.data();
    m_shown = section;
    m_shownAsAdmin = m_state->isAdmin();
    m_panel = makePanel(section);
    if (m_panel) {
        ++m_made;
        layout()->addWidget(m_panel);
    }
}

QWidget *WorkspaceSectionHost::makePanel(WorkspaceSection section)
{
    const WorkspaceState &s = *m_state;
    switch (section) {
    case WorkspaceSection::Recordings:
        return new RecordingsSection(recordingsInputs(s, m_callbacks), this);
    case WorkspaceSection::AiNotes:
        return new AiNotesPanelStandIn(notesInputs(s, m_callbacks), this);
    case WorkspaceSection::Shares:
        return new SharePanelStandIn(shareInputs(s, m_callbacks), this);
    case WorkspaceSection::Settings:
        return new SettingsPanelStandIn(settingsInputs(s, m_callbacks), this);
    case WorkspaceSection::Admin:
        return s.isAdmin() ? new DesktopAdminWorkspacePanel(this) : nullptr;
    }
    return nullptr;
}

void WorkspaceSectionHost::updatePanel()
{
    const WorkspaceState &s = *m_state;
    if (auto *p = qobject_cast<RecordingsSection *>(m_panel))
        p->setInputs(recordingsInputs(s, m_callbacks));
    else if (auto *p = qobject_cast<AiNotesPanelStandIn *>(m_panel))
        p->setInputs(notesInputs(s, m_callbacks));
    else if (auto *p = qobject_cast<SharePanelStandIn *>(m_panel))
        p->setInputs(shareInputs(s, m_callbacks));
    else if (auto *p = qobject_cast<SettingsPanelStandIn *>(m_panel))
        p->setInputs(settingsInputs(s, m_callbacks));
}
