#pragma once

#include "widgets/FormDialogFrame.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class ClockTimer;
class DesktopButton;
class DesktopTextField;
class FieldGroup;

// Creating an e-mail account from the login screen, in two steps: the form (address with a live registration
// check, password twice, the agreements) and the note that the confirmation e-mail was sent, which can be sent
// again. It never signs anybody in: the account is usable once the link in that e-mail was followed.
class DesktopSignupDialog : public FormDialogFrame
{
    Q_OBJECT
public:
    enum class Agreement { Terms, Privacy, Marketing };
    enum class EmailStatus { Unknown, Available, Taken };

    /// initialEmail is used only when it is a well-formed address once trimmed.
    explicit DesktopSignupDialog(const QString &initialEmail, QWidget *parent = nullptr);
    ~DesktopSignupDialog() override;

    /// The whole text is a plain ASCII address whose domain ends in a dot and two or more letters.
    [[nodiscard]] static bool isAsciiEmailWithLetterTld(const QString &trimmed);
    /// Eight or more UTF-16 units with an ASCII letter, a digit and one of !@#$%^&*(),.?":{}|<>.
    [[nodiscard]] static bool isValidPassword(const QString &password);

    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isResending() const { return m_resending; }
    [[nodiscard]] bool isCheckingEmail() const { return m_checkingEmail; }
    [[nodiscard]] EmailStatus emailStatus() const { return m_emailStatus; }
    /// Both required agreements ticked and no sign-up running.
    [[nodiscard]] bool canSubmit() const;
    /// The address as it is used: the e-mail field's text, trimmed.
    [[nodiscard]] QString email() const;

    [[nodiscard]] DesktopTextField *emailField() const { return m_emailField; }
    [[nodiscard]] DesktopTextField *passwordField() const { return m_passwordField; }
    [[nodiscard]] DesktopTextField *confirmField() const { return m_confirmField; }
    [[nodiscard]] QLabel *emailLine() const;
    [[nodiscard]] QLabel *passwordLine() const;
    [[nodiscard]] QAbstractButton *agreementRow(Agreement which) const;
    /// The "보기" link of a required row; null for the marketing row.
    [[nodiscard]] QAbstractButton *agreementLink(Agreement which) const;
    [[nodiscard]] QLabel *sentDescription() const { return m_sentDesc; }
    [[nodiscard]] DesktopButton *resendButton() const { return m_resend; }

protected:
    void dialogClosed() override;

private:
    void onEmailChanged(const QString &text);
    void checkEmail(QString address);
    void onPasswordChanged();
    void submit();
    QCoro::Task<> signUp(QString address, QString password, bool marketing);
    QCoro::Task<> resend();
    QCoro::Task<> runEmailCheck(QString address);
    void showLegal(const QString &title, const QString &text);
    void refresh();

    int m_step = 1;
    bool m_loading = false;
    bool m_resending = false;
    bool m_checkingEmail = false;
    EmailStatus m_emailStatus = EmailStatus::Unknown;
    // Numbers the registration checks sent; only the newest one's answer is used.
    quint64 m_checkSequence = 0;
    std::unique_ptr<ClockTimer> m_emailDebounce;

    QWidget *m_formPage = nullptr;
    QWidget *m_sentPage = nullptr;
    DesktopTextField *m_emailField = nullptr;
    DesktopTextField *m_passwordField = nullptr;
    DesktopTextField *m_confirmField = nullptr;
    FieldGroup *m_emailGroup = nullptr;
    FieldGroup *m_passwordGroup = nullptr;
    QAbstractButton *m_rows[3] = {};
    QAbstractButton *m_links[3] = {};
    QLabel *m_sentDesc = nullptr;
    DesktopButton *m_resend = nullptr;
};

/// Opens the sign-up dialog over opener's window and waits for it: the trimmed address when the user goes on to
/// the login screen from the second step, nothing when the dialog was closed any other way.
[[nodiscard]] QCoro::Task<std::optional<QString>> showDesktopSignupDialog(QWidget *opener, QString initialEmail);
