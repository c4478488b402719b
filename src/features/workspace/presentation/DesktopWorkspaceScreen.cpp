#include "features/workspace/presentation/DesktopWorkspaceScreen.h"

#include "app/AppNavigator.h"
#include "core/async/FinishedTask.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "features/workspace/presentation/WorkspaceTexts.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/Card.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/ThemedLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, const theme::TextStyle &style, QWidget *parent)
{
    auto *label = new ThemedLabel(text, style, parent);  // the name and address come from the backend
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

DesktopWorkspaceScreen::DesktopWorkspaceScreen(BackendUser user, QWidget *parent)
    : QWidget(parent), m_user(std::move(user))
{
    m_card = new Card(theme::style::Card, this);
    m_card->setFixedWidth(theme::workspace::CardWidth);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(theme::space::Xxl, theme::space::Xxl, theme::space::Xxl, theme::space::Xxl);
    column->setSpacing(theme::space::S);
    m_name = textLabel(DesktopAccountProfile::fromUser(m_user).displayName(), theme::text::TitleMedium, m_card);
    m_email = textLabel(m_user.email, theme::text::BodyMedium, m_card);
    m_signOut = new DesktopPrimaryButton(workspace_texts::signOut(), [this]() { (void)signOut(); }, m_card);
    column->addWidget(m_name);
    column->addWidget(m_email);
    column->addSpacing(theme::space::L);
    column->addWidget(m_signOut);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_card, 0, 0, Qt::AlignCenter);

    DesktopAuthService::setWorkspaceOpen(true);
    QPointer<DesktopWorkspaceScreen> self = this;
    DesktopSingleDeviceGuard::instance().startWatchdog([self]() -> QCoro::Task<> {
        if (self)
            return self->signOut();
        return async::finishedTask();
    });
}

DesktopWorkspaceScreen::~DesktopWorkspaceScreen()
{
    // A page closed without signing out (the app shutting down) still leaves the guard and the deep-link rule
    // as a closed workspace must.
    if (m_open) {
        DesktopSingleDeviceGuard::instance().stop();
        DesktopAuthService::setWorkspaceOpen(false);
    }
}

QCoro::Task<> DesktopWorkspaceScreen::signOut()
{
    if (m_signingOut || !m_open)
        co_return;
    QPointer<DesktopWorkspaceScreen> self = this;
    m_signingOut = true;
    m_signOut->setAction({});
    // First, so no activity check runs (and kicks) while the session is being cleared.
    DesktopSingleDeviceGuard::instance().stop();
    try {
        co_await DesktopAuthService::signOut();
    } catch (...) {
        // The saved and the in-memory session are already gone; only the backend's end of it failed.
    }
    if (!self)
        co_return;
    self->m_open = false;
    DesktopAuthService::setWorkspaceOpen(false);
    if (AppNavigator *navigator = AppNavigator::of(self))
        navigator->remove(self);
}

void DesktopWorkspaceScreen::paintEvent(QPaintEvent *)
{
    // page background; the card paints itself
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::Color::PageBg));
}
