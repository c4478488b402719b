#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"

#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/admin/DesktopAdminWorkspacePanel.h"
#include "features/workspace/presentation/widgets/billing/DesktopBillingInfoPanel.h"
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"
#include "features/workspace/presentation/widgets/settings/DesktopSettingsWorkspacePanel.h"
#include "features/workspace/presentation/widgets/share/DesktopShareWorkspacePanel.h"
#include "widgets/FocusRing.h"
#include "widgets/Retirement.h"

#include <QVBoxLayout>

namespace {

RecordingsSection::Inputs recordingsInputs(const WorkspaceState &s, const WorkspaceSectionHost::Callbacks &c)
{
    return {.recordings = s.recordings(),
            .loading = s.recordingsLoading(),
            .onDelete = c.onDelete,
            .onShare = c.onShare,
            .regenerations = c.regenerations};
}

using NotesList = QList<DesktopAiNotesWorkspacePanelState::Preview>;

// kept: where the host keeps the section's last list, handed to a panel when it is made and updated by it.
DesktopAiNotesWorkspacePanel::Inputs notesInputs(const WorkspaceState &s, const WorkspaceSectionHost::Callbacks &c,
                                                 std::optional<NotesList> &kept)
{
    return {.recordings = s.recordings(),
            .loading = s.recordingsLoading(),
            .onShare = c.onShare,
            .onReload = c.onReload,
            .onNoteCount = c.onNoteCount,
            .usage = s.usage(),
            .keptNotes = kept,
            .onNotesKept = [&kept](NotesList notes) { kept = std::move(notes); }};
}

DesktopShareWorkspacePanel::Inputs shareInputs(const WorkspaceState &s, const WorkspaceSectionHost::Callbacks &c,
                                               std::optional<QList<DesktopShareLink>> &kept)
{
    return {.pendingRequest = s.pendingShare(),
            .onReload = c.onReload,
            .onLinkCount = c.onLinkCount,
            .onRequestUsed = c.onShareUsed,
            .keptLinks = kept,
            .onLinksKept = [&kept](QList<DesktopShareLink> links) { kept = std::move(links); }};
}

// The settings get the state's user (the screen's until a profile edit replaces it), the profile, the loaded
// values, product loading and the MCP focus counter; its actions are wired once, when it is made.
void updateSettings(DesktopSettingsWorkspacePanel *panel, const WorkspaceState &s)
{
    panel->setAccount(s.user().email, s.profile());
    panel->setAllowance(s.quota(), s.usage(), s.billing());
    panel->setProduct(s.product(), s.productLoading());
    panel->setMcpFocus(s.mcpFocus());
    if (auto *billing = panel->findChild<DesktopBillingInfoPanel *>())
        billing->setStatuses(s.usage(), s.billing());
}

// Whether the focus of the window (on the design canvas: of its page) is on a control inside panel.
bool holdsFocus(const QWidget *panel)
{
    const QWidget *focused = panel->window()->focusWidget();
    return focused && (focused == panel || panel->isAncestorOf(focused));
}

// The keyboard goes on inside the section now shown: the control the section starts on (the shares section's
// request or link), else its first control, else the section itself, so Tab continues from there and not from a
// control that left the screen.
void focusInto(QWidget *section)
{
    if (const auto *shares = qobject_cast<DesktopShareWorkspacePanel *>(section)) {
        if (QWidget *entry = shares->keyboardEntry(); entry && entry->isVisibleTo(section) && entry->isEnabled()) {
            entry->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (QWidget *stop : focus_ring::tabStops(section)) {
        if (stop->isVisibleTo(section) && stop->isEnabled()) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    section->setFocus(Qt::OtherFocusReason);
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
    // The switch may come from inside the old panel (its share button, still inside the canvas's release
    // event): it leaves now and is deleted once that event is over, doing nothing more meanwhile.
    const bool focusWasInside = m_panel && holdsFocus(m_panel);
    retirement::retire(m_panel);
    m_shown = section;
    m_shownAsAdmin = m_state->isAdmin();
    m_panel = makePanel(section);
    if (m_panel) {
        ++m_made;
        layout()->addWidget(m_panel);
        m_panel->show(); // now, not when the layout gets to it: the focus may be handed to it below
    }
    if (focusWasInside)
        focusInto(m_panel ? m_panel.data() : this);
}

QWidget *WorkspaceSectionHost::makePanel(WorkspaceSection section)
{
    const WorkspaceState &s = *m_state;
    switch (section) {
    case WorkspaceSection::Recordings:
        return new RecordingsSection(recordingsInputs(s, m_callbacks), m_callbacks.recordingDetail, this);
    case WorkspaceSection::AiNotes:
        return new DesktopAiNotesWorkspacePanel(notesInputs(s, m_callbacks, m_notes), {.backend = m_callbacks.cloud}, this);
    case WorkspaceSection::Shares:
        return new DesktopShareWorkspacePanel(shareInputs(s, m_callbacks, m_links), m_callbacks.cloud, this);
    case WorkspaceSection::Settings: return makeSettings();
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
    else if (auto *p = qobject_cast<DesktopAiNotesWorkspacePanel *>(m_panel))
        p->setInputs(notesInputs(s, m_callbacks, m_notes));
    else if (auto *p = qobject_cast<DesktopShareWorkspacePanel *>(m_panel))
        p->setInputs(shareInputs(s, m_callbacks, m_links));
    else if (auto *p = qobject_cast<DesktopSettingsWorkspacePanel *>(m_panel))
        updateSettings(p, s);
}

QWidget *WorkspaceSectionHost::makeSettings()
{
    auto *panel = new DesktopSettingsWorkspacePanel(
        {.requestAccountDeletion = m_callbacks.onRequestDeletion, .signOut = m_callbacks.onSignOutAfterDeletion}, this);
    connect(panel, &DesktopSettingsWorkspacePanel::profileEditChosen, this,
            [this]() { run(m_callbacks.onEditProfile); });
    connect(panel, &DesktopSettingsWorkspacePanel::legalBookChosen, this, [this]() { run(m_callbacks.onLegalBook); });
    connect(panel, &DesktopSettingsWorkspacePanel::workspaceCloseRequested, this, [this]() {
        if (m_callbacks.onCloseWorkspace)
            m_callbacks.onCloseWorkspace();
    });
    panel->setBillingPanel(new DesktopBillingInfoPanel([this]() { run(m_callbacks.onBilling); }, m_callbacks.billing));
    updateSettings(panel, *m_state);
    return panel;
}

void WorkspaceSectionHost::run(const std::function<QCoro::Task<>()> &action)
{
    // Kept here rather than by the panel: a dialog the panel opened outlives a switch of section.
    if (action)
        m_tasks.start(action());
}
