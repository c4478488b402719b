/*
 * The items are stored before the change is announced, so a reader asking then finds them.
 */
#include "widgets/AccessibleGroup.h"

#include "widgets/Accessibility.h"

AccessibleGroup::AccessibleGroup(QAccessible::Role role, QWidget *parent) : QWidget(parent), m_role(role) { }

void AccessibleGroup::setItems(const QList<QWidget *> &items)
{
    setAccessibleItems(items);
    accessibility::itemsChanged(this);
}
