#include "widgets/AppleMark.h"

#include "theme/WidgetStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <iterator>

namespace {

// The artwork on a 100 x 100 grid. The body's right half runs from the dip at the stem down to the dip at the
// base; the left half is its mirror image. A circle then takes the bite out of the right side, and a leaf stands
// above the stem.
struct Segment
{
    QPointF from, c1, c2, to;
};
constexpr Segment kRightHalf[] = {
    {{50, 29}, {56, 25}, {66, 22}, {74, 24}},
    {{74, 24}, {84, 26}, {91, 35}, {92, 47}},
    {{92, 47}, {93, 62}, {88, 78}, {79, 88}},
    {{79, 88}, {74, 94}, {68, 96}, {63, 94}},
    {{63, 94}, {58, 92}, {54, 91}, {50, 91}},
};

QPointF mirrored(const QPointF &p)
{
    return {100 - p.x(), p.y()};
}

QPainterPath appleOnGrid()
{
    QPainterPath body;
    body.moveTo(kRightHalf[0].from);
    for (const Segment &s : kRightHalf)
        body.cubicTo(s.c1, s.c2, s.to);
    for (auto it = std::rbegin(kRightHalf); it != std::rend(kRightHalf); ++it)
        body.cubicTo(mirrored(it->c2), mirrored(it->c1), mirrored(it->from));
    body.closeSubpath();
    QPainterPath bite;
    bite.addEllipse(QPointF(98, 44), 13, 13);
    QPainterPath apple = body.subtracted(bite);
    QPainterPath leaf;
    leaf.moveTo(50, 24);
    leaf.cubicTo(49, 13, 56, 5, 66, 3);
    leaf.cubicTo(67, 13, 60, 22, 50, 24);
    apple.addPath(leaf);
    return apple;
}

const QPainterPath &applePath()
{
    static const QPainterPath path = appleOnGrid();
    return path;
}

void paintAppleMark(QPainter &p, const QSizeF &size)
{
    // the silhouette fitted into the square, centred, filled near-black
    const QRectF art = applePath().boundingRect();
    const double scale = std::min(size.width() / art.width(), size.height() / art.height());
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.scale(scale, scale);
    p.translate(-art.center());
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::style::AppleMarkColor));
    p.drawPath(applePath());
}

} // namespace

AppleMark::AppleMark(QWidget *parent) : PaintedWidget(&paintAppleMark, parent)
{
    setFixedSize(theme::style::AppleMarkSize, theme::style::AppleMarkSize);
}
