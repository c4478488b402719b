/*
 * Sets the settings title as the base's heading and stores the inputs, showing none of them.
 */
#include "features/workspace/presentation/sections/SettingsPanelStandIn.h"

#include "features/workspace/presentation/WorkspaceTexts.h"

SettingsPanelStandIn::SettingsPanelStandIn(Inputs inputs, QWidget *parent)
    : SectionStandIn(u(workspace_texts::kSettings), parent), m_inputs(std::move(inputs))
{
}
