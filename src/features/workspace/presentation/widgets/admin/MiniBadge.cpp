/*
 * Draws a short text on a rounded box, either as a widget or straight into another widget's
 * painter. Both ways go through sizeFor() and paint(), so they look the same.
 */
#include "features/workspace/presentation/widgets/admin/MiniBadge.h"

#include "theme/AdminStyle.h"

#include <QPainter>

namespace sa = theme::admin;

// The text is read from m_look, as look has been moved from by now.
MiniBadge::MiniBadge(Look look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{
    setAccessibleName(m_look.text);
    setFixedSize(sizeHint());
}

QSize MiniBadge::sizeHint() const
{
    return sizeFor(m_look.text);
}

QSize MiniBadge::sizeFor(const QString &text)
{
    const QFontMetrics metrics(theme::text::AdminBadge.font());
    // A text 30 pixels wide gives a badge of 30 plus twice BadgePaddingH; the height doesn't
    // depend on the text.
    return {metrics.horizontalAdvance(text) + 2 * sa::BadgePaddingH, sa::BadgeHeight};
}

void MiniBadge::paint(QPainter &p, const QPoint &topLeft, const Look &look)
{
    // |BadgeRadius| box in bg, the text centred in fg, |BadgePaddingH| either side
    p.save();
    // Sits between save() and restore(), so the caller's pen, brush, font and hints come back
    // unchanged.
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box(topLeft, sizeFor(look.text));
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(look.bg));
    p.drawRoundedRect(QRectF(box), sa::BadgeRadius, sa::BadgeRadius);
    p.setFont(theme::text::AdminBadge.font());
    p.setPen(theme::color(look.fg));
    p.drawText(box, Qt::AlignCenter, look.text);
    p.restore();
}

void MiniBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QPoint(0, 0), m_look);
}
