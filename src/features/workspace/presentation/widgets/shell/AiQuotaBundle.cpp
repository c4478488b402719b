#include "features/workspace/presentation/widgets/shell/AiQuotaBundle.h"

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/shell/FreeBenefitEndedNotice.h"
#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "features/workspace/presentation/widgets/shell/UsageDetailText.h"
#include "features/workspace/presentation/widgets/shell/UsageMetric.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"
#include "theme/SidebarStyle.h"

#include <QVBoxLayout>

namespace sb = theme::sidebar;

AiQuotaBundle::AiQuotaBundle(QWidget *parent)
    : QWidget(parent),
      m_time(new UsageMetric),
      m_notes(new UsageMetric),
      m_line(new UsageDetailText),
      m_notice(new FreeBenefitEndedNotice(this)),
      m_metrics(new QWidget(this))
{
    auto *metrics = new QVBoxLayout(m_metrics);
    metrics->setContentsMargins(0, 0, 0, 0);
    metrics->setSpacing(sb::MetricGap);
    metrics->addWidget(m_time);
    metrics->addWidget(m_notes);
    metrics->addWidget(m_line);
    m_line->setTappable(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_metrics);
    column->addWidget(m_notice);
    m_notice->hide();

    connect(m_line, &UsageDetailText::tapped, this, &AiQuotaBundle::billingChosen);
    connect(m_notice, &FreeBenefitEndedNotice::continueChosen, this, &AiQuotaBundle::billingChosen);
}

void AiQuotaBundle::setValues(const DesktopAiUsageStatus &usage,
                              const std::optional<DesktopMembershipBillingStatus> &billing)
{
    const bool paid = WorkspaceFormat::isPaid(usage, billing);
    m_showsNotice = !paid && !usage.freeBenefitActive();
    m_metrics->setVisible(!m_showsNotice);
    m_notice->setVisible(m_showsNotice);
    if (m_showsNotice)
        return;

    // Paid through the billing status alone, the usage still holds the free ratios: the bars follow them.
    const auto percentOf = [](double ratio) { return shell_texts::percent(WorkspaceFormat::wholePercent(ratio)); };
    m_time->setValues(shell_texts::aiTime(), paid ? QString() : percentOf(usage.remainingRatio()),
                      paid ? shell_texts::unlimitedTime()
                           : shell_texts::minutesOf(usage.freeRemainingMinutes(), usage.freeTotalMinutes()),
                      usage.remainingRatio(), theme::Color::Teal);
    m_notes->setValues(shell_texts::aiNotesMetric(), paid ? QString() : shell_texts::times(usage.freeNoteRemainingCount()),
                       paid ? shell_texts::unlimitedNotes()
                            : shell_texts::timesOf(usage.freeNoteRemainingCount(), usage.freeNoteTotalCount()),
                       usage.noteRemainingRatio(), theme::Color::Teal);
    const QString line = paid ? WorkspaceFormat::membershipPlanLabel(usage, billing) + shell_texts::separator() +
                                    WorkspaceFormat::membershipUntilText(usage, billing) + shell_texts::separator() +
                                    shell_texts::manageMembership()
                              : shell_texts::trialLine();
    m_line->setText(line, true);
}
