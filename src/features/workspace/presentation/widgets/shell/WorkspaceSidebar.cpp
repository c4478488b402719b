/*
 * Builds the sidebar's column of brand, navigation, allowance card and profile, and passes the
 * user's choices on as signals. The section rows are kept in m_sections with their section, and
 * selection, counts and the administrator's row all go through that list. Setters only push values
 * into the child widgets. What is open is decided outside: a click emits sectionChosen(), and the
 * highlight moves only when setSection() is called. Where the values can alter which widgets take
 * the focus, the tab order is chained again.
 */
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/shell/AdminSectionDivider.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/MembershipStorageCard.h"
#include "features/workspace/presentation/widgets/shell/NavItem.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "theme/SidebarStyle.h"
#include "widgets/AccessibleGroup.h"
#include "widgets/BrandMark.h"
#include "widgets/DesktopButton.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace sb = theme::sidebar;

WorkspaceSidebar::WorkspaceSidebar(QWidget *parent)
    : QWidget(parent),
      m_brand(new BrandMark(sb::LogoSize, sb::TitleSize, true, this)),
      m_nav(new AccessibleGroup(QAccessible::PageTabList, this)),
      m_aiConnect(new NavItem(shell_texts::aiConnect(), m_nav)),
      m_adminDivider(new AdminSectionDivider(m_nav)),
      m_card(new MembershipStorageCard(this)),
      m_avatar(new ProfileAvatar(this)),
      m_name(new ElidedLabel(QString(), theme::text::ProfileName, this)),
      m_plan(new ThemedLabel(shell_texts::planPending(), theme::text::ProfilePlan, this)),
      m_signOut(new RoundIconButton(Icons::Icon::SignOut, shell_texts::signOut(),
                                   {sb::SignOutButton, sb::SignOutIcon, theme::Color::SidebarText, theme::Color::FaintWhite},
                                   this)),
      m_profileEdit(new DesktopButton(theme::style::ProfileEditButton, shell_texts::profileEdit(),
                                      [this]() { emit profileEditChosen(); }, this))
{
    // Only the width is fixed; the height follows the window, and the stretch below takes up the
    // slack.
    setFixedWidth(sb::Width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sb::PaddingH, sb::PaddingTop, sb::PaddingH, sb::PaddingBottom);
    column->setSpacing(0);
    column->addWidget(m_brand, 0, Qt::AlignLeft);
    column->addSpacing(sb::BrandGap);

    // The section rows down to the administrators' one stand in one box, which a screen reader reads as the
    // sidebar's tabs.
    auto *navBox = new QVBoxLayout(m_nav);
    navBox->setContentsMargins(0, 0, 0, 0);
    // The gap between rows belongs to the inner layout, so the divider and the administrators' row
    // are not spaced by it.
    navBox->setSpacing(0);
    auto *nav = new QVBoxLayout;
    nav->setSpacing(sb::NavGap);
    nav->addWidget(addNavItem(shell_texts::recordings(), WorkspaceSection::Recordings));
    nav->addWidget(addNavItem(shell_texts::aiNotes(), WorkspaceSection::AiNotes));
    nav->addWidget(addNavItem(shell_texts::shares(), WorkspaceSection::Shares));
    nav->addWidget(addNavItem(shell_texts::settings(), WorkspaceSection::Settings));
    // This row is not in m_sections: it has its own signal, and navItem() cannot find it.
    m_aiConnect->setTrailingArrow(true);
    connect(m_aiConnect, &NavItem::clicked, this, &WorkspaceSidebar::aiConnectChosen);
    nav->addWidget(m_aiConnect);
    navBox->addLayout(nav);
    navBox->addWidget(m_adminDivider);
    // Made for everyone and merely hidden from others, so navItem() finds it whatever the account.
    NavItem *admin = addNavItem(shell_texts::admin(), WorkspaceSection::Admin);
    navBox->addWidget(admin);
    column->addWidget(m_nav);
    // Takes all spare height, which keeps the navigation at the top and the card and profile at
    // the bottom.
    column->addStretch(1);

    column->addWidget(m_card);
    connect(m_card, &MembershipStorageCard::billingChosen, this, &WorkspaceSidebar::billingChosen);
    column->addSpacing(sb::ProfileTop);

    auto *profile = new QHBoxLayout;
    profile->setSpacing(sb::AvatarGap);
    profile->addWidget(m_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(m_name);
    names->addWidget(m_plan);
    // The names get the spare width, which pushes the sign-out button to the right edge.
    profile->addLayout(names, 1);
    profile->addWidget(m_signOut);
    column->addLayout(profile);
    column->addSpacing(sb::ProfileEditTop);
    column->addWidget(m_profileEdit, 0, Qt::AlignLeft);
    connect(m_signOut, &QAbstractButton::clicked, this, &WorkspaceSidebar::signOutChosen);

    // These calls need the rows made above, since setCounts() and setAdministrator() use the
    // result of navItem() without a check. They give the sidebar a defined state before any data
    // arrives.
    setSection(WorkspaceSection::Recordings);
    setCounts(0, 0, 0);
    setAdministrator(false);
    orderTabs();
}

void WorkspaceSidebar::orderTabs()
{
    // Top to bottom as on screen: the items were made after the pieces around them, and the card's link takes
    // the focus only while it can be followed.
    QList<QWidget *> stops;
    for (WorkspaceSection section : {WorkspaceSection::Recordings, WorkspaceSection::AiNotes, WorkspaceSection::Shares,
                                     WorkspaceSection::Settings})
        stops << navItem(section);
    // The administrators' row stays in the chain even while hidden; Qt passes over hidden widgets
    // when Tab is pressed, so showing it needs no new chain.
    stops << m_aiConnect << navItem(WorkspaceSection::Admin);
    // The card is asked for its stops each time, as they depend on the values it shows.
    stops << focus_ring::tabStops(m_card) << m_signOut << m_profileEdit;
    focus_ring::chain(stops);
}

// Makes a row, records it under its section and returns it for the caller to place in a layout.
// The row is owned by m_nav as its parent; m_sections only points to it.
NavItem *WorkspaceSidebar::addNavItem(const QString &label, WorkspaceSection section)
{
    auto *item = new NavItem(label, m_nav);
    m_sections.emplace_back(section, item);
    // The section is captured by value, because the parameter is gone by the time of a click.
    connect(item, &NavItem::clicked, this, [this, section]() { emit sectionChosen(section); });
    return item;
}

// A linear search over the few rows; nullptr for a section that was never added through
// addNavItem().
NavItem *WorkspaceSidebar::navItem(WorkspaceSection section) const
{
    for (const auto &[itemSection, item] : m_sections) {
        if (itemSection == section)
            return item;
    }
    return nullptr;
}

void WorkspaceSidebar::setProfile(const DesktopAccountProfile &profile)
{
    m_name->setFullText(profile.displayName());
    m_avatar->setAddress(profile.avatarUrl());
}

// Zero is shown as "0" rather than left out, because a count is always set here.
void WorkspaceSidebar::setCounts(int recordings, int aiNotes, int shareLinks)
{
    navItem(WorkspaceSection::Recordings)->setCount(QString::number(recordings));
    navItem(WorkspaceSection::AiNotes)->setCount(QString::number(aiNotes));
    navItem(WorkspaceSection::Shares)->setCount(QString::number(shareLinks));
}

// Missing usage is treated in two ways: the card shows its fallback, while the plan under the name
// stays at the pending dots, so no plan is claimed before one is known.
void WorkspaceSidebar::setAllowance(const std::optional<DesktopCloudStorageQuota> &quota,
                                    const std::optional<DesktopAiUsageStatus> &usage,
                                    const std::optional<DesktopMembershipBillingStatus> &billing)
{
    m_card->setValues(quota, usage, billing);
    m_plan->setText(usage ? usage->planLabel() : shell_texts::planPending());
    // New values can make the card's link followable or not, so the order is chained again after
    // the card has them.
    orderTabs();
}

void WorkspaceSidebar::setSection(WorkspaceSection section)
{
    // The AI chatbot item opens the settings but is never the selected one.
    for (const auto &[itemSection, item] : m_sections)
        item->setSelected(itemSection == section);
}

// Shows or hides the divider and the row together, then tells the navigation box which rows count
// as its items. Hiding the row does not change the selection, so a caller has to move the section
// itself if that one was current.
void WorkspaceSidebar::setAdministrator(bool administrator)
{
    m_adminDivider->setVisible(administrator);
    navItem(WorkspaceSection::Admin)->setVisible(administrator);
    // The list is built afresh in screen order, with the chatbot row between the settings and the
    // administrators' row.
    QList<QWidget *> rows;
    for (WorkspaceSection section : {WorkspaceSection::Recordings, WorkspaceSection::AiNotes, WorkspaceSection::Shares,
                                     WorkspaceSection::Settings})
        rows << navItem(section);
    rows << m_aiConnect;
    // Left out for others, so the list given to the group matches the rows on screen.
    if (administrator)
        rows << navItem(WorkspaceSection::Admin);
    m_nav->setItems(rows);
}

void WorkspaceSidebar::setPictureFetch(ProfileAvatar::PictureFetch fetch)
{
    // Taken by value and moved on, which saves a second copy of the callable here.
    m_avatar->setFetch(std::move(fetch));
}

void WorkspaceSidebar::paintEvent(QPaintEvent *)
{
    // the whole column in SidebarBg
    QPainter p(this);
    // The rows are transparent until selected, so this ground is what shows through them.
    p.fillRect(rect(), theme::color(theme::Color::SidebarBg));
}
