/*
 * Draws a capsule that is as large as its label needs. setValues() stores the label, fixes the
 * size from it and asks for a repaint; paintEvent() then uses the same font that sizeHint()
 * measured with.
 */
#include "features/workspace/presentation/widgets/settings/StatusPill.h"

#include "theme/SettingsStyle.h"

#include <QPainter>

namespace ss = theme::settings;

StatusPill::StatusPill(const QString &label, bool highlighted, QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setValues(label, highlighted);
}

void StatusPill::setValues(const QString &label, bool highlighted)
{
    m_label = label;
    m_highlighted = highlighted;
    setAccessibleName(label);
    // Must come after m_label is set, since sizeHint() measures it: a text 40 px wide with a
    // PillPaddingH of 10 gives a width of 60.
    setFixedSize(sizeHint());
    update();
}

QSize StatusPill::sizeHint() const
{
    const QFontMetrics metrics(theme::text::SettingsPill.font());
    return {metrics.horizontalAdvance(m_label) + 2 * ss::PillPaddingH, ss::PillHeight};
}

void StatusPill::paintEvent(QPaintEvent *)
{
    // capsule in PillGreenBg / PillGreyBg, the label in PillGreenText / PillGreyText, centred
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(m_highlighted ? theme::Color::PillGreenBg : theme::Color::PillGreyBg));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setFont(theme::text::SettingsPill.font());
    p.setPen(theme::color(m_highlighted ? theme::Color::PillGreenText : theme::Color::PillGreyText));
    p.drawText(rect(), Qt::AlignCenter, m_label);
}
