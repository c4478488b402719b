#pragma once

#include "features/workspace/presentation/state/WorkspaceSection.h"
#include "features/workspace/presentation/widgets/shell/ProfileAvatar.h"

#include <QWidget>

#include <optional>

class AccessibleGroup;
class AdminSectionDivider;
class BrandMark;
class DesktopAccountProfile;
class DesktopAiUsageStatus;
class DesktopButton;
class DesktopCloudStorageQuota;
class DesktopMembershipBillingStatus;
class ElidedLabel;
class MembershipStorageCard;
class NavItem;
class QAbstractButton;
class QLabel;

// The dark column at the workspace's left edge: brand, the sections with their counts, the way to the AI
// chatbot guide, the administrators' item, the allowance, storage and membership, and the signed-in user.
//
// It decides nothing: the workspace hands it every value through the setters, which update the pieces in place,
// and it reports each choice of the user as a signal. Sign-out is only asked for (signOutChosen); the workspace
// stops the device guard, signs out and closes itself.
class WorkspaceSidebar : public QWidget
{
    Q_OBJECT
public:
    explicit WorkspaceSidebar(QWidget *parent = nullptr);

    void setProfile(const DesktopAccountProfile &profile);
    void setCounts(int recordings, int aiNotes, int shareLinks);
    /// Any of them may be missing: not loaded yet, or not readable.
    void setAllowance(const std::optional<DesktopCloudStorageQuota> &quota,
                      const std::optional<DesktopAiUsageStatus> &usage,
                      const std::optional<DesktopMembershipBillingStatus> &billing);
    void setSection(WorkspaceSection section);
    void setAdministrator(bool administrator);
    void setPictureFetch(ProfileAvatar::PictureFetch fetch);

    [[nodiscard]] NavItem *navItem(WorkspaceSection section) const;
    [[nodiscard]] NavItem *aiConnectItem() const { return m_aiConnect; }
    [[nodiscard]] AdminSectionDivider *adminDivider() const { return m_adminDivider; }
    [[nodiscard]] MembershipStorageCard *membershipCard() const { return m_card; }
    [[nodiscard]] ProfileAvatar *avatar() const { return m_avatar; }
    [[nodiscard]] ElidedLabel *nameLabel() const { return m_name; }
    [[nodiscard]] QLabel *planLabel() const { return m_plan; }
    [[nodiscard]] QAbstractButton *signOutButton() const { return m_signOut; }
    [[nodiscard]] DesktopButton *profileEditButton() const { return m_profileEdit; }

signals:
    void sectionChosen(WorkspaceSection section);
    void aiConnectChosen();
    void profileEditChosen();
    void billingChosen();
    void signOutChosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void orderTabs();
    NavItem *addNavItem(const QString &label, WorkspaceSection section);

    BrandMark *m_brand;
    std::vector<std::pair<WorkspaceSection, NavItem *>> m_sections;
    AccessibleGroup *m_nav;
    NavItem *m_aiConnect;
    AdminSectionDivider *m_adminDivider;
    MembershipStorageCard *m_card;
    ProfileAvatar *m_avatar;
    ElidedLabel *m_name;
    QLabel *m_plan;
    QAbstractButton *m_signOut;
    DesktopButton *m_profileEdit;
};
