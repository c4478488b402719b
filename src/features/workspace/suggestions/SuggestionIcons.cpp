/*
 * Chooses an icon for a suggestion's action and draws icons as line art with QPainter. Each shape
 * is written in a 24 by 24 grid with y pointing down, and the painter is moved and scaled so that
 * the grid fills the given box. No image files are involved, so an icon takes whatever size and
 * colour the caller passes.
 */
#include "features/workspace/suggestions/SuggestionIcons.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QString>

SuggestionIcons::Icon SuggestionIcons::forAction(const QString &action)
{
    static const std::pair<const char *, Icon> kIcons[] = {
        {"place", Icon::MapPin}, {"route", Icon::Subway}, {"tel", Icon::Phone},   {"book", Icon::Book},
        {"video", Icon::Play},   {"weather", Icon::Cloud}, {"tour", Icon::Camera}, {"movie", Icon::Film},
        {"fx", Icon::Exchange},  {"wiki", Icon::Article},
    };
    // Exact, case-sensitive match; an unknown or empty action falls through to the link icon.
    for (const auto &[name, icon] : kIcons)
        if (action == QLatin1String(name))
            return icon;
    return Icon::Link;
}

void SuggestionIcons::paint(QPainter &p, Icon icon, const QRectF &box, const QColor &color)
{
    // Paired with the restore() at the end, so a case must leave by break, not return, or the
    // caller keeps this transform and pen.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Translate before scale, so the offset itself is not scaled: in a 48 by 48 box at (100, 0),
    // grid point (12, 12) lands on (124, 24).
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // The width is in grid units and scales with the box: 1.8 becomes 3.6 in a 48 by 48 box.
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Outlines only; a brush left on the painter by the caller would fill the shapes.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (icon) {
    case Icon::MapPin:
        path.moveTo(12, 21);
        path.cubicTo(6, 15, 5, 12, 5, 9.5);
        // The circle's centre is (12, 9.5) with radius 7. The arc starts at 180 degrees, exactly
        // where the previous curve ended at (5, 9.5), and sweeps clockwise over the top to (19,
        // 9.5), where the next curve starts.
        path.arcTo(5, 2.5, 14, 14, 180, -180);
        path.cubicTo(19, 12, 18, 15, 12, 21);
        p.drawPath(path);
        p.drawEllipse(QRectF(9.5, 7, 5, 5));
        break;
    case Icon::Subway:
        p.drawRoundedRect(QRectF(6, 3, 12, 14), 3, 3);
        p.drawLine(QPointF(6, 11), QPointF(18, 11));
        // With a round-capped pen a point comes out as a dot as wide as the stroke.
        p.drawPoint(QPointF(9, 14));
        p.drawPoint(QPointF(15, 14));
        p.drawLine(QPointF(8, 17), QPointF(6, 21));
        p.drawLine(QPointF(16, 17), QPointF(18, 21));
        break;
    case Icon::Phone:
        path.moveTo(6, 3);
        path.lineTo(9, 3);
        path.lineTo(10.5, 7.5);
        path.lineTo(8.5, 9);
        path.cubicTo(9.5, 11.5, 12.5, 14.5, 15, 15.5);
        path.lineTo(16.5, 13.5);
        path.lineTo(21, 15);
        path.lineTo(21, 18);
        path.cubicTo(21, 19.5, 19.5, 21, 18, 21);
        path.cubicTo(10, 20.5, 3.5, 14, 3, 6);
        path.cubicTo(3, 4.5, 4.5, 3, 6, 3);
        p.drawPath(path);
        break;
    case Icon::Book:
        // The spine; both pages below start and end on its two ends, (12, 6) and (12, 20).
        p.drawLine(QPointF(12, 6), QPointF(12, 20));
        path.moveTo(12, 6);
        path.cubicTo(9, 4, 6, 4, 3, 5);
        path.lineTo(3, 19);
        path.cubicTo(6, 18, 9, 18, 12, 20);
        path.cubicTo(15, 18, 18, 18, 21, 19);
        path.lineTo(21, 5);
        path.cubicTo(18, 4, 15, 4, 12, 6);
        p.drawPath(path);
        break;
    case Icon::Play:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        path.moveTo(10, 8);
        path.lineTo(16, 12);
        path.lineTo(10, 16);
        path.closeSubpath();
        p.drawPath(path);
        break;
    case Icon::Cloud:
        path.moveTo(7, 18);
        path.cubicTo(3.5, 18, 2.5, 13.5, 6, 12.5);
        path.cubicTo(6, 8, 12, 6, 14, 10);
        path.cubicTo(17, 8.5, 20.5, 11, 19, 14);
        path.cubicTo(21.5, 15, 20.5, 18, 18, 18);
        // Closing draws the flat base from (18, 18) back to (7, 18).
        path.closeSubpath();
        p.drawPath(path);
        break;
    case Icon::Camera:
        p.drawRoundedRect(QRectF(3, 7, 18, 13), 2.5, 2.5);
        // Three strokes form the hump, which stands on the body's top edge at y = 7.
        p.drawLine(QPointF(8.5, 7), QPointF(10, 4.5));
        p.drawLine(QPointF(10, 4.5), QPointF(14, 4.5));
        p.drawLine(QPointF(14, 4.5), QPointF(15.5, 7));
        p.drawEllipse(QRectF(8.5, 9.5, 7, 7));
        break;
    case Icon::Film:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawLine(QPointF(7, 4), QPointF(7, 20));
        p.drawLine(QPointF(17, 4), QPointF(17, 20));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    case Icon::Exchange:
        // Two opposite arrows: the upper one has its tip at (19, 8), the lower one at (5, 16).
        p.drawLine(QPointF(4, 8), QPointF(19, 8));
        p.drawLine(QPointF(15, 4), QPointF(19, 8));
        p.drawLine(QPointF(15, 12), QPointF(19, 8));
        p.drawLine(QPointF(20, 16), QPointF(5, 16));
        p.drawLine(QPointF(9, 12), QPointF(5, 16));
        p.drawLine(QPointF(9, 20), QPointF(5, 16));
        break;
    case Icon::Article:
        p.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
        // The last of the three text lines stops at x = 13 instead of 16, like the end of a
        // paragraph.
        for (double y : {8.0, 12.0, 16.0})
            p.drawLine(QPointF(8, y), QPointF(y == 16.0 ? 13 : 16, y));
        break;
    case Icon::Link:
        // The two links overlap between x = 11 and x = 13, which makes them read as a chain.
        p.drawRoundedRect(QRectF(3, 9, 10, 6), 3, 3);
        p.drawRoundedRect(QRectF(11, 9, 10, 6), 3, 3);
        break;
    case Icon::Sparkle:
        path.moveTo(12, 3);
        // The control points lie close to the centre (12, 12), which pulls the sides inwards and
        // leaves four sharp tips.
        path.quadTo(13, 11, 21, 12);
        path.quadTo(13, 13, 12, 21);
        path.quadTo(11, 13, 3, 12);
        path.quadTo(11, 11, 12, 3);
        p.drawPath(path);
        break;
    case Icon::Chevron:
        p.drawLine(QPointF(9, 6), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(9, 18));
        break;
    case Icon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Icon::Info:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case Icon::Map:
        path.moveTo(3, 6);
        path.lineTo(9, 4);
        path.lineTo(15, 6);
        path.lineTo(21, 4);
        path.lineTo(21, 18);
        path.lineTo(15, 20);
        path.lineTo(9, 18);
        path.lineTo(3, 20);
        path.closeSubpath();
        p.drawPath(path);
        // The folds join the outline's upper and lower corners at x = 9 and x = 15, so they must
        // move with them.
        p.drawLine(QPointF(9, 4), QPointF(9, 18));
        p.drawLine(QPointF(15, 6), QPointF(15, 20));
        break;
    case Icon::External:
        p.drawRoundedRect(QRectF(4, 6, 14, 14), 2, 2);
        // The shaft starts inside the frame and ends outside its corner at (20, 4), where both
        // strokes of the arrowhead meet.
        p.drawLine(QPointF(11, 13), QPointF(20, 4));
        p.drawLine(QPointF(14, 4), QPointF(20, 4));
        p.drawLine(QPointF(20, 4), QPointF(20, 10));
        break;
    }
    p.restore();
}
