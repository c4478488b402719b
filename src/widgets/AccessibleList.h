#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// A control made of items that a screen reader reads with their place ("3 of 12"): the recordings, a transcript's
// lines, a row of tabs. Inherited after QWidget, it makes the kit's interface (Accessibility.h) give the items as
// the control's children and the control as each item's parent, whatever widgets stand between them on screen (a
// scroll area's viewport and page, a design canvas). An item a list makes no widget for now (a line far from the
// view) is still there for the reader, with the text the list gives for it.
class AccessibleList
{
public:
    virtual ~AccessibleList() = default;

    /// The role of the whole: a list, or a page tab list for a row of tabs.
    [[nodiscard]] virtual QAccessible::Role accessibleListRole() const { return QAccessible::List; }
    /// How many items it shows, those without a widget now included.
    [[nodiscard]] virtual int accessibleItemCount() const = 0;
    /// The widget of item index; null while it has none.
    [[nodiscard]] virtual QWidget *accessibleItem(int index) const = 0;
    /// The place of an item's widget among the items; -1 for a widget that is none of them.
    [[nodiscard]] virtual int accessibleIndexOf(const QWidget *item) const = 0;
    /// The name or description of item index while it has no widget.
    [[nodiscard]] virtual QString accessibleItemText(int index, QAccessible::Text text) const
    {
        (void)index;
        (void)text;
        return {};
    }
};
