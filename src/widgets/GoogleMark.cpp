#include "widgets/GoogleMark.h"

#include "theme/WidgetStyle.h"

#include <QPainter>

namespace {

struct Arc
{
    theme::Color color;
    double start;   // degrees, clockwise from +x with y growing downwards
    double sweep;
};

// The ring of the "G", drawn in this order so each arc's round cap lies over the one before it.
constexpr Arc kArcs[] = {
    {theme::Color::GoogleBlue, -9, 99},
    {theme::Color::GoogleGreen, 90, 99},
    {theme::Color::GoogleYellow, 189, 63},
    {theme::Color::GoogleRed, 252, 81},
};
constexpr double kStrokeRatio = 0.18;
constexpr double kBarY = 0.51, kBarFromX = 0.52, kBarToX = 0.92;

void paintGoogleMark(QPainter &p, const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    const double s = kStrokeRatio * w;
    const QRectF oval(s / 2, s / 2, w - s, h - s);
    for (const Arc &arc : kArcs) {
        p.setPen(QPen(theme::color(arc.color), s, Qt::SolidLine, Qt::RoundCap));
        // QPainter counts counter-clockwise in sixteenths of a degree: a clockwise angle is a negative one.
        p.drawArc(oval, int(-arc.start * 16), int(-arc.sweep * 16));
    }
    p.setPen(QPen(theme::color(theme::Color::GoogleBlue), s, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(kBarFromX * w, kBarY * h), QPointF(kBarToX * w, kBarY * h));
}

} // namespace

// Four round-capped arcs on the box inset by stroke / 2 (stroke = 0.18 w), then the blue bar at 0.51 h.
GoogleMark::GoogleMark(QWidget *parent) : PaintedWidget(&paintGoogleMark, parent)
{
    setFixedSize(theme::style::GoogleMarkSize, theme::style::GoogleMarkSize);
}
