/*
 * Crosses the seam where a widget tree is embedded in a graphics scene: steps follow widget
 * parents up to the proxy, then continue in the first view of its scene, whatever other views show
 * it.
 */
#include "widgets/WidgetTree.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace widget_tree {

QWidget *outward(QWidget *w)
{
    if (!w)
        return nullptr;
    if (QWidget *parent = w->parentWidget())
        return parent;
    QGraphicsProxyWidget *proxy = w->graphicsProxyWidget();
    if (proxy && proxy->scene() && !proxy->scene()->views().isEmpty())
        return proxy->scene()->views().constFirst();
    return nullptr;
}

Placed onScreen(QWidget *w, const QRect &rect)
{
    if (!w)
        return {};
    QRect r = rect;
    // Each pass maps to the top of one widget tree; an embedded tree goes on from its view, so
    // nested canvases apply their scales in turn.
    for (;;) {
        QWidget *top = w->window();
        r.translate(w->mapTo(top, QPoint(0, 0)));
        QGraphicsProxyWidget *proxy = top->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
            return {top, r};
        QGraphicsView *view = proxy->scene()->views().constFirst();
        r = view->mapFromScene(proxy->mapRectToScene(QRectF(r))).boundingRect();
        // mapFromScene answers in viewport pixels; going on from the view itself would lose the
        // offset of its frame.
        w = view->viewport();
    }
}

QWidget *embeddedFocus(QWidget *w)
{
    auto *view = qobject_cast<QGraphicsView *>(w);
    if (!view || !view->scene())
        return nullptr;
    auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(view->scene()->focusItem());
    if (!proxy || !proxy->widget())
        return nullptr;
    return proxy->widget()->focusWidget();
}

} // namespace widget_tree
