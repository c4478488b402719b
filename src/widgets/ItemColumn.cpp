#include "widgets/ItemColumn.h"

#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// The controls inside w that take the focus, depth first in the order each parent holds its children: whatever
// their policy, since the column makes them click-focus only (Tab reaches them through the column).
void collectControls(const QWidget *w, const QWidget *item, QList<QWidget *> &out)
{
    for (QObject *child : w->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(item) && widget->isEnabled())
            out << widget;
        collectControls(widget, item, out);
    }
}

bool plainKey(const QKeyEvent *event)
{
    return !(event->modifiers() & ~Qt::KeypadModifier) && !event->isAutoRepeat();
}

} // namespace

ItemColumn::ItemColumn(ContentScrollArea::Bar bar, int gap, QWidget *parent)
    : QWidget(parent), m_scroll(new ContentScrollArea(bar, this)), m_column(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // The column is the Tab stop (once it has items) and hands the focus to its item.
    setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget;
    page->setLayout(m_column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(gap);
    m_column->addStretch(1);
    m_scroll->setContent(page);   // the panel's own fill shows through
    // The keys an item leaves alone come out through the area, which would scroll by Up and Down itself.
    m_scroll->installEventFilter(this);
}

QWidget *ItemColumn::page() const
{
    return m_scroll->widget();
}

void ItemColumn::setItems(const QList<QWidget *> &items)
{
    m_items = items;
    for (QWidget *item : items) {
        item->setFocusPolicy(Qt::ClickFocus);
        item->installEventFilter(this);
        QList<QWidget *> controls;
        collectControls(item, item, controls);
        for (QWidget *control : controls) {
            control->setFocusPolicy(Qt::ClickFocus);
            control->installEventFilter(this);
        }
    }
    setFocusPolicy(items.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    setAccessibleItems(items);
    accessibility::itemsChanged(this);
}

void ItemColumn::setCurrent(int index)
{
    m_current = index;
}

int ItemColumn::current() const
{
    if (m_items.isEmpty())
        return -1;
    return m_current >= 0 && m_current < m_items.size() ? m_current : 0;
}

int ItemColumn::itemAround(const QWidget *w) const
{
    for (qsizetype i = 0; w && i < m_items.size(); ++i)
        if (m_items.at(i) == w || m_items.at(i)->isAncestorOf(w))
            return int(i);
    return -1;
}

QList<QWidget *> ItemColumn::stopsOf(int index) const
{
    QWidget *item = m_items.value(index);
    if (!item)
        return {};
    QList<QWidget *> stops{item};
    collectControls(item, item, stops);
    return stops;
}

void ItemColumn::focusItem(int index, bool first, Qt::FocusReason reason)
{
    const QList<QWidget *> stops = stopsOf(index);
    if (!stops.isEmpty())
        (first ? stops.constFirst() : stops.constLast())->setFocus(reason);
}

void ItemColumn::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_leaving || m_items.isEmpty())
        return;
    // Shift+Tab from after the column comes back to the current item's last control, as it left.
    focusItem(current(), event->reason() != Qt::BacktabFocusReason,
              event->reason() == Qt::MouseFocusReason ? Qt::OtherFocusReason : event->reason());
}

bool ItemColumn::focusNextPrevChild(bool next)
{
    QWidget *focus = window()->focusWidget();
    const int index = itemAround(focus);
    if (index < 0 || m_leaving)
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget *> stops = stopsOf(index);
    const qsizetype at = std::max<qsizetype>(0, stops.indexOf(focus));
    if (next && at + 1 < stops.size())
        stops[at + 1]->setFocus(Qt::TabFocusReason);
    else if (!next && at > 0)
        stops[at - 1]->setFocus(Qt::BacktabFocusReason);
    else
        leave(next);
    return true;
}

void ItemColumn::leave(bool next)
{
    // From the column itself the window's chain goes on: none of the items is in it.
    const QScopedValueRollback guard(m_leaving, true);
    focus_ring::leaveList(this, next, [this, next]() { QWidget::focusNextPrevChild(next); });
}

void ItemColumn::noteFocus(QWidget *now)
{
    const int index = itemAround(now);
    if (index >= 0)
        m_current = index;
}

bool ItemColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched != m_scroll) {
        noteFocus(qobject_cast<QWidget *>(watched));
    } else if (event->type() == QEvent::KeyPress &&
               (watched == m_scroll || itemAround(qobject_cast<QWidget *>(watched)) >= 0)) {
        // Taken on the item (or its control) before it sees the key: a button takes the arrows for a Tab.
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *focus = window()->focusWidget();
        const int index = itemAround(focus);
        if (index >= 0 && plainKey(key)) {
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                const int to = index + (key->key() == Qt::Key_Down ? 1 : -1);
                if (to >= 0 && to < m_items.size())
                    focusItem(to, true, Qt::OtherFocusReason);
                return true;  // at either end the column stays where it is
            }
            if (key->key() == Qt::Key_Delete && focus == m_items.at(index) && m_delete) {
                m_delete(index);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
