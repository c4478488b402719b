#include "features/workspace/presentation/widgets/billing/CurrentMembershipPanel.h"

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/billing/BillingFigures.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "theme/BillingStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CurrentMembershipPanel::CurrentMembershipPanel(QWidget *parent)
    : QWidget(parent), m_plan(new ThemedLabel(QString(), theme::text::BillingHeadline, this)),
      m_period(new ThemedLabel(QString(), theme::text::BillingBody, this)),
      m_refund(new ThemedLabel(QString(), theme::text::BillingNote, this)),
      m_action(new DesktopButton(theme::style::DangerBillingButton, QString(), {}, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(theme::space::L);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(theme::space::Xs);
    lines->addWidget(new ThemedLabel(billing_texts::currentCaption(), theme::text::BillingCaption, this));
    lines->addWidget(m_plan);
    lines->addWidget(m_period);
    lines->addWidget(m_refund);
    for (QLabel *label : {m_plan, m_period, m_refund})
        label->setWordWrap(true);
    row->addLayout(lines, 1);
    row->addWidget(m_action, 0, Qt::AlignVCenter);
}

void CurrentMembershipPanel::setValues(const DesktopAiUsageStatus &usage, const DesktopMembershipBillingStatus &billing,
                                       const QString &actionLabel, std::function<void()> action)
{
    m_plan->setText(planLineFor(usage, billing));
    m_period->setText(periodLineFor(billing.currentPeriodEndsAt() ? billing.currentPeriodEndsAt()
                                                                   : usage.membershipEndsAt()));
    m_refund->setText(billing.canRefund() ? billing_texts::refundable() : billing_texts::cancelOnly());
    m_action->setLabel(actionLabel);
    m_action->setAction(std::move(action));
    m_action->setVisible(!actionLabel.isEmpty());
}

QString CurrentMembershipPanel::planLine() const
{
    return m_plan->text();
}

QString CurrentMembershipPanel::periodLine() const
{
    return m_period->text();
}

QString CurrentMembershipPanel::refundLine() const
{
    return m_refund->text();
}

QString CurrentMembershipPanel::planLineFor(const DesktopAiUsageStatus &usage,
                                            const DesktopMembershipBillingStatus &billing)
{
    QString label = usage.planLabel();
    // Only the billing status may know of the membership yet; then its plan names it.
    if (label == billing_texts::trialLabel())
        label = billing.isAnnual() ? billing_texts::annual() : billing_texts::monthly();
    return label + billing_texts::inUse();
}

QString CurrentMembershipPanel::periodLineFor(const std::optional<QDateTime> &end)
{
    const std::optional<QString> until = BillingFigures::formatUntilDate(end);
    return until ? *until + billing_texts::usableUntil() : billing_texts::periodUnknown();
}
