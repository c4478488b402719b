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

} // namespace widget_tree
