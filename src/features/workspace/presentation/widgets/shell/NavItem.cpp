/*
 * Paints a navigation row by hand from three states: the count, the selection and the trailing
 * arrow. Each setter returns early when nothing changes and otherwise asks for a repaint. Only the
 * selection is animated: m_fade drives m_fill, which paintEvent() uses as the opacity of the
 * background, while the text colours switch at once.
 */
#include "features/workspace/presentation/widgets/shell/NavItem.h"

#include "theme/SidebarStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QPainter>
#include <QVariantAnimation>

namespace sb = theme::sidebar;

NavItem::NavItem(const QString &label, QWidget *parent) : QAbstractButton(parent), m_fade(new QVariantAnimation(this))
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(sb::NavHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fade->setDuration(sb::NavAnimationMs);
    // Each step of the fade lands in m_fill, so painting needs to know nothing of the animation.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.toDouble();
        update();
    });
}

void NavItem::setCount(const std::optional<QString> &count)
{
    if (count == m_count)
        return;
    m_count = count;
    // No count clears the description, so a screen reader does not go on reading the old one.
    setAccessibleDescription(count.value_or(QString()));
    update();
}

void NavItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The state names what changed, not the new value; that is read through addAccessibleState(),
    // so m_selected has to be set before this.
    QAccessible::State changed;
    changed.selected = true;
    accessibility::stateChanged(this, changed);
    // Stopped before either branch, or a fade still running would overwrite the fill set for a
    // hidden row.
    m_fade->stop();
    if (!isVisible()) {
        m_fill = selected ? 1 : 0;   // nothing to watch: land at once
        update();
        return;
    }
    // Starts from the present fill, so a change halfway does not jump: a row deselected at 0.4
    // fades from 0.4 to 0.
    m_fade->setStartValue(m_fill);
    m_fade->setEndValue(selected ? 1.0 : 0.0);
    m_fade->start();
}

void NavItem::setTrailingArrow(bool arrow)
{
    if (arrow == m_arrow)
        return;
    m_arrow = arrow;
    update();
}

void NavItem::addAccessibleState(QAccessible::State &state) const
{
    // A row with an arrow has the button role, where being selectable would make no sense.
    if (m_arrow)
        return;
    state.selectable = true;
    state.selected = m_selected;
}

void NavItem::keyPressEvent(QKeyEvent *event)
{
    // Enter chooses the item as Space does.
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

QSize NavItem::sizeHint() const
{
    return {sb::Width - 2 * sb::PaddingH, sb::NavHeight};
}

void NavItem::paintEvent(QPaintEvent *)
{
    // |NavPaddingH| label ........ count | arrow NavArrow |NavPaddingH|   NavRadius corners, fill fading to white
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme::color(theme::Color::SurfaceBg);
    // Scales the colour's own alpha: at a fill of 0.5 an opaque background is drawn half
    // transparent.
    fill.setAlphaF(float(fill.alphaF() * m_fill));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), sb::NavRadius, sb::NavRadius);

    const QColor labelColor = theme::color(m_selected ? theme::Color::Primary : theme::text::NavLabel.color);
    const QColor sideColor = theme::color(m_selected ? theme::Color::Primary : theme::text::NavCount.color);
    // What is left for text; the arrow, the count and the label take their share from the right in
    // that order, so the label gets the remainder and is the one elided.
    QRect box = rect().adjusted(sb::NavPaddingH, 0, -sb::NavPaddingH, 0);
    if (m_arrow) {
        QRectF arrow(0, 0, sb::NavArrow, sb::NavArrow);
        arrow.moveCenter(QPointF(box.right() - sb::NavArrow / 2.0, box.center().y() + 0.5));
        Icons::paint(p, Icons::Icon::ChevronRight, arrow, sideColor);
        box.setRight(box.right() - sb::NavArrow - theme::space::S);
    }
    if (m_count) {
        p.setFont(theme::text::NavCount.font());
        p.setPen(sideColor);
        const int width = p.fontMetrics().horizontalAdvance(*m_count);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, *m_count);
        // Reserves the measured width of the count plus a gap, so a long label never runs under
        // it.
        box.setRight(box.right() - width - theme::space::S);
    }
    p.setFont(theme::text::NavLabel.font());
    p.setPen(labelColor);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), sb::NavRadius);
}
