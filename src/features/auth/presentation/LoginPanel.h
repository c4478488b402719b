#pragma once

#include <QWidget>

class BrandMark;
class DesktopOutlineButton;
class DesktopPrimaryButton;
class DesktopTextField;
class LoginTextAction;
class QLabel;

// The form half of the login card: brand, heading, lead text, the e-mail and password fields, the sign-in
// button, the Google and Apple buttons and the two links. It only shows them; the login screen gives every
// control its action and takes the actions away while a sign-in runs.
class LoginPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPanel(QWidget *parent = nullptr);

    [[nodiscard]] BrandMark *brandMark() const { return m_brand; }
    [[nodiscard]] QLabel *heading() const { return m_heading; }
    [[nodiscard]] QWidget *lead() const { return m_lead; }
    [[nodiscard]] DesktopTextField *emailField() const { return m_email; }
    [[nodiscard]] DesktopTextField *passwordField() const { return m_password; }
    [[nodiscard]] DesktopPrimaryButton *signInButton() const { return m_signIn; }
    [[nodiscard]] DesktopOutlineButton *googleButton() const { return m_google; }
    [[nodiscard]] DesktopOutlineButton *appleButton() const { return m_apple; }
    [[nodiscard]] LoginTextAction *passwordResetLink() const { return m_reset; }
    [[nodiscard]] LoginTextAction *signupLink() const { return m_signup; }

private:
    BrandMark *m_brand;
    QLabel *m_heading;
    QWidget *m_lead;
    DesktopTextField *m_email;
    DesktopTextField *m_password;
    DesktopPrimaryButton *m_signIn;
    DesktopOutlineButton *m_google;
    DesktopOutlineButton *m_apple;
    LoginTextAction *m_reset;
    LoginTextAction *m_signup;
};
