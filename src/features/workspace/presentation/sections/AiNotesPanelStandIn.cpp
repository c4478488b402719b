/*
 * Gives the base frame its heading and keeps the inputs by move, showing none of them.
 */
#include "features/workspace/presentation/sections/AiNotesPanelStandIn.h"

#include "features/workspace/presentation/WorkspaceTexts.h"

AiNotesPanelStandIn::AiNotesPanelStandIn(Inputs inputs, QWidget *parent)
    : SectionStandIn(u(workspace_texts::kAiNotes), parent), m_inputs(std::move(inputs))
{
}
