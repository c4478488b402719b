#include "features/workspace/presentation/widgets/shell/FreeBenefitEndedNotice.h"

#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "theme/SidebarStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/Icons.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace sb = theme::sidebar;

FreeBenefitEndedNotice::FreeBenefitEndedNotice(QWidget *parent) : QWidget(parent)
{
    m_button = new DesktopButton(theme::style::NoticeButton, shell_texts::continueWithMembership(),
                                 [this]() { emit continueChosen(); }, this);
    auto *title = new ThemedLabel(shell_texts::benefitEndedTitle(), theme::text::NoticeTitle, this);
    title->setWordWrap(true);
    auto *body = new ThemedLabel(shell_texts::benefitEndedBody(), theme::text::NoticeBody, this);
    body->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sb::NoticePadding, sb::NoticePadding, sb::NoticePadding, sb::NoticePadding);
    column->setSpacing(theme::space::S);
    auto *head = new QHBoxLayout;
    head->setSpacing(theme::space::S);
    head->addSpacing(sb::NoticeIcon);   // the lock is painted here
    head->addWidget(title, 1);
    column->addLayout(head);
    column->addWidget(body);
    column->addSpacing(theme::space::Xs);
    column->addWidget(m_button);
}

void FreeBenefitEndedNotice::paintEvent(QPaintEvent *)
{
    // NoticeBg box, NoticeRadius corners; NoticeIcon lock in Teal at the title's left
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::NoticeBg));
    p.drawRoundedRect(QRectF(rect()), sb::NoticeRadius, sb::NoticeRadius);
    const QRectF lock(sb::NoticePadding, sb::NoticePadding + (theme::text::NoticeTitle.lineHeightPx() - sb::NoticeIcon) / 2.0,
                      sb::NoticeIcon, sb::NoticeIcon);
    Icons::paint(p, Icons::Icon::Lock, lock, theme::color(theme::Color::Teal));
}
