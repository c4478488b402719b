/*
 * Wraps items into rows through one routine, arrange, which both measures and places. Because
 * heightForWidth, itemRects and setGeometry all go through it, the height reported for a width
 * matches the rows later placed at that width. The layout owns its items, and each change to them
 * or to the alignment calls invalidate, which drops the remembered height.
 */
#include "widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int horizontalGap, int verticalGap, QWidget *parent)
    : QLayout(parent), m_hGap(horizontalGap), m_vGap(verticalGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deleting a widget's item leaves the widget itself alive; that belongs to its parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setRowAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped; with no horizontal flag left, arrange starts rows at the left.
    m_rowAlignment = alignment & Qt::AlignHorizontal_Mask;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// The caller owns the returned item. Null for an index out of range is also what ends the
// destructor's loop.
QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    if (width != m_cachedWidth) {
        // The zero height does no harm, as arrange reads only the position and width of the
        // rectangle.
        m_cachedHeight = arrange(QRect(0, 0, width, 0), false, nullptr);
        m_cachedWidth = width;
    }
    return m_cachedHeight;
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item, each item then on a row of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All items on one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The gap precedes each shown item but the first: widths 40 and 60 with a gap of 8 give
        // 108.
        width += hint.width() + (shown++ > 0 ? m_hGap : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true, nullptr);
}

void FlowLayout::invalidate()
{
    // No real width is -1, so the next heightForWidth measures again.
    m_cachedWidth = -1;
    QLayout::invalidate();
}

QList<QRect> FlowLayout::itemRects(const QRect &rect) const
{
    QList<QRect> rects;
    arrange(rect, false, &rects);
    return rects;
}

int FlowLayout::arrange(const QRect &rect, bool place, QList<QRect> *rects) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int width = std::max(1, area.width());
    struct Placed
    {
        qsizetype index;
        QSize size;
    };
    if (rects)
        *rects = QList<QRect>(m_items.size());
    QList<Placed> row;
    int rowWidth = 0;
    int rowHeight = 0;
    int y = area.y();
    const auto flush = [&]() {
        if (row.isEmpty())
            return;
        int x = area.x();
        if (m_rowAlignment & Qt::AlignHCenter)
            x += (width - rowWidth) / 2;
        else if (m_rowAlignment & Qt::AlignRight)
            x += width - rowWidth;
        for (const Placed &placed : row) {
            const QRect box(QPoint(x, y), placed.size);
            if (place)
                m_items.at(placed.index)->setGeometry(box);
            if (rects)
                (*rects)[placed.index] = box;
            x += placed.size.width() + m_hGap;
        }
        // The gap is added after the last row too; the return value takes it off again.
        y += rowHeight + m_vGap;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    bool any = false;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items.at(i);
        if (item->isEmpty())
            continue;
        any = true;
        // The minimum is applied last, so it wins over a smaller maximum.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        if (size.width() > width) {
            size.setWidth(width);
            // Narrowed text may wrap onto more lines, so its height is asked again.
            if (item->hasHeightForWidth())
                size.setHeight(item->heightForWidth(width));
        }
        // With width 100 and gap 8, items of 40 and 40 need 88 and share a row; a third of 30
        // would need 126 and starts the next. An exact fit stays.
        const int needed = row.isEmpty() ? size.width() : rowWidth + m_hGap + size.width();
        if (!row.isEmpty() && needed > width)
            flush();
        // Computed afresh because flush may just have emptied the row.
        rowWidth = row.isEmpty() ? size.width() : rowWidth + m_hGap + size.width();
        rowHeight = std::max(rowHeight, size.height());
        row.append({i, size});
    }
    flush();
    if (!any)
        return contentsMargins().top() + contentsMargins().bottom();
    // Two rows of 20 with a gap of 6 and no margins leave y at 52, giving 46. The top margin is
    // already in y.
    return y - m_vGap - rect.y() + contentsMargins().bottom();
}
