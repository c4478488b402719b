/*
 * Builds three label-and-value items in a wrapping flow and fills their values from a recording.
 * Labels and dots are fixed at construction; the value labels start empty and are the only place
 * the shown values are kept, so the spoken line is read back from them.
 */
#include "features/workspace/presentation/widgets/detail/RecordingInfo.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"
#include "theme/DetailStyle.h"
#include "widgets/FlowLayout.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QSet>

namespace st = theme::detail;

namespace {

// The time is written in the zone the QDateTime carries, without conversion; an invalid one gives
// an empty text.
QString fullDateTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

// One item: its grey label, its dark value and, but for the last, the dot that leads to the next.
ThemedLabel *addItem(FlowLayout *flow, QWidget *parent, const char *label, bool dotAfter)
{
    // The flow sees this wrapper as a single child, which keeps label, value and dot together when
    // it wraps.
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(st::InfoLabelGap);
    row->addWidget(new ThemedLabel(u(label), theme::text::InfoLabel, item));
    auto *value = new ThemedLabel(QString(), theme::text::InfoValue, item);
    row->addWidget(value);
    if (dotAfter) {
        // The row's own spacing already adds InfoLabelGap before the dot, so this adds only the
        // rest: for gaps of 10 and 6 it is 4.
        row->addSpacing(st::InfoGapH - st::InfoLabelGap);
        row->addWidget(new ThemedLabel(u(detail_texts::kInfoSeparator), theme::text::InfoLabel, item));
    }
    flow->addWidget(item);
    return value;
}

} // namespace

RecordingInfo::RecordingInfo(QWidget *parent) : QWidget(parent), m_flow(new FlowLayout(st::InfoGapH, st::InfoGapV, this))
{
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_recorded = addItem(m_flow, this, detail_texts::kRecordedAt, true);
    m_uploaded = addItem(m_flow, this, detail_texts::kUploadedAt, true);
    m_size = addItem(m_flow, this, detail_texts::kSize, false);
}

void RecordingInfo::setRecording(const DesktopCloudRecording &recording)
{
    m_recorded->setText(fullDateTime(recording.recordedAt()));
    m_uploaded->setText(fullDateTime(recording.uploadedAt()));
    m_size->setText(WorkspaceFormat::formatBytes(recording.sizeBytes()));
    // Must follow the three setText calls, since text() reads the labels.
    setAccessibleName(text());
}

QString RecordingInfo::text() const
{
    const QString dot = QLatin1Char(' ') + u(detail_texts::kInfoSeparator) + QLatin1Char(' ');
    return u(detail_texts::kRecordedAt) + QLatin1Char(' ') + m_recorded->text() + dot + u(detail_texts::kUploadedAt)
           + QLatin1Char(' ') + m_uploaded->text() + dot + u(detail_texts::kSize) + QLatin1Char(' ') + m_size->text();
}

int RecordingInfo::lineCount(int width) const
{
    QSet<int> rows;
    // Items on one line share a top edge, so distinct tops count the lines: tops of 0, 0 and 24
    // make two. The huge height keeps the width as the only limit.
    for (const QRect &r : m_flow->itemRects(QRect(0, 0, width, QWIDGETSIZE_MAX)))
        rows.insert(r.top());
    return int(rows.size());
}
