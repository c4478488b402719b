/*
 * Builds a fixed-width column of labels and buttons once, then refreshes it from the workspace
 * state. The constructor creates every widget and ties the buttons to the stored actions; render
 * only rewrites texts and shows or hides the administrators' part. Section buttons start without a
 * label and the administrators' pair is not hidden at first, so render has to run before the
 * column reads correctly.
 */
#include "features/workspace/presentation/sections/SidebarStandIn.h"

#include "features/workspace/presentation/WorkspaceTexts.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace {

// Joins name and number with one space, so a count of 3 ends in " 3"; zero is written out too.
QString withCount(const char *name, int count)
{
    return u(name) + QLatin1Char(' ') + QString::number(count);
}

} // namespace

SidebarStandIn::SidebarStandIn(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    using namespace workspace_texts;
    setFixedWidth(theme::workspace::SidebarWidth);
    auto *column = new QVBoxLayout(this);
    const int pad = theme::workspace::SectionPadding;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(theme::space::S);
    m_name = new ThemedLabel(QString(), theme::text::TitleMedium, this);  // names and addresses come from the backend
    m_email = new ThemedLabel(QString(), theme::text::SmallHint, this);
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    column->addWidget(m_email);
    m_editProfile = new DesktopOutlineButton(u(kEditProfile), [this]() { m_actions.editProfile(); }, nullptr, this);
    column->addWidget(m_editProfile);
    column->addSpacing(theme::space::L);
    for (WorkspaceSection s : {WorkspaceSection::Recordings, WorkspaceSection::AiNotes, WorkspaceSection::Shares,
                               WorkspaceSection::Settings}) {
        // The section is captured by value because the loop variable is gone by the time of a
        // click. The action is looked up in m_actions at that moment and called without a check,
        // so the caller has to supply it.
        auto *button = new DesktopOutlineButton(QString(), [this, s]() { m_actions.choose(s); }, nullptr, this);
        m_sections[s] = button;
        column->addWidget(button);
    }
    m_aiConnect = new DesktopOutlineButton(u(kAiConnect), [this]() { m_actions.aiConnect(); }, nullptr, this);
    column->addWidget(m_aiConnect);
    m_adminDivider = new ThemedLabel(u(kAdminDivider), theme::text::SmallHint, this);
    column->addWidget(m_adminDivider);
    auto *admin = new DesktopOutlineButton(u(kAdmin), [this]() { m_actions.choose(WorkspaceSection::Admin); }, nullptr,
                                           this);
    // Stored in the same map as the other four, so sectionButton finds it and render can index the
    // map without creating a null entry.
    m_sections[WorkspaceSection::Admin] = admin;
    column->addWidget(admin);
    // The stretch takes the spare height, which keeps billing and sign-out at the bottom.
    column->addStretch(1);
    m_billing = new DesktopOutlineButton(u(kBillingDialog), [this]() { m_actions.billing(); }, nullptr, this);
    column->addWidget(m_billing);
    m_signOut = new DesktopPrimaryButton(signOut(), [this]() { m_actions.signOut(); }, this);
    column->addWidget(m_signOut);
}

DesktopButtonBase *SidebarStandIn::sectionButton(WorkspaceSection section) const
{
    // Uses find because operator[] would insert a null button for an absent section and cannot be
    // called on a const map.
    const auto it = m_sections.find(section);
    return it == m_sections.end() ? nullptr : it->second;
}

void SidebarStandIn::withholdSignOut()
{
    m_signOut->setAction({});
}

void SidebarStandIn::render(const WorkspaceState &state)
{
    using namespace workspace_texts;
    m_name->setText(state.profile().displayName());
    m_email->setText(state.user().email);
    m_sections[WorkspaceSection::Recordings]->setLabel(withCount(kRecordings, int(state.recordings().size())));
    m_sections[WorkspaceSection::AiNotes]->setLabel(withCount(kAiNotes, state.aiNoteCount()));
    m_sections[WorkspaceSection::Shares]->setLabel(withCount(kShares, state.shareLinkCount()));
    m_sections[WorkspaceSection::Settings]->setLabel(u(kSettings));
    // Divider and button follow the same flag on every render, so they appear or go together when
    // the administrator right changes.
    m_adminDivider->setVisible(state.isAdmin());
    m_sections[WorkspaceSection::Admin]->setVisible(state.isAdmin());
}
