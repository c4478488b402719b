/*
 * Stacks the AI allowance, a hairline, the storage metric and the deletion warning in one column,
 * and turns domain values into what they show. setValues() is the single way in: it passes usage
 * and billing to the bundle, formats the quota for the metric and decides whether the warning is
 * seen. The bundle's billingChosen() is passed on as the card's own signal.
 */
#include "features/workspace/presentation/widgets/shell/MembershipStorageCard.h"

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/shell/AiQuotaBundle.h"
#include "features/workspace/presentation/widgets/shell/DataDeletionBadge.h"
#include "features/workspace/presentation/widgets/shell/Hairline.h"
#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "features/workspace/presentation/widgets/shell/UsageMetric.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"
#include "theme/SidebarStyle.h"

#include <QVBoxLayout>

namespace {

namespace sb = theme::sidebar;

// 100 MiB in bytes, 104857600, which stands as the total while no quota is known.
constexpr qint64 kDefaultQuotaBytes = 100LL * 1024 * 1024;

} // namespace

MembershipStorageCard::MembershipStorageCard(QWidget *parent)
    : QWidget(parent), m_bundle(new AiQuotaBundle(this)), m_storage(new UsageMetric(this)), m_deletion(new DataDeletionBadge(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sb::CardGap);
    column->addWidget(m_bundle);
    column->addWidget(new Hairline(Qt::Horizontal, theme::Color::SidebarHairline, this));
    column->addWidget(m_storage);
    column->addWidget(m_deletion);
    // Hidden until a billing status gives a number of days; a hidden widget takes no room in the
    // column.
    m_deletion->hide();
    connect(m_bundle, &AiQuotaBundle::billingChosen, this, &MembershipStorageCard::billingChosen);
    setValues(std::nullopt, std::nullopt, std::nullopt);
}

void MembershipStorageCard::setValues(const std::optional<DesktopCloudStorageQuota> &quota,
                                      const std::optional<DesktopAiUsageStatus> &usage,
                                      const std::optional<DesktopMembershipBillingStatus> &billing)
{
    m_bundle->setValues(usage.value_or(DesktopAiUsageStatus::fallback()), billing);

    // Without a quota the line reads "0MB / 100MB" with an empty bar and 0%.
    const qint64 used = quota ? quota->usedBytes() : 0;
    const qint64 total = quota ? quota->quotaBytes() : kDefaultQuotaBytes;
    const double ratio = quota ? quota->progress() : 0;
    m_storage->setValues(shell_texts::storage(), shell_texts::percent(WorkspaceFormat::wholePercent(ratio)),
                         WorkspaceFormat::formatBytes(used) + QStringLiteral(" / ") + WorkspaceFormat::formatBytes(total),
                         ratio, theme::Color::Teal);

    const std::optional<qint64> days = billing ? billing->dataDeletionDaysLeft() : std::nullopt;
    // The badge gets its number before it is shown, and keeps the old one while hidden.
    if (days)
        m_deletion->setDaysLeft(*days);
    m_deletion->setVisible(days.has_value());
}
