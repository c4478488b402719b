/*
 * Draws icons as QPainter shapes in a 24-unit coordinate space. Icons::paint maps that space onto
 * the caller's box, sets a round pen 2 units wide with no fill, and a switch then draws the chosen
 * shape, directly or through the helpers in the anonymous namespace. The helpers work on the
 * painter as they find it: some set their own pen and brush, while the line helpers use the
 * current ones. Update is the exception, as it leaves before the mapping and is measured in
 * fractions of the box.
 */
#include "widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <initializer_list>

namespace {

// An open line through three points: a chevron, a tick, an envelope's flap.
// An open line through the points in order (a tick, a chevron, a door), stroked with the pen as one path so its
// corners join.
void drawOpenLine(QPainter &p, std::initializer_list<QPointF> points)
{
    QPainterPath line;
    for (const QPointF &point : points) {
        // A path that has no start yet would draw its first lineTo from the origin, so the first
        // point has to be a moveTo.
        if (line.elementCount() == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    // drawPath also fills an open path with the current brush, so callers need the brush off to
    // get a bare line.
    p.drawPath(line);
}

// Side of the coordinate square. A 48 px box gives a scale of 2, so the 2-unit pen comes out 4 px
// wide.
constexpr double kGrid = 24.0;

// Two mirrored curves make the lid. Their control points at y 5 and 19 are not reached: the lid
// peaks at 6.75 and 17.25. The function sets its own pen and brush and leaves them changed, which
// the restore at the end of Icons::paint undoes.
void paintEye(QPainter &p, const QColor &color, bool crossed)
{
    QPainterPath lid;
    lid.moveTo(1.5, 12);
    lid.cubicTo(4.5, 5, 19.5, 5, 22.5, 12);
    lid.cubicTo(19.5, 19, 4.5, 19, 1.5, 12);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lid);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 12), 3.3, 3.3);
    if (crossed) {
        // The pupil was filled with the pen off, so the slash needs a pen of its own again.
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
    }
}

void paintKeyboard(QPainter &p, const QColor &color)
{
    p.setPen(QPen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Keys are 2.5 wide and start 3.5 apart, which leaves 1 unit between them both ways: the first
    // row ends at y 10.5 and the second starts at 11.5.
    for (const double y : {8.0, 11.5})
        for (const double x : {5.0, 8.5, 12.0, 15.5})
            p.drawRect(QRectF(x, y, 2.5, 2.5));
    p.drawRect(QRectF(7.5, 15, 9, 2));
}

void paintCamera(QPainter &p, const QColor &color)
{
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The outline is symmetric about x = 12. Each rounded corner is a quadratic curve whose
    // control point is the sharp corner it replaces, such as (3, 7) at the top left.
    QPainterPath body;
    body.moveTo(3, 8.5);
    body.quadTo(3, 7, 4.5, 7);
    body.lineTo(7.5, 7);
    body.lineTo(9, 4.5);
    body.lineTo(15, 4.5);
    body.lineTo(16.5, 7);
    body.lineTo(19.5, 7);
    body.quadTo(21, 7, 21, 8.5);
    body.lineTo(21, 18);
    body.quadTo(21, 19.5, 19.5, 19.5);
    body.lineTo(4.5, 19.5);
    body.quadTo(3, 19.5, 3, 18);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(QPointF(12, 13), 3.6, 3.6);
}

void paintPerson(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 8.5), 4.2, 4.2);
    QPainterPath shoulders;
    shoulders.moveTo(4, 20.5);
    shoulders.cubicTo(4, 15.5, 7.5, 13.8, 12, 13.8);
    shoulders.cubicTo(16.5, 13.8, 20, 15.5, 20, 20.5);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

// In the box's own pixels, not on the grid: its strokes are a share of the box (7 % of its width), so it keeps its
// weight at the gate's large size, and it is drawn exactly where the grid would put it.
void paintUpdate(QPainter &p, const QRectF &box, const QColor &color)
{
    // Icons::paint hands over before its own save, so this function has to save and restore the
    // painter itself.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    const qreal w = box.width(), h = box.height();
    p.setPen(QPen(color, w * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Both radii come from the width, so the corners stay circular even in a box that is not
    // square.
    p.drawRoundedRect(QRectF(w * 0.28, h * 0.08, w * 0.44, h * 0.84), w * 0.08, w * 0.08);
    // The shaft stops at 0.62 of the height, just short of the arrowhead's tip at 0.64; the round
    // cap closes the difference.
    p.drawLine(QPointF(w * 0.5, h * 0.3), QPointF(w * 0.5, h * 0.62));
    drawOpenLine(p, {{w * 0.38, h * 0.52}, {w * 0.5, h * 0.64}, {w * 0.62, h * 0.52}});
    p.restore();
}

// A four-pointed star whose sides curve in towards its centre, filled.
void fillSparkle(QPainter &p, const QColor &color, QPointF centre, double radius)
{
    const double x = centre.x(), y = centre.y();
    QPainterPath star;
    // Each side runs from tip to tip with the centre as its control point, so its middle lies at a
    // quarter of the radius along both axes, where a straight side would be at half.
    star.moveTo(x, y - radius);
    star.quadTo(x, y, x + radius, y);
    star.quadTo(x, y, x, y + radius);
    star.quadTo(x, y, x - radius, y);
    star.quadTo(x, y, x, y - radius);
    // Saved so that the caller's line pen and empty brush survive the fill.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(star);
    p.restore();
}

// A person's outline: the head, and the shoulders as an open arc under it.
void strokePerson(QPainter &p, QPointF head, double headRadius, double left, double right, double top, double bottom)
{
    // Uses the painter's current pen and brush, so the brush must be off for an outline.
    p.drawEllipse(head, headRadius, headRadius);
    QPainterPath shoulders;
    const double middle = (left + right) / 2;
    shoulders.moveTo(left, bottom);
    // The two halves meet at the middle with level tangents, so no kink shows at the top. For left
    // 3, right 15 and top 13.5 they meet at (9, 13.5). The offsets 2 and 3 are fixed grid units
    // and do not scale with the figure's width.
    shoulders.cubicTo(left, top + 2, middle - 3, top, middle, top);
    shoulders.cubicTo(middle + 3, top, right, top + 2, right, bottom);
    p.drawPath(shoulders);
}

// Fills a disc without an outline, so the radius is its exact edge. The pen and brush are put
// back, which lets a case go on stroking afterwards, as Quote does with its tails.
void dot(QPainter &p, const QColor &color, QPointF centre, double radius)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// The four corners of a square frame, each an open L; `reach` is how far each arm runs from its corner.
void drawCorners(QPainter &p, const QRectF &frame, double reach)
{
    // QRectF's right and bottom are position plus size, so a frame at 4 with size 16 ends at 20. A
    // reach of 5 then leaves 6 units open in the middle of each side.
    const double l = frame.left(), t = frame.top(), r = frame.right(), b = frame.bottom();
    drawOpenLine(p, {{l, t + reach}, {l, t}, {l + reach, t}});
    drawOpenLine(p, {{r - reach, t}, {r, t}, {r, t + reach}});
    drawOpenLine(p, {{r, b - reach}, {r, b}, {r - reach, b}});
    drawOpenLine(p, {{l + reach, b}, {l, b}, {l, b - reach}});
}

} // namespace

void Icons::paint(QPainter &p, Icon icon, const QRectF &box, const QColor &color)
{
    // Handled before the save below, so returning here leaves the save and restore calls balanced.
    if (icon == Icon::Update) {
        paintUpdate(p, box, color);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // The translation must come first, or the box's offset would be scaled as well. For a 48 px
    // box at (100, 50), grid point (12, 12) lands at (124, 74). A box that is not square stretches
    // the icon.
    p.scale(box.width() / kGrid, box.height() / kGrid);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // There is no default, so a compiler that checks switches over enums can report an icon that
    // has no case.
    switch (icon) {
    case Icon::Mail: {
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5);
        drawOpenLine(p, {{3.5, 6.5}, {12, 13}, {20.5, 6.5}});
        break;
    }
    case Icon::Lock: {
        p.drawRoundedRect(QRectF(4.5, 10.5, 15, 10.5), 2.5, 2.5);
        QPainterPath shackle;
        shackle.moveTo(8, 10.5);
        shackle.lineTo(8, 7.5);
        // Angles in arcTo run counter-clockwise from the right, so starting at 180 and sweeping
        // -180 goes from (8, 7.5) over the top to (16, 7.5), joining both straight legs.
        shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        shackle.lineTo(16, 10.5);
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 15.5), 1.5, 1.5);
        break;
    }
    case Icon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Icon::Back: {
        p.drawLine(QPointF(19, 12), QPointF(5, 12));
        drawOpenLine(p, {{11, 6}, {5, 12}, {11, 18}});
        break;
    }
    case Icon::Warning:
        // Half of the stroke lies outside the radius, so the ring reaches 10.5 units from the
        // centre and still fits the grid.
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.8), 1.3, 1.3);
        break;
    case Icon::Check: {
        pen.setWidthF(2.6);
        // The painter holds a copy of the pen, so the new width takes effect only once the pen is
        // set again.
        p.setPen(pen);
        drawOpenLine(p, {{6, 12.5}, {10.2, 16.6}, {18.2, 7.8}});
        break;
    }
    case Icon::Eye:
    case Icon::EyeCrossed:
        paintEye(p, color, icon == Icon::EyeCrossed);
        break;
    case Icon::Keyboard:
        paintKeyboard(p, color);
        break;
    case Icon::Camera:
        paintCamera(p, color);
        break;
    case Icon::Person:
        paintPerson(p, color);
        break;
    case Icon::SignOut: {
        drawOpenLine(p, {{10, 4}, {5.5, 4}, {5.5, 20}, {10, 20}});
        p.drawLine(QPointF(10, 12), QPointF(20, 12));
        drawOpenLine(p, {{16, 8}, {20, 12}, {16, 16}});
        break;
    }
    case Icon::ChevronLeft:
    case Icon::ChevronRight: {
        // The two chevrons are mirror images: the tip is at x 9 for left and 15 for right, and the
        // arms end at the other value.
        const double tip = icon == Icon::ChevronLeft ? 9 : 15;
        const double back = icon == Icon::ChevronLeft ? 15 : 9;
        drawOpenLine(p, {{back, 6}, {tip, 12}, {back, 18}});
        break;
    }
    case Icon::Bin: {
        p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
        drawOpenLine(p, {{9, 6.5}, {9.5, 4}, {14.5, 4}, {15, 6.5}});
        drawOpenLine(p, {{6.5, 6.5}, {7.5, 20}, {16.5, 20}, {17.5, 6.5}});
        // The ribs lean inwards a little towards the bottom, following the bin's tapering sides.
        p.drawLine(QPointF(10.25, 10), QPointF(10.5, 16.5));
        p.drawLine(QPointF(13.75, 10), QPointF(13.5, 16.5));
        break;
    }
    case Icon::Refresh: {
        QPainterPath arc;
        // arcMoveTo puts the start on the circle; without it arcTo would first draw a line from
        // the origin. The arc runs counter-clockwise from 60 to 330 degrees, leaving a quarter
        // open at the right, with the arrowhead at its start.
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 270);
        p.drawPath(arc);
        drawOpenLine(p, {{13.5, 3.2}, {16.6, 5.6}, {14.4, 9}});
        break;
    }
    case Icon::Search:
        p.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        p.drawLine(QPointF(15.5, 15.5), QPointF(20.5, 20.5));
        break;
    case Icon::QrCode: {
        for (const QPointF corner : {QPointF(3.5, 3.5), QPointF(14, 3.5), QPointF(3.5, 14)})
            p.drawRect(QRectF(corner, QSizeF(6.5, 6.5)));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The loop variable hides the helper function dot inside this loop.
        for (const QPointF dot : {QPointF(14, 14), QPointF(18, 14), QPointF(16, 17), QPointF(14, 19), QPointF(18.5, 19)})
            p.drawRect(QRectF(dot, QSizeF(2.2, 2.2)));
        break;
    }
    case Icon::PersonSearch:
        p.drawEllipse(QPointF(9, 7.5), 3.6, 3.6);
        // drawArc takes sixteenths of a degree: 30 to 150 degrees is the upper part of the
        // ellipse, which serves as the shoulders.
        p.drawArc(QRectF(2.5, 13, 13, 11), 30 * 16, 120 * 16);
        p.drawEllipse(QPointF(17, 15.5), 3.2, 3.2);
        p.drawLine(QPointF(19.4, 17.9), QPointF(21.8, 20.3));
        break;
    case Icon::Play: {
        QPainterPath triangle;
        triangle.moveTo(8, 5);
        triangle.lineTo(19, 12);
        triangle.lineTo(8, 19);
        triangle.closeSubpath();
        // The 2-unit pen stays on, so the filled triangle gains 1 unit all round and gets rounded
        // corners.
        p.setBrush(color);
        p.drawPath(triangle);
        break;
    }
    case Icon::Pause:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(6.5, 5, 4, 14), 1, 1);
        p.drawRoundedRect(QRectF(13.5, 5, 4, 14), 1, 1);
        break;
    case Icon::Replay: {
        // three quarters of a circle, the arrowhead at its open end pointing on round
        QPainterPath arc;
        // Counter-clockwise from the top (12, 4.5) through left and bottom to the right (19.5,
        // 12), so the upper right quarter stays open.
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 90);
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 90, 270);
        p.drawPath(arc);
        drawOpenLine(p, {{12, 1.5}, {16, 4.5}, {12, 7.5}});
        break;
    }
    case Icon::Phone:
        p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 2.2, 2.2);
        p.drawLine(QPointF(10.5, 18.2), QPointF(13.5, 18.2));
        break;
    case Icon::Gift:
        p.drawRect(QRectF(4, 10.5, 16, 10));
        p.drawRect(QRectF(3, 7, 18, 3.5));
        p.drawLine(QPointF(12, 7), QPointF(12, 20.5));
        // the bow: two loops meeting over the ribbon
        p.drawEllipse(QRectF(7.5, 3, 4.5, 4));
        p.drawEllipse(QRectF(12, 3, 4.5, 4));
        break;
    case Icon::CheckCircle:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        drawOpenLine(p, {{7.6, 12.4}, {10.6, 15.3}, {16.4, 9.2}});
        break;
    case Icon::Gavel: {
        // the head at a slant, the handle running down to the right from its middle, the block under it
        p.save();
        // Moving the origin to (10, 9) makes the head turn about its own middle. The inner restore
        // has to come before the handle, whose points are in plain grid coordinates.
        p.translate(10, 9);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-6, -3, 12, 6), 1.2, 1.2);
        p.restore();
        p.drawLine(QPointF(12.2, 11.2), QPointF(20, 19));
        p.drawLine(QPointF(3.5, 21), QPointF(12.5, 21));
        break;
    }
    case Icon::Sparkles:
        fillSparkle(p, color, QPointF(10, 14), 7.5);
        fillSparkle(p, color, QPointF(18, 6), 3.8);
        break;
    case Icon::CalendarEvent:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2.5, 2.5);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(13, 13.5, 4, 4), 0.8, 0.8);
        break;
    case Icon::Numbers:
        p.drawLine(QPointF(10, 4), QPointF(8, 20));
        p.drawLine(QPointF(16, 4), QPointF(14, 20));
        p.drawLine(QPointF(4.5, 9), QPointF(20, 9));
        p.drawLine(QPointF(4, 15), QPointF(19.5, 15));
        break;
    case Icon::Group:
        strokePerson(p, QPointF(9, 8), 3.2, 3, 15, 13.5, 20);
        p.drawEllipse(QPointF(16.8, 8.6), 2.6, 2.6);
        {
            // The figure behind shows only the right half of its shoulders, starting at x 16.2,
            // past the front figure's right edge at 15.
            QPainterPath back;
            back.moveTo(16.2, 13.6);
            back.cubicTo(19.2, 13.6, 21, 15.6, 21, 19.5);
            p.drawPath(back);
        }
        break;
    case Icon::Tag: {
        QPainterPath tag;
        tag.moveTo(3.5, 4.5);
        tag.quadTo(3.5, 3.5, 4.5, 3.5);
        tag.lineTo(11, 3.5);
        tag.lineTo(20.5, 13);
        tag.lineTo(13, 20.5);
        tag.lineTo(3.5, 11);
        tag.closeSubpath();
        p.drawPath(tag);
        dot(p, color, QPointF(8, 8), 1.6);
        break;
    }
    case Icon::Mood:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        // From 200 to 340 degrees passes through 270, the bottom of the ellipse, so the mouth
        // curves upwards at its ends.
        p.drawArc(QRectF(7.5, 8.5, 9, 8), 200 * 16, 140 * 16);
        dot(p, color, QPointF(9, 10), 1.3);
        dot(p, color, QPointF(15, 10), 1.3);
        break;
    case Icon::ErrorReport: {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // The half step of 22.5 degrees gives the octagon a flat top and bottom; starting at 0
            // would put a corner there. The first corner is at about (21.05, 15.75).
            const double angle = (22.5 + 45.0 * i) * M_PI / 180.0;
            octagon << QPointF(12 + 9.8 * std::cos(angle), 12 + 9.8 * std::sin(angle));
        }
        p.drawPolygon(octagon);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        dot(p, color, QPointF(12, 16.6), 1.3);
        break;
    }
    case Icon::Quote:
        // two marks: a round drop each, with its tail curling up and to the right
        for (const double x : {7.5, 16.5}) {
            dot(p, color, QPointF(x, 14.5), 3);
            QPainterPath tail;
            tail.moveTo(x - 2.6, 14.5);
            tail.cubicTo(x - 2.6, 10, x - 0.5, 7.5, x + 2.2, 6.5);
            p.drawPath(tail);
        }
        break;
    case Icon::Notes:
        p.drawRoundedRect(QRectF(4.5, 3, 15, 18), 2.5, 2.5);
        p.drawLine(QPointF(8, 8), QPointF(16, 8));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawLine(QPointF(8, 16), QPointF(12.5, 16));
        break;
    case Icon::Subtitles:
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5);
        p.drawLine(QPointF(6, 12.5), QPointF(9, 12.5));
        p.drawLine(QPointF(11.5, 12.5), QPointF(18, 12.5));
        p.drawLine(QPointF(6, 15.8), QPointF(14, 15.8));
        p.drawLine(QPointF(16.5, 15.8), QPointF(18, 15.8));
        break;
    case Icon::Tree:
        p.drawRoundedRect(QRectF(9, 3, 6, 5), 1, 1);
        p.drawRoundedRect(QRectF(3, 16, 6, 5), 1, 1);
        p.drawRoundedRect(QRectF(15, 16, 6, 5), 1, 1);
        p.drawLine(QPointF(12, 8), QPointF(12, 12));
        // The ends at x 6 and 18 are the middles of the two lower boxes, and the trunk above meets
        // this line at (12, 12).
        drawOpenLine(p, {{6, 16}, {6, 12}, {18, 12}, {18, 16}});
        break;
    case Icon::Image:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2.5, 2.5);
        p.drawEllipse(QPointF(8.5, 9.5), 1.8, 1.8);
        drawOpenLine(p, {{3.5, 18}, {9, 12.5}, {13, 16}, {16, 13}, {20.5, 17.5}});
        break;
    case Icon::Fullscreen:
        drawCorners(p, QRectF(4, 4, 16, 16), 5);
        break;
    case Icon::Plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Icon::Minus:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Icon::Focus:
        drawCorners(p, QRectF(4, 4, 16, 16), 4.5);
        dot(p, color, QPointF(12, 12), 3);
        break;
    case Icon::Pencil: {
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(5, 15.5);
        pencil.lineTo(15.5, 5);
        pencil.lineTo(19, 8.5);
        pencil.lineTo(8.5, 19);
        pencil.closeSubpath();
        p.drawPath(pencil);
        // Both ends lie exactly on the pencil's long sides, where x + y is 20.5 on one and 27.5 on
        // the other, so they must move together with the outline.
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    }
    case Icon::Undo: {
        QPainterPath back;
        back.moveTo(5, 10);
        back.lineTo(15, 10);
        back.cubicTo(18.5, 10, 20.5, 12.5, 20.5, 15);
        back.cubicTo(20.5, 17.5, 18.5, 20, 15, 20);
        back.lineTo(10, 20);
        p.drawPath(back);
        drawOpenLine(p, {{9, 6}, {5, 10}, {9, 14}});
        break;
    }
    case Icon::Merge:
        // The first line carries the shared stem down from (12, 14); the second one ends at that
        // junction.
        drawOpenLine(p, {{5, 4}, {5, 8}, {12, 14}, {12, 20.5}});
        drawOpenLine(p, {{19, 4}, {19, 8}, {12, 14}});
        drawOpenLine(p, {{8.5, 17}, {12, 20.5}, {15.5, 17}});
        break;
    case Icon::ChevronDown:
        drawOpenLine(p, {{6, 9}, {12, 15}, {18, 9}});
        break;
    case Icon::ArrowUp:
    case Icon::ArrowDown: {
        const bool up = icon == Icon::ArrowUp;
        p.drawLine(QPointF(12, 4.5), QPointF(12, 19.5));
        if (up)
            drawOpenLine(p, {{6, 10.5}, {12, 4.5}, {18, 10.5}});
        else
            drawOpenLine(p, {{6, 13.5}, {12, 19.5}, {18, 13.5}});
        break;
    }
    // Not reached, because Update returned before the switch; the case keeps the list of icons
    // complete.
    case Icon::Update:
        break;  // drawn above
    }
    // Undoes the mapping, pen and brush for the caller, so a case must leave with break and not
    // with return.
    p.restore();
}
