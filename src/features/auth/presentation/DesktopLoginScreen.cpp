#include "features/auth/presentation/DesktopLoginScreen.h"

#include "core/Clock.h"
#include "core/Utf8.h"
#include "core/async/WithinLimit.h"
#include "features/auth/presentation/AuthTexts.h"
#include "features/auth/presentation/DesktopPasswordResetDialog.h"
#include "features/auth/presentation/DesktopSignupDialog.h"
#include "features/auth/presentation/LoginPanel.h"
#include "features/auth/presentation/LoginTextAction.h"
#include "features/auth/presentation/PreviewPanel.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/UserMessage.h"
#include "theme/LoginStyle.h"
#include "widgets/Card.h"
#include "widgets/DesignCanvas.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using namespace auth_texts::login_words;

// How the backend's auth messages read for the user: the first row whose needle the lower-cased message holds.
struct Wording
{
    const char *needles[2];  // the second may be null
    const char *text;
};
const Wording kAuthErrorWording[] = {
    {{"invalid login credentials", "invalid credentials"}, "이메일 또는 비밀번호가 올바르지 않습니다."},
    {{"email not confirmed", nullptr}, "이메일 인증이 완료되지 않았습니다. 메일함을 확인해주세요."},
    {{"user already registered", "already registered"}, "이미 가입된 이메일입니다."},
    {{"rate limit", "too many"}, "요청이 너무 많습니다. 잠시 후 다시 시도해주세요."},
    {{"network", "failed host"}, "네트워크 연결을 확인해주세요."},
};

QString localizeAuthError(const QString &message)
{
    const QString lower = message.toLower();
    for (const Wording &row : kAuthErrorWording)
        for (const char *needle : row.needles)
            if (needle && lower.contains(QString::fromUtf8(needle)))
                return QString::fromUtf8(row.text);
    return message;
}

ErrorWording emailSignInWording()
{
    // The client's own 30 s request limit always comes before ours for a hung request: the same delay.
    return {.limitPassed = u(kEmailTooSlow),
            .requestTimedOut = u(kEmailTooSlow),
            .unreachable = u(kNoConnection),
            .otherwise = u(kNoConnection),
            .reword = &localizeAuthError};
}

// A host without a browser sign-in at all answers "not implemented": the sign-in window could not be opened, which
// is no failure of a sign-in that ran.
ErrorWording browserSignInWording()
{
    return {.limitPassed = u(kBrowserTooSlow),
            .hostFailed = u(kBrowserNotCompleted),
            .hostNotImplemented = u(kBrowserNotOpened),
            .otherwise = u(kBrowserNotOpened),
            .cancelIsSilent = true};
}

// --- The card ----------------------------------------------------------------------------------------------

// The white card on the design canvas: the form panel beside the preview pane.
class LoginBody : public Card
{
public:
    LoginBody(LoginPanel *form, QWidget *parent = nullptr) : Card(theme::style::Card, parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(form);
        row->addWidget(new PreviewPanel(this), 1);
    }
};

} // namespace

// --- Services ----------------------------------------------------------------------------------------------

DesktopLoginScreen::Services DesktopLoginScreen::Services::standard()
{
    Services s;
    s.restorePersistedSession = &DesktopAuthService::restorePersistedSession;
    s.recoveredSession = &DesktopAuthService::recoveredSession;
    s.attachOAuthCallbackHandler = &DesktopAuthService::attachOAuthCallbackHandler;
    s.signInWithEmail = &DesktopAuthService::signInWithEmail;
    s.signInWithGoogle = &DesktopAuthService::signInWithGoogle;
    s.signInWithApple = &DesktopAuthService::signInWithApple;
    s.abandonBrowserSignIn = &DesktopAuthService::abandonBrowserSignIn;
    s.registerThisDevice = []() { return DesktopSingleDeviceGuard::instance().registerThisDevice(); };
    return s;
}

// --- Screen ------------------------------------------------------------------------------------------------

namespace {
DesktopLoginScreen::Services standardThrough(DesktopLoginScreen::WorkspaceDoor workspace)
{
    DesktopLoginScreen::Services services = DesktopLoginScreen::Services::standard();
    services.workspace = std::move(workspace);
    return services;
}
} // namespace

DesktopLoginScreen::DesktopLoginScreen(WorkspaceDoor workspace, QWidget *parent)
    : DesktopLoginScreen(standardThrough(std::move(workspace)), parent)
{
    setSignupDialog(&showDesktopSignupDialog);
    setPasswordResetDialog(&showDesktopPasswordResetDialog);
}

DesktopLoginScreen::DesktopLoginScreen(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_form(new LoginPanel)
{
    m_canvas = new DesignCanvas(new LoginBody(m_form), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);
    refreshForm();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &DesktopLoginScreen::onApplicationStateChanged);
    // From the event loop: by then the screen stands in its navigator, so even an instant restore can open the
    // workspace over it.
    QMetaObject::invokeMethod(this, &DesktopLoginScreen::start, Qt::QueuedConnection);
}

DesktopLoginScreen::~DesktopLoginScreen() = default;

void DesktopLoginScreen::start()
{
    // Ready to type the address; a dialog opened meanwhile keeps the focus (and gives it back here when it closes).
    m_canvas->setFocus(Qt::OtherFocusReason);
    m_form->emailField()->setFocus(Qt::OtherFocusReason);
    m_tasks.start(attachOAuthCallbackHandler());
    m_tasks.start(attemptAutoLogin());
}

void DesktopLoginScreen::setSignupDialog(EmailDialog dialog)
{
    m_signupDialog = std::move(dialog);
    refreshForm();
}

void DesktopLoginScreen::setPasswordResetDialog(EmailDialog dialog)
{
    m_passwordResetDialog = std::move(dialog);
    refreshForm();
}

void DesktopLoginScreen::refreshForm()
{
    const bool idle = !m_busy;
    m_form->signInButton()->setLabel(u(idle ? kSignInLabel : kBusyLabel));
    m_form->signInButton()->setAction(idle ? DesktopButtonBase::Action([this]() { m_tasks.start(signInWithEmail()); })
                                           : DesktopButtonBase::Action());
    m_form->googleButton()->setAction(
        idle ? DesktopButtonBase::Action([this]() { m_tasks.start(startOAuthLogin(u(kGoogle), m_services.signInWithGoogle)); })
             : DesktopButtonBase::Action());
    m_form->appleButton()->setAction(
        idle ? DesktopButtonBase::Action([this]() { m_tasks.start(startOAuthLogin(u(kApple), m_services.signInWithApple)); })
             : DesktopButtonBase::Action());
    m_form->passwordField()->setSubmitAction(
        idle ? DesktopTextField::SubmitAction([this](const QString &) { m_tasks.start(signInWithEmail()); })
             : DesktopTextField::SubmitAction());
    m_form->signupLink()->setAction(idle && m_signupDialog ? LoginTextAction::Action([this]() { m_tasks.start(openSignup()); })
                                                           : LoginTextAction::Action());
    m_form->passwordResetLink()->setAction(idle && m_passwordResetDialog
                                               ? LoginTextAction::Action([this]() { m_tasks.start(openPasswordReset()); })
                                               : LoginTextAction::Action());
}

QWidget *DesktopLoginScreen::showMessage(const QString &message, const QString &title)
{
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        return nullptr;
    auto *card = new DialogCard(title, message);
    card->addButton(u(kOk), DialogCard::ButtonKind::Filled, true);
    // Nothing waits for it; it closes with its button, a click beside it, or this screen.
    host->open(card, this);
    return card;
}

void DesktopLoginScreen::showDeepLinkRefusal(const QString &message)
{
    // Any web page can open deep links in a loop, and each refused one stacked another dialog (a thousand froze
    // the window): while one refusal shows, further ones are dropped.
    OverlayHost *host = OverlayHost::of(this);
    if (m_deepLinkRefusal && host && host->isOpen(m_deepLinkRefusal))
        return;
    m_deepLinkRefusal = showMessage(message, u(kNeedsCheckTitle));
}

// --- Attempts ----------------------------------------------------------------------------------------------

int DesktopLoginScreen::beginAttempt(Kind kind)
{
    ++m_attempt;
    m_kind = kind;
    m_phase = Phase::Waiting;
    m_busy = true;
    refreshForm();
    return m_attempt;
}

void DesktopLoginScreen::endAttempt()
{
    m_busy = false;
    m_phase = Phase::Idle;
    refreshForm();
}

void DesktopLoginScreen::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Back from the browser (or anywhere) while a sign-in still waits for its answer: the user may have closed
    // the browser without finishing, and nothing would ever tell us.
    if (state != Qt::ApplicationActive || !m_busy || m_phase != Phase::Waiting)
        return;
    const int attempt = m_attempt;
    m_foregroundTimer = Clock::instance().startTimer(kForegroundGiveUp, false, this,
                                                     [this, attempt]() { giveUpWaitingAttempt(attempt); });
}

void DesktopLoginScreen::giveUpWaitingAttempt(int attempt)
{
    // A sign-in that already has its user is opening the workspace (device registration, itself limited in
    // time) and is left to finish.
    if (!m_busy || m_phase != Phase::Waiting || attempt != m_attempt)
        return;
    if (m_kind == Kind::Browser)
        m_services.abandonBrowserSignIn();
    ++m_attempt;
    endAttempt();
}

void DesktopLoginScreen::supersedeManualAttempt()
{
    if (!m_busy)
        return;
    if (m_phase == Phase::Waiting && m_kind == Kind::Browser)
        m_services.abandonBrowserSignIn();
    ++m_attempt;
    endAttempt();
}

// --- Sign-ins ----------------------------------------------------------------------------------------------

QCoro::Task<> DesktopLoginScreen::attemptAutoLogin()
{
    QPointer<DesktopLoginScreen> self = this;
    std::optional<BackendUser> user;
    try {
        const std::optional<BackendUser> restored = co_await m_services.restorePersistedSession();
        user = restored;
    } catch (...) {
        co_return;  // silent: the form stays as it is
    }
    if (!self)
        co_return;
    if (!user && self->m_services.recoveredSession) {
        // Started offline with a session that had to be renewed: the client keeps trying, and once it has, the
        // restore has succeeded after all and opens the workspace as it would have at once.
        QCoro::Task<std::optional<BackendUser>> later = self->m_services.recoveredSession();
        const std::optional<BackendUser> recovered = co_await std::move(later);
        if (!self)
            co_return;
        user = recovered;
    }
    if (!user)
        co_return;
    co_await self->openWorkspace(*user, false);
}

QCoro::Task<> DesktopLoginScreen::attachOAuthCallbackHandler()
{
    QPointer<DesktopLoginScreen> self = this;
    auto onError = [self](QString message) {
        if (self && !UserMessage::isCancel(message))
            self->showDeepLinkRefusal(message);
    };
    auto onUser = [self](BackendUser user) {
        if (self)
            self->m_tasks.start(self->openWorkspace(std::move(user), false));
    };
    try {
        co_await m_services.attachOAuthCallbackHandler(onError, onUser);
    } catch (...) {
        // The host could not hand over its queued links; later pushes still arrive.
    }
}

QCoro::Task<> DesktopLoginScreen::signInWithEmail()
{
    if (m_busy)
        co_return;
    const QString email = m_form->emailField()->text().trimmed();
    const QString password = m_form->passwordField()->text();
    if (email.isEmpty() || password.isEmpty()) {
        showMessage(u(kFillBoth), u(kCheckInputTitle));
        co_return;
    }
    QPointer<DesktopLoginScreen> self = this;
    const int attempt = beginAttempt(Kind::Email);

    std::optional<BackendUser> user;
    QString message;
    QString title = u(kFailedTitle);
    try {
        const std::optional<AuthResponse> answer =
            co_await async::withinLimit(m_services.signInWithEmail(email, password), kEmailSignInLimit);
        if (!answer)
            message = *UserMessage::sentence(UserMessage::limitPassed(), emailSignInWording());
        else if (!answer->user) {
            message = u(kNoUser);
            title = u(kNeedsCheckTitle);
        } else
            user = answer->user;
    } catch (...) {
        // Every failure is worded for the user; none is silent.
        message = *UserMessage::sentence(std::current_exception(), emailSignInWording());
    }
    if (!self || !self->isCurrent(attempt))
        co_return;  // abandoned or superseded: dropped without a trace

    if (user) {
        // Busy until the page is pushed, so a second click cannot open a second workspace.
        self->m_phase = Phase::Opening;
        co_await self->openWorkspace(*user, true);
    } else {
        self->showMessage(message, title);
    }
    if (self && self->isCurrent(attempt))
        self->endAttempt();
}

QCoro::Task<> DesktopLoginScreen::startOAuthLogin(QString provider, std::function<QCoro::Task<BackendUser>()> signIn)
{
    if (m_busy || !signIn)
        co_return;
    QPointer<DesktopLoginScreen> self = this;
    const int attempt = beginAttempt(Kind::Browser);

    std::optional<BackendUser> user;
    std::optional<QString> message;  // nothing: a silent cancel
    bool timedOut = false;
    try {
        const std::optional<BackendUser> answer = co_await async::withinLimit(signIn(), kBrowserSignInLimit);
        if (answer)
            user = answer;
        else {
            timedOut = true;
            message = UserMessage::sentence(UserMessage::limitPassed(), browserSignInWording());
        }
    } catch (...) {
        // Worded for the user, or kept silent when the user cancelled.
        message = UserMessage::sentence(std::current_exception(), browserSignInWording());
    }
    if (!self || !self->isCurrent(attempt))
        co_return;

    if (timedOut)
        self->m_services.abandonBrowserSignIn();  // a link the host hands over later signs nobody in
    if (user) {
        self->m_phase = Phase::Opening;
        co_await self->openWorkspace(*user, true);
    } else if (message) {
        self->showMessage(*message, provider + u(kProviderFailedSuffix));
    }
    if (self && self->isCurrent(attempt))
        self->endAttempt();
}

// --- Workspace ---------------------------------------------------------------------------------------------

bool DesktopLoginScreen::hasOpenWorkspace() const
{
    return m_services.workspace.isOpen && m_services.workspace.isOpen();
}

QCoro::Task<> DesktopLoginScreen::openWorkspace(BackendUser user, bool registerDevice)
{
    QPointer<DesktopLoginScreen> self = this;
    // One workspace at a time, whichever of the restore, a deep link and a manual sign-in succeeds first.
    if (hasOpenWorkspace())
        co_return;
    if (registerDevice) {
        try {
            (void)co_await async::withinLimit(m_services.registerThisDevice(), kDeviceRegistrationLimit);
        } catch (...) {
            // Registration failures stay inside the guard; a desktop that is not registered is simply not guarded.
        }
        if (!self || self->hasOpenWorkspace())
            co_return;
    }
    if (!self->m_services.workspace.open || !self->m_services.workspace.open(user))
        co_return;
    // A manual sign-in still running now has nothing left to do: its outcome is dropped and the form is idle
    // for when the workspace closes.
    self->supersedeManualAttempt();
    // The password has done its work: it is not kept under the workspace, nor found in the form after sign-out.
    self->m_form->passwordField()->setText(QString());
}

// --- Links -------------------------------------------------------------------------------------------------

QCoro::Task<> DesktopLoginScreen::openSignup()
{
    if (m_busy || !m_signupDialog)
        co_return;
    QPointer<DesktopLoginScreen> self = this;
    const EmailDialog dialog = m_signupDialog;
    const std::optional<QString> email = co_await dialog(this, m_form->emailField()->text().trimmed());
    if (!self || !email)
        co_return;
    self->m_form->emailField()->setText(*email);
}

QCoro::Task<> DesktopLoginScreen::openPasswordReset()
{
    if (m_busy || !m_passwordResetDialog)
        co_return;
    QPointer<DesktopLoginScreen> self = this;
    const EmailDialog dialog = m_passwordResetDialog;
    const std::optional<QString> email = co_await dialog(this, m_form->emailField()->text().trimmed());
    if (!self || !email)
        co_return;
    self->m_form->emailField()->setText(*email);
    self->showMessage(u(kSignInWithNewPassword), u(kPasswordChangedTitle));
}
