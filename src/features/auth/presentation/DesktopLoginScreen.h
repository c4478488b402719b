#pragma once

#include "services/backend/AuthResponse.h"
#include "core/async/TaskSet.h"
#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class DesignCanvas;
class LoginPanel;

// What a signed-out user sees: the login card on the design canvas, with the e-mail form, the Google and Apple
// sign-ins, the links to sign-up and password reset and the workspace preview.
//
// As soon as it opens it restores the saved session and takes the sign-in deep links the host hands over; a
// restore that met an unreachable backend completes when the client has renewed the session later. These
// and the manual sign-ins run independently, and whichever succeeds first asks the app (through its workspace
// door) to open the workspace over this screen, which stays alive underneath. Only one workspace is ever open: a
// success that finds one open is dropped, and opening one ends the manual sign-in that may still be running.
//
// Manual sign-ins are numbered. Each keeps the number it started with and applies its outcome only while the
// screen is open and that number is still the current one; returning to the app while one waits for its answer
// gives it up after a moment, so the form is usable again and its late outcome is dropped without a trace.
class DesktopLoginScreen : public QWidget
{
    Q_OBJECT
public:
    /// How the screen reaches the workspace; the app's session flow answers it. Unset: no workspace opens.
    struct WorkspaceDoor
    {
        std::function<bool()> isOpen;
        /// Opens the workspace for the user; false when one was open already.
        std::function<bool(BackendUser)> open;
    };

    // The operations the screen relies on; standard() takes them from DesktopAuthService and the single-device
    // guard (and leaves the workspace door to the app), tests put their own in.
    struct Services
    {
        WorkspaceDoor workspace;
        std::function<QCoro::Task<std::optional<BackendUser>>()> restorePersistedSession;
        /// After a restore that gave nothing: the user once the saved session it had to leave unrenewed (the
        /// backend unreachable) becomes usable, else nothing. Unset: a restore that gives nothing ends there.
        std::function<QCoro::Task<std::optional<BackendUser>>()> recoveredSession;
        std::function<QCoro::Task<>(std::function<void(QString)> onError, std::function<void(BackendUser)> onUser)>
            attachOAuthCallbackHandler;
        std::function<QCoro::Task<AuthResponse>(QString email, QString password)> signInWithEmail;
        std::function<QCoro::Task<BackendUser>()> signInWithGoogle;
        std::function<QCoro::Task<BackendUser>()> signInWithApple;
        std::function<void()> abandonBrowserSignIn;
        std::function<QCoro::Task<>()> registerThisDevice;

        [[nodiscard]] static Services standard();
    };

    /// A dialog opened by one of the two links, given this screen and the trimmed e-mail text; it answers an
    /// e-mail address for the form, or nothing.
    using EmailDialog = std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString email)>;

    static constexpr std::chrono::milliseconds kEmailSignInLimit{35'000};
    static constexpr std::chrono::milliseconds kBrowserSignInLimit{300'000};
    /// How long after the app is back in the foreground a sign-in still waiting for its answer is given up.
    static constexpr std::chrono::milliseconds kForegroundGiveUp{1'200};
    static constexpr std::chrono::milliseconds kDeviceRegistrationLimit{10'000};

    /// The app's screen: the standard services through this door, the links opening the sign-up and
    /// password-reset dialogs.
    explicit DesktopLoginScreen(WorkspaceDoor workspace, QWidget *parent = nullptr);
    /// With other services and, until set, both links disabled.
    explicit DesktopLoginScreen(Services services, QWidget *parent = nullptr);
    ~DesktopLoginScreen() override;

    /// "계정 만들기" opens this dialog; until one is set the link stays disabled.
    void setSignupDialog(EmailDialog dialog);
    /// "비밀번호 찾기" opens this dialog; until one is set the link stays disabled.
    void setPasswordResetDialog(EmailDialog dialog);

    /// A manual sign-in runs (until its workspace is open): the form's actions are withheld.
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] int attempt() const { return m_attempt; }
    [[nodiscard]] LoginPanel *form() const { return m_form; }
    [[nodiscard]] DesignCanvas *canvas() const { return m_canvas; }

private:
    enum class Kind { Email, Browser };
    enum class Phase { Idle, Waiting, Opening };  // Waiting: for the sign-in's answer; Opening: the workspace

    void start();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void giveUpWaitingAttempt(int attempt);
    int beginAttempt(Kind kind);
    void endAttempt();
    void supersedeManualAttempt();
    void refreshForm();
    [[nodiscard]] bool isCurrent(int attempt) const { return attempt == m_attempt; }
    [[nodiscard]] bool hasOpenWorkspace() const;
    // The dialog shown, or null when there is no overlay host to show it on.
    QWidget *showMessage(const QString &message, const QString &title);
    void showDeepLinkRefusal(const QString &message);

    QCoro::Task<> attemptAutoLogin();
    QCoro::Task<> attachOAuthCallbackHandler();
    QCoro::Task<> signInWithEmail();
    QCoro::Task<> startOAuthLogin(QString provider, std::function<QCoro::Task<BackendUser>()> signIn);
    QCoro::Task<> openWorkspace(BackendUser user, bool registerDevice);
    QCoro::Task<> openSignup();
    QCoro::Task<> openPasswordReset();

    Services m_services;
    EmailDialog m_signupDialog;
    EmailDialog m_passwordResetDialog;
    LoginPanel *m_form;
    DesignCanvas *m_canvas;
    bool m_busy = false;
    int m_attempt = 0;
    Kind m_kind = Kind::Email;
    Phase m_phase = Phase::Idle;
    std::unique_ptr<ClockTimer> m_foregroundTimer;
    QPointer<QWidget> m_deepLinkRefusal;  // the deep-link refusal shown now; further ones wait for it to close
    async::TaskSet m_tasks;  // the sign-ins, dialogs and messages this screen started
};
