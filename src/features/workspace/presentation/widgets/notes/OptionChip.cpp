/*
 * Draws a selectable pill with a label and reports its checked state to screen readers. The chip
 * does not change its own selection on a tap: its owner calls setSelected(), which updates the
 * flag, announces the change and asks for a repaint. Painting reads the flag, the mouse and the
 * focus afresh each time.
 */
#include "features/workspace/presentation/widgets/notes/OptionChip.h"

#include "theme/NotesStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <QFontMetrics>
#include <QPainter>

namespace sn = theme::notes;

OptionChip::OptionChip(const QString &label, QWidget *parent) : TappableWidget(true, parent), m_label(label)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OptionChip::setSelected(bool selected)
{
    // An unchanged value stops here, so a row can set all its chips again without repeated
    // announcements or repaints.
    if (selected == m_selected)
        return;
    m_selected = selected;
    QAccessible::State changed;
    // Marks which state flipped, not its new value, so it is true when the chip is deselected too;
    // m_selected is already updated for a reader that asks.
    changed.checked = true;
    accessibility::stateChanged(this, changed);
    update();
}

void OptionChip::addAccessibleState(QAccessible::State &state) const
{
    state.checkable = true;
    state.checked = m_selected;
}

QSize OptionChip::sizeHint() const
{
    // Measured with the font that paintEvent() uses; another one could cut the label off in this
    // fixed-size widget.
    const QFontMetrics metrics(theme::text::NoteChip.font());
    const int height = std::max(sn::ChipMinHeight, theme::text::NoteChip.lineHeightPx() + 2 * sn::ChipPaddingV);
    return {metrics.horizontalAdvance(m_label) + 2 * sn::ChipPaddingH, height};
}

void OptionChip::enterEvent(QEnterEvent *event)
{
    TappableWidget::enterEvent(event);
    // The hover tint comes from underMouse() in paintEvent(), so entering and leaving both need a
    // repaint.
    update();
}

void OptionChip::leaveEvent(QEvent *event)
{
    TappableWidget::leaveEvent(event);
    update();
}

void OptionChip::paintEvent(QPaintEvent *)
{
    // |ChipPaddingH| label |ChipPaddingH|, ChipRadius corners: Primary on Primary with OnPrimary text when
    // selected; SurfaceBg inside a Stroke line with NoteChip's grey otherwise, OutlineHover under the mouse
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-pixel outline wholly inside the widget; on the edge, half of
    // it would be clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(m_selected ? theme::Color::Primary : theme::Color::Stroke), 1));
    p.setBrush(theme::color(m_selected ? theme::Color::Primary : theme::Color::SurfaceBg));
    p.drawRoundedRect(box, sn::ChipRadius, sn::ChipRadius);
    if (!m_selected && underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::OutlineHover));
        p.drawRoundedRect(box, sn::ChipRadius, sn::ChipRadius);
    }
    p.setFont(theme::text::NoteChip.font());
    p.setPen(theme::color(m_selected ? theme::Color::OnPrimary : theme::text::NoteChip.color));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), sn::ChipRadius);
}
