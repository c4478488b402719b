#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class RevealBox;

// The app's single-line text field: a rounded 56 px box with a hint, and for passwords a hidden-text mode with an
// eye button and a warning line that stands under the field while Hangul is being typed (the Korean input mode is
// on, so the password would not be the one the user means).
class DesktopTextField : public QWidget
{
    Q_OBJECT
public:
    enum class KeyboardKind { Text, Email };
    /// What Enter does besides the submit action: Next moves the focus on to the following field.
    enum class InputAction { None, Next, Done };
    using SubmitAction = std::function<void(const QString &text)>;

    DesktopTextField(const QString &hint, bool password, KeyboardKind keyboard = KeyboardKind::Text,
                     InputAction inputAction = InputAction::None, SubmitAction submit = {}, QWidget *parent = nullptr);
    ~DesktopTextField() override;

    /// The editor itself: callers read and set its text through it.
    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    [[nodiscard]] QString text() const;
    /// Text set from code never changes the Hangul warning; only the user's typing does.
    void setText(const QString &text);

    /// Runs on Enter with the text; an empty action makes Enter do nothing (a busy caller takes it away).
    void setSubmitAction(SubmitAction submit);

    [[nodiscard]] bool isPassword() const { return m_password; }
    /// Whether a password is shown in clear; always false for other fields.
    [[nodiscard]] bool isTextShown() const { return m_shown; }
    [[nodiscard]] bool hasHangulWarning() const { return m_hangul; }
    /// Which eye the button shows: by default the crossed eye while the password is shown (pressing it hides the
    /// text); the sign-up and reset forms show the crossed eye while the text is hidden (it says what is now).
    void setEyeCrossedWhileHidden(bool crossedWhileHidden);
    [[nodiscard]] bool isEyeCrossed() const;
    /// The eye button of a password field; null for other fields.
    [[nodiscard]] QAbstractButton *visibilityToggle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyInputHints();
    void toggleShown();
    void applyEchoFont();
    void submit();
    void focusFollowingField();
    void updateHangul(const QString &typed);

    bool m_password;
    KeyboardKind m_keyboard;
    InputAction m_inputAction;
    SubmitAction m_submit;
    bool m_shown = false;
    bool m_hangul = false;
    QString m_preedit;   // what an input method is composing, not yet part of the text
    QWidget *m_box = nullptr;
    QLineEdit *m_edit = nullptr;
    QAbstractButton *m_toggle = nullptr;
    RevealBox *m_warning = nullptr;
};
