/*
 * Fills the circle first and draws the picture or the icon over it, so a partly transparent
 * picture shows the fill behind it. The painter's clip and hints are put back at the end.
 */
#include "widgets/AvatarCircle.h"

#include "widgets/Icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace avatar_circle {

void paint(QPainter &p, const QRect &box, const QImage &picture, const Look &look)
{
    // fill circle; the picture cropped to it (covering), else the iconSize person in iconColor, centred
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(box));
    p.fillPath(circle, theme::color(look.fill));
    if (!picture.isNull()) {
        p.setClipPath(circle);
        QSizeF covered = QSizeF(picture.size());
        // A 200 x 100 picture for a 40 x 40 box becomes 80 x 40; centred, it loses 20 on each side
        // to the clip.
        covered.scale(QSizeF(box.size()), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), covered);
        target.moveCenter(QRectF(box).center());
        p.drawImage(target, picture);
    } else {
        QRectF icon(0, 0, look.iconSize, look.iconSize);
        icon.moveCenter(QRectF(box).center());
        Icons::paint(p, Icons::Icon::Person, icon, theme::color(look.iconColor));
    }
    p.restore();
}

} // namespace avatar_circle
