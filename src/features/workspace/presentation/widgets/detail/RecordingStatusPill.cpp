/*
 * Paints a status label in a capsule that is resized to each new label, up to a maximum text
 * width.
 */
#include "features/workspace/presentation/widgets/detail/RecordingStatusPill.h"

#include "theme/DetailStyle.h"

#include <QPainter>

namespace st = theme::detail;

RecordingStatusPill::RecordingStatusPill(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RecordingStatusPill::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    // The tooltip holds the whole label, as the painted one may be cut.
    setToolTip(label);
    // sizeHint() measures m_label, so the new label has to be stored first.
    setFixedSize(sizeHint());
    update();
}

QSize RecordingStatusPill::sizeHint() const
{
    const QFontMetrics metrics(theme::text::DetailPill.font());
    // With a limit of 120 and a padding of 8, a text 50 wide gives 66 and one 200 wide gives 136.
    return {std::min(metrics.horizontalAdvance(m_label), st::PillMaxText) + 2 * st::PillPaddingH, st::PillHeight};
}

void RecordingStatusPill::paintEvent(QPaintEvent *)
{
    // a DetailPillBg capsule; the label in DetailPillText, centred, elided to PillMaxText
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::DetailPillBg));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setFont(theme::text::DetailPill.font());
    p.setPen(theme::color(theme::text::DetailPill.color));
    const QRect box = rect().adjusted(st::PillPaddingH, 0, -st::PillPaddingH, 0);
    p.drawText(box, Qt::AlignCenter, p.fontMetrics().elidedText(m_label, Qt::ElideRight, box.width()));
}
