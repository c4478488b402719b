#pragma once

#include "features/workspace/presentation/state/WorkspaceSection.h"

#include <QWidget>

#include <functional>
#include <map>

class DesktopButtonBase;
class QLabel;
class WorkspaceState;

// The column beside the sections until the sidebar proper lands: who is signed in, the five sections with their
// counts, "AI 챗봇 연동", the administrators' item for administrators, the profile edit and the sign-out.
class SidebarStandIn : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(WorkspaceSection)> choose;
        std::function<void()> aiConnect;
        std::function<void()> editProfile;
        std::function<void()> billing;
        std::function<void()> signOut;
    };

    explicit SidebarStandIn(Actions actions, QWidget *parent = nullptr);

    /// Shows the state as it is now.
    void render(const WorkspaceState &state);

    [[nodiscard]] QLabel *nameLabel() const { return m_name; }
    [[nodiscard]] QLabel *emailLabel() const { return m_email; }
    [[nodiscard]] DesktopButtonBase *signOutButton() const { return m_signOut; }
    [[nodiscard]] DesktopButtonBase *sectionButton(WorkspaceSection section) const;
    [[nodiscard]] DesktopButtonBase *aiConnectButton() const { return m_aiConnect; }
    [[nodiscard]] DesktopButtonBase *editProfileButton() const { return m_editProfile; }
    [[nodiscard]] DesktopButtonBase *billingButton() const { return m_billing; }
    /// Withholds the sign-out (it runs once).
    void withholdSignOut();

private:
    Actions m_actions;
    QLabel *m_name;
    QLabel *m_email;
    QLabel *m_adminDivider;
    std::map<WorkspaceSection, DesktopButtonBase *> m_sections;
    DesktopButtonBase *m_aiConnect;
    DesktopButtonBase *m_editProfile;
    DesktopButtonBase *m_billing;
    DesktopButtonBase *m_signOut;
};
