#include "app/DesktopAppGate.h"

#include "widgets/ProgressRing.h"

#include <QGridLayout>
#include <QStackedLayout>

DesktopAppGate::DesktopAppGate(ScreenFactory behindGate, QWidget *parent)
    : QWidget(parent), m_behindGate(std::move(behindGate)), m_stack(new QStackedLayout(this))
{
    setAutoFillBackground(true);
    m_stack->addWidget(buildProgressPage());
}

QWidget *DesktopAppGate::buildProgressPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QGridLayout(page);
    layout->addWidget(new ProgressRing(28, theme::Color::Primary, page), 0, 0, Qt::AlignCenter);
    return page;
}

QWidget *DesktopAppGate::currentScreen() const
{
    return m_stack->currentWidget();
}
