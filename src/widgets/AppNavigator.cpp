/*
 * Keeps the pages in a QStackedLayout whose order is the stack: the root at index 0, the newest
 * page last. Pushing and removing both end by showing the last page, then emit pagesChanged.
 */
#include "widgets/AppNavigator.h"

#include "widgets/WidgetTree.h"

#include <QStackedLayout>

AppNavigator::AppNavigator(QWidget *root, QWidget *parent) : QWidget(parent), m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(root);
}

AppNavigator *AppNavigator::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = widget_tree::outward(w)) {
        if (auto *nav = qobject_cast<AppNavigator *>(w))
            return nav;
    }
    return nullptr;
}

void AppNavigator::push(QWidget *page)
{
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    Q_EMIT pagesChanged();
}

void AppNavigator::remove(QWidget *page)
{
    const int index = m_stack->indexOf(page);
    // Index 0 is the root, which stays, and -1 a page not held here.
    if (index <= 0)
        return;
    m_stack->removeWidget(page);
    // removeWidget leaves the page a child of this widget, so without this it could stay visible
    // until its deletion.
    page->hide();
    page->deleteLater();
    m_stack->setCurrentIndex(m_stack->count() - 1);
    Q_EMIT pagesChanged();
}

int AppNavigator::depth() const
{
    return m_stack->count();
}

QWidget *AppNavigator::top() const
{
    return m_stack->currentWidget();
}

QList<QWidget *> AppNavigator::pages() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_stack->count(); ++i)
        out << m_stack->widget(i);
    return out;
}
