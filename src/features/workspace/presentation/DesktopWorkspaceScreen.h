#pragma once

#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QWidget>

class DesktopPrimaryButton;
class QLabel;

// The signed-in page pushed over the login screen. For now it names the user and offers the sign-out; while it
// is open, sign-in deep links sign nobody in and the single-device guard watches this desktop's session, signing
// out here when another desktop takes the account over.
class DesktopWorkspaceScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopWorkspaceScreen(BackendUser user, QWidget *parent = nullptr);
    ~DesktopWorkspaceScreen() override;

    [[nodiscard]] const BackendUser &user() const { return m_user; }
    [[nodiscard]] QLabel *nameLabel() const { return m_name; }
    [[nodiscard]] QLabel *emailLabel() const { return m_email; }
    [[nodiscard]] DesktopPrimaryButton *signOutButton() const { return m_signOut; }

    /// Signs out (a failure on the backend's side is ignored once the local session is cleared), stops the
    /// guard and closes this page, showing the login screen again. A second call while one runs does nothing.
    QCoro::Task<> signOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BackendUser m_user;
    QLabel *m_name;
    QLabel *m_email;
    DesktopPrimaryButton *m_signOut;
    QWidget *m_card;
    bool m_open = true;
    bool m_signingOut = false;
};
