#include "features/workspace/presentation/widgets/detail/RecordingInfo.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"
#include "theme/DetailStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace st = theme::detail;

namespace {

QString fullDateTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

int lineHeight()
{
    return std::max(theme::text::InfoLabel.lineHeightPx(), theme::text::InfoValue.lineHeightPx());
}

} // namespace

RecordingInfo::RecordingInfo(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RecordingInfo::setRecording(const DesktopCloudRecording &recording)
{
    const QString separator = u(detail_texts::kInfoSeparator);
    QList<Item> items{{u(detail_texts::kRecordedAt), fullDateTime(recording.recordedAt())},
                      {QString(), separator},
                      {u(detail_texts::kUploadedAt), fullDateTime(recording.uploadedAt())},
                      {QString(), separator},
                      {u(detail_texts::kSize), WorkspaceFormat::formatBytes(recording.sizeBytes())}};
    const bool same = items.size() == m_items.size()
                      && std::equal(items.begin(), items.end(), m_items.begin(), [](const Item &a, const Item &b) {
                             return a.label == b.label && a.value == b.value;
                         });
    if (same)
        return;
    m_items = std::move(items);
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString RecordingInfo::text() const
{
    QStringList parts;
    for (const Item &item : m_items)
        parts << (item.label.isEmpty() ? item.value : item.label + QLatin1Char(' ') + item.value);
    return parts.join(QLatin1Char(' '));
}

int RecordingInfo::itemWidth(const Item &item) const
{
    const QFontMetrics value(theme::text::InfoValue.font());
    if (item.label.isEmpty())
        return QFontMetrics(theme::text::InfoLabel.font()).horizontalAdvance(item.value);
    return QFontMetrics(theme::text::InfoLabel.font()).horizontalAdvance(item.label) + st::InfoLabelGap
           + value.horizontalAdvance(item.value);
}

QList<RecordingInfo::Placed> RecordingInfo::place(int width, int *lines) const
{
    QList<Placed> placed;
    int x = 0;
    int y = 0;
    *lines = m_items.isEmpty() ? 0 : 1;
    for (int i = 0; i < m_items.size(); ++i) {
        const int w = itemWidth(m_items[i]);
        // A separator never starts a line: it stays at the end of the one its item ends.
        const bool separator = m_items[i].label.isEmpty();
        if (x > 0 && !separator && x + w > width) {
            x = 0;
            y += lineHeight() + st::InfoGapV;
            ++*lines;
        }
        placed.append({i, QPoint(x, y)});
        x += w + st::InfoGapH;
    }
    return placed;
}

int RecordingInfo::lineCount(int width) const
{
    int lines = 0;
    (void)place(width, &lines);
    return lines;
}

int RecordingInfo::heightForWidth(int width) const
{
    const int lines = lineCount(width);
    return lines * lineHeight() + std::max(0, lines - 1) * st::InfoGapV;
}

QSize RecordingInfo::sizeHint() const
{
    int width = 0;
    for (const Item &item : m_items)
        width += itemWidth(item) + st::InfoGapH;
    return {std::max(0, width - st::InfoGapH), lineHeight()};
}

QSize RecordingInfo::minimumSizeHint() const
{
    int widest = 0;
    for (const Item &item : m_items)
        widest = std::max(widest, itemWidth(item));
    return {widest, lineHeight()};
}

void RecordingInfo::paintEvent(QPaintEvent *)
{
    // label InfoLabelGap value  InfoGapH  ·  InfoGapH  label InfoLabelGap value ... wrapped at the width
    QPainter p(this);
    int lines = 0;
    const QFont labelFont = theme::text::InfoLabel.font();
    const QFont valueFont = theme::text::InfoValue.font();
    const int h = lineHeight();
    for (const Placed &at : place(width(), &lines)) {
        const Item &item = m_items[at.item];
        QRect box(at.at, QSize(itemWidth(item), h));
        p.setFont(labelFont);
        p.setPen(theme::color(theme::text::InfoLabel.color));
        if (item.label.isEmpty()) {
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, item.value);
            continue;
        }
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, item.label);
        box.setLeft(box.left() + QFontMetrics(labelFont).horizontalAdvance(item.label) + st::InfoLabelGap);
        p.setFont(valueFont);
        p.setPen(theme::color(theme::text::InfoValue.color));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, item.value);
    }
}
