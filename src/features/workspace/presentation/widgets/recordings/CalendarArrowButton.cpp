/*
 * Paints a fixed-size square button with an outline and one icon, and lets Enter press it. Mouse
 * hover and a shown focus ring share the same fill.
 */
#include "features/workspace/presentation/widgets/recordings/CalendarArrowButton.h"

#include "theme/RecordingsStyle.h"
#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QPainter>

namespace rs = theme::recordings;

CalendarArrowButton::CalendarArrowButton(Icons::Icon icon, const QString &name, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setFixedSize(rs::ArrowButton, rs::ArrowButton);
    setCursor(Qt::PointingHandCursor);
    // With only an icon drawn, the name reaches the user through the screen reader and the
    // tooltip.
    setAccessibleName(name);
    setToolTip(name);
}

QSize CalendarArrowButton::sizeHint() const
{
    return {rs::ArrowButton, rs::ArrowButton};
}

void CalendarArrowButton::paintEvent(QPaintEvent *)
{
    // 1 px Stroke outline, ArrowRadius corners, OutlineHover under the mouse; ArrowIcon chevron in Body; the focus
    //   ring round it for the keyboard
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(
        theme::color(underMouse() || focus_ring::shows(this) ? theme::Color::OutlineHover : theme::Color::Transparent));
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole stroke inside the
    // widget and on whole pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rs::ArrowRadius, rs::ArrowRadius);
    QRectF icon(0, 0, rs::ArrowIcon, rs::ArrowIcon);
    icon.moveCenter(QRectF(rect()).center());
    Icons::paint(p, m_icon, icon, theme::color(theme::Color::Body));
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), rs::ArrowRadius);
}

// Keys that pressOnEnter() does not take go on to the base class, which handles Space.
void CalendarArrowButton::keyPressEvent(QKeyEvent *event)
{
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}
