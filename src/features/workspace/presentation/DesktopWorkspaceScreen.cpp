#include "features/workspace/presentation/DesktopWorkspaceScreen.h"

#include "features/workspace/presentation/WorkspaceTexts.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/Card.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/ThemedLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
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

DesktopWorkspaceScreen::DesktopWorkspaceScreen(BackendUser user, SignOut signOutAction, QWidget *parent)
    : QWidget(parent), m_user(std::move(user)), m_signOutAction(std::move(signOutAction))
{
    m_card = new Card(theme::style::Card, this);
    m_card->setFixedWidth(theme::workspace::CardWidth);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(theme::space::Xxl, theme::space::Xxl, theme::space::Xxl, theme::space::Xxl);
    column->setSpacing(theme::space::S);
    m_name = textLabel(DesktopAccountProfile::fromUser(m_user).displayName(), theme::text::TitleMedium, m_card);
    m_email = textLabel(m_user.email, theme::text::BodyMedium, m_card);
    m_signOut = new DesktopPrimaryButton(workspace_texts::signOut(), [this]() { m_tasks.start(signOut()); }, m_card);
    column->addWidget(m_name);
    column->addWidget(m_email);
    column->addSpacing(theme::space::L);
    column->addWidget(m_signOut);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_card, 0, 0, Qt::AlignCenter);

}

QCoro::Task<> DesktopWorkspaceScreen::signOut()
{
    if (m_signingOut || !m_signOutAction)
        co_return;
    m_signingOut = true;
    m_signOut->setAction({});
    const SignOut action = m_signOutAction;
    co_await action();
}

void DesktopWorkspaceScreen::paintEvent(QPaintEvent *)
{
    // page background; the card paints itself
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::Color::PageBg));
}
