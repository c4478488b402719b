#pragma once

#include "widgets/AccessibleList.h"
#include "widgets/ContentScrollArea.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// A scrolling column of items (the recordings, the notes, the share links, the users), one Tab stop for the
// keyboard. Tab from outside comes to the current item: the one last focused, else the one the owner names (the
// selected one), else the first. Up and Down move between the items, the focus and its ring following and the
// column scrolling to keep the item in view; from an item Tab goes through the item's own controls (a card's
// bin) and then out of the column, Shift+Tab back the same way; Delete does what the item's bin does. Enter and
// Space are the item's own (a card's tap). A screen reader reads the items as the column's, each at its place.
//
// The owner makes the items on page(), lays them out in column() (with whatever stands between them, before the
// closing stretch) and names them with setItems after every change.
class ItemColumn : public QWidget, public AccessibleList
{
    Q_OBJECT
public:
    ItemColumn(ContentScrollArea::Bar bar, int gap, QWidget *parent = nullptr);

    [[nodiscard]] ContentScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] QWidget *page() const;
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }

    /// The items in their order; each and its own controls are reached by the keyboard as said above.
    void setItems(const QList<QWidget *> &items);
    [[nodiscard]] const QList<QWidget *> &items() const { return m_items; }
    /// What Delete on item index does (what its bin does); none: Delete does nothing.
    void setDeleteAction(std::function<void(int index)> action) { m_delete = std::move(action); }
    /// The item Tab from outside comes to until another is focused (the one the owner shows as selected).
    void setCurrent(int index);
    [[nodiscard]] int current() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] int itemAround(const QWidget *w) const;
    [[nodiscard]] QList<QWidget *> stopsOf(int index) const;
    void focusItem(int index, bool first, Qt::FocusReason reason);
    void leave(bool next);
    void noteFocus(QWidget *now);

    ContentScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QList<QWidget *> m_items;
    std::function<void(int)> m_delete;
    int m_current = -1;
    bool m_leaving = false;
};
