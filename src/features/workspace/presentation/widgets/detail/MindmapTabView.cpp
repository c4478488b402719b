/*
 * Stacks an optional bar directly above the mind-map forms and hands new results and restarts on
 * to those forms.
 */
#include "features/workspace/presentation/widgets/detail/MindmapTabView.h"

#include "features/workspace/presentation/widgets/detail/MindmapForms.h"

#include <QVBoxLayout>

MindmapTabView::MindmapTabView(std::optional<DesktopCloudAiResult> result, QWidget *bar, QWidget *parent)
    : QWidget(parent), m_bar(bar)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (bar)
        column->addWidget(bar);
    m_forms = new MindmapForms(MindmapForms::Placement::Filling, std::move(result), this);
    // Only the forms have a stretch factor, so they take the height that the bar leaves.
    column->addWidget(m_forms, 1);
}

void MindmapTabView::setResult(std::optional<DesktopCloudAiResult> result)
{
    m_forms->setResult(std::move(result));
}

void MindmapTabView::startAfresh()
{
    m_forms->startAfresh();
}
