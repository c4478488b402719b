/*
 * Marks a widget through a dynamic property when it is retired, and tells whether a widget is gone
 * by looking for that mark on it and on each widget outwards.
 */
#include "widgets/Retirement.h"

#include "widgets/WidgetTree.h"

#include <QLayout>
#include <QVariant>

namespace retirement {
namespace {

constexpr char kRetired[] = "velmoraRetired";

bool isMarked(const QWidget *w)
{
    return w->property(kRetired).toBool();
}

} // namespace

void retire(QWidget *widget)
{
    if (!widget || isMarked(widget))
        return;
    // Set before hide(), so code that hiding sets off already finds the widget gone.
    widget->setProperty(kRetired, true);
    widget->hide();
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

bool isGone(const QWidget *widget)
{
    if (!widget)
        return true;
    // widget_tree::outward takes no const widget; walking outwards changes nothing.
    for (QWidget *w = const_cast<QWidget *>(widget); w; w = widget_tree::outward(w))
        if (isMarked(w))
            return true;
    return false;
}

} // namespace retirement
