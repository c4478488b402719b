#pragma once

#include "widgets/AccessibleList.h"

#include <QWidget>

// A plain container a screen reader reads as a list or a tab list of the items it is given, each at its place
// (the sidebar's sections); whatever else it holds (a divider, a caption) is only drawn.
class AccessibleGroup : public QWidget, public AccessibleList
{
    Q_OBJECT
public:
    explicit AccessibleGroup(QAccessible::Role role, QWidget *parent = nullptr);

    /// The items, in their order; call again when they change.
    void setItems(const QList<QWidget *> &items);

    [[nodiscard]] QAccessible::Role accessibleListRole() const override { return m_role; }

private:
    QAccessible::Role m_role;
};
