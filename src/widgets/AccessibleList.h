#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

// A control made of items that a screen reader reads with their place ("3 of 12"): the recordings, a transcript's
// lines, a row of tabs. Inherited after QWidget, it makes the kit's interface (Accessibility.h) give the items as
// the control's children and the control as each item's parent, whatever widgets stand between them on screen (a
// scroll area's viewport and page, a design canvas). An item widget that says nothing of itself is read as a list
// item, or in a tab row as a page tab, selected while it is the row's chosen one.
//
// Most lists name their item widgets with setAccessibleItems. One that makes no widget for some items now (a
// transcript's lines far from the view) overrides the four item functions instead: such an item is still there
// for the reader, with the text the list gives for it.
class AccessibleList
{
public:
    virtual ~AccessibleList() = default;

    /// The role of the whole: a list, or a page tab list for a row of tabs.
    [[nodiscard]] virtual QAccessible::Role accessibleListRole() const { return QAccessible::List; }
    /// The chosen item of a row of tabs; none where the items tell their own state.
    [[nodiscard]] virtual std::optional<int> accessibleSelectedItem() const { return std::nullopt; }

    /// How many items it shows, those without a widget now included.
    [[nodiscard]] virtual int accessibleItemCount() const { return int(m_accessibleItems.size()); }
    /// The widget of item index; null while it has none.
    [[nodiscard]] virtual QWidget *accessibleItem(int index) const { return m_accessibleItems.value(index); }
    /// The place of an item's widget among the items; -1 for a widget that is none of them.
    [[nodiscard]] virtual int accessibleIndexOf(const QWidget *item) const
    {
        for (qsizetype i = 0; i < m_accessibleItems.size(); ++i)
            if (m_accessibleItems.at(i).data() == item)
                return int(i);
        return -1;
    }
    /// The name or description of item index while it has no widget.
    [[nodiscard]] virtual QString accessibleItemText(int index, QAccessible::Text text) const
    {
        (void)index;
        (void)text;
        return {};
    }

protected:
    /// The items in their order, each with its widget.
    void setAccessibleItems(const QList<QWidget *> &items)
    {
        m_accessibleItems.clear();
        for (QWidget *item : items)
            m_accessibleItems << item;
    }

private:
    QList<QPointer<QWidget>> m_accessibleItems;
};
