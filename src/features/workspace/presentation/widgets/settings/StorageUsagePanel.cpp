/*
 * Shows used and total storage as text over a painted bar. setQuota() is the one place where text
 * and bar change, so they stay in step; the constructor calls it without a quota to start from the
 * defaults. The bar is no widget, so the layout's bottom margin keeps its room free.
 */
#include "features/workspace/presentation/widgets/settings/StorageUsagePanel.h"

#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"
#include "theme/SettingsStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace ss = theme::settings;

namespace {
// 104,857,600 bytes, shown as the total whenever no quota is given.
constexpr qint64 kDefaultQuotaBytes = 100LL * 1024 * 1024;
}

StorageUsagePanel::StorageUsagePanel(QWidget *parent)
    : QWidget(parent), m_usage(new ThemedLabel(QString(), theme::text::SettingRowTitle, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, ss::StorageBarHeight + ss::StorageBarTop);
    auto *row = new QHBoxLayout;
    row->addWidget(new ThemedLabel(settings_texts::storageTitle(), theme::text::SettingRowTitle, this), 1);
    row->addWidget(m_usage);
    column->addLayout(row);
    setQuota(std::nullopt);
}

void StorageUsagePanel::setQuota(const std::optional<DesktopCloudStorageQuota> &quota)
{
    const qint64 used = quota ? quota->usedBytes() : 0;
    const qint64 total = quota ? quota->quotaBytes() : kDefaultQuotaBytes;
    m_fill = quota ? quota->progress() : 0;
    m_usage->setText(WorkspaceFormat::formatBytes(used) + QStringLiteral(" / ") + WorkspaceFormat::formatBytes(total));
    update();
}

QString StorageUsagePanel::usageText() const
{
    return m_usage->text();
}

void StorageUsagePanel::paintEvent(QPaintEvent *)
{
    // the bar at the bottom: StorageTrack, Primary over the fill, StorageBarHeight high, round ends
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF bar(0, height() - ss::StorageBarHeight, width(), ss::StorageBarHeight);
    const double r = ss::StorageBarHeight / 2.0;
    p.setBrush(theme::color(theme::Color::StorageTrack));
    p.drawRoundedRect(bar, r, r);
    // The fill drawn below has a minimum width and would show a dot even for empty storage.
    if (m_fill <= 0)
        return;
    p.setBrush(theme::color(theme::Color::Primary));
    // At least as wide as high, so the round ends stay whole: on a 300 x 8 bar a fill of 0.01
    // would be 3 px, and 8 are drawn.
    p.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(std::max(2 * r, bar.width() * m_fill), bar.height())), r, r);
}
