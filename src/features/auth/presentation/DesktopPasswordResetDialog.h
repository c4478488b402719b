#pragma once

#include "widgets/FormDialogFrame.h"

#include <QCoroTask>

#include <optional>

class DesktopButton;
class DesktopTextField;
class QLineEdit;

// Setting a new password with a six-digit code sent by e-mail, in three steps: the address, the code in six
// boxes, the new password. It never signs anybody in.
class DesktopPasswordResetDialog : public FormDialogFrame
{
    Q_OBJECT
public:
    static constexpr int kCodeLength = 6;

    /// initialEmail is used only when it is an address once trimmed.
    explicit DesktopPasswordResetDialog(const QString &initialEmail, QWidget *parent = nullptr);
    ~DesktopPasswordResetDialog() override;

    /// One "@" between runs of characters that are neither blanks nor "@", with a dot inside the part after it.
    [[nodiscard]] static bool isBlankFreeEmail(const QString &trimmed);
    /// Eight or more UTF-16 units with a digit and one of !@#$%^&*(),.?":{}|<>; no letter is needed.
    [[nodiscard]] static bool isValidPassword(const QString &password);

    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isResending() const { return m_resending; }
    /// The e-mail field's text, trimmed.
    [[nodiscard]] QString email() const;
    /// The digits of the six boxes in order.
    [[nodiscard]] QString code() const;

    [[nodiscard]] DesktopTextField *emailField() const { return m_emailField; }
    [[nodiscard]] QLineEdit *codeBox(int index) const { return m_boxes[index]; }
    [[nodiscard]] DesktopTextField *newPasswordField() const { return m_newPasswordField; }
    [[nodiscard]] DesktopTextField *confirmField() const { return m_confirmField; }
    [[nodiscard]] QLabel *stepLabel() const { return m_stepLabel; }
    [[nodiscard]] QLabel *codeDescription() const { return m_codeDesc; }
    [[nodiscard]] DesktopButton *resendButton() const { return m_resend; }
    /// Whether the rule row at index (length, digit, special character) shows its rule as met.
    [[nodiscard]] bool isRuleMet(int index) const;

private:
    void onCodeChanged(int index, const QString &text);
    void onCodeBackspace(int index);
    void sendCode();
    void verifyCode();
    void submitNewPassword();
    void back();
    QCoro::Task<> runSendCode(QString address);
    QCoro::Task<> runVerify(QString address, QString code);
    QCoro::Task<> runResend(QString address);
    QCoro::Task<> runReset(QString address, QString code, QString password);
    void setBoxText(int index, const QString &text);
    void refresh();

    int m_step = 1;
    bool m_loading = false;
    bool m_resending = false;

    QWidget *m_pages[3] = {};
    QLabel *m_stepLabel = nullptr;
    DesktopTextField *m_emailField = nullptr;
    QLineEdit *m_boxes[kCodeLength] = {};
    QLabel *m_codeDesc = nullptr;
    DesktopTextField *m_newPasswordField = nullptr;
    DesktopTextField *m_confirmField = nullptr;
    QWidget *m_rules[3] = {};
    DesktopButton *m_resend = nullptr;
};

/// Opens the password-reset dialog over opener's window and waits for it: the trimmed address after the password
/// was changed, nothing when the dialog was closed before.
[[nodiscard]] QCoro::Task<std::optional<QString>> showDesktopPasswordResetDialog(QWidget *opener, QString initialEmail);
