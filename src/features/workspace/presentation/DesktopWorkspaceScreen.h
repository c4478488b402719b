#pragma once

#include "core/async/TaskSet.h"
#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class DesktopPrimaryButton;
class QLabel;

// The signed-in page pushed over the login screen. For now it names the user and offers the sign-out, which the
// app's session flow carries out (and which closes this page).
class DesktopWorkspaceScreen : public QWidget
{
    Q_OBJECT
public:
    using SignOut = std::function<QCoro::Task<>()>;

    DesktopWorkspaceScreen(BackendUser user, SignOut signOut, QWidget *parent = nullptr);

    [[nodiscard]] const BackendUser &user() const { return m_user; }
    [[nodiscard]] QLabel *nameLabel() const { return m_name; }
    [[nodiscard]] QLabel *emailLabel() const { return m_email; }
    [[nodiscard]] DesktopPrimaryButton *signOutButton() const { return m_signOut; }

    /// Runs the sign-out given at construction once: the button is withheld from then on, and a second call does
    /// nothing. Never throws.
    QCoro::Task<> signOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BackendUser m_user;
    QLabel *m_name;
    QLabel *m_email;
    DesktopPrimaryButton *m_signOut;
    QWidget *m_card;
    SignOut m_signOutAction;
    bool m_signingOut = false;
    async::TaskSet m_tasks;
};
