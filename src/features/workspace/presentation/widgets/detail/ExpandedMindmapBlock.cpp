/*
 * A thin wrapper that gives a MindmapForms in its Boxed placement the whole of the widget, without
 * margins, and passes each new result on to it.
 */
#include "features/workspace/presentation/widgets/detail/ExpandedMindmapBlock.h"

#include "features/workspace/presentation/widgets/detail/MindmapForms.h"

#include <QVBoxLayout>

ExpandedMindmapBlock::ExpandedMindmapBlock(std::optional<DesktopCloudAiResult> result, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_forms = new MindmapForms(MindmapForms::Placement::Boxed, std::move(result), this);
    column->addWidget(m_forms);
}

void ExpandedMindmapBlock::setResult(std::optional<DesktopCloudAiResult> result)
{
    m_forms->setResult(std::move(result));
}
