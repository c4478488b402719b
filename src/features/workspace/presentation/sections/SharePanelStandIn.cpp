/*
 * Keeps the newest inputs and puts the title of the share request it holds in the heading.
 */
#include "features/workspace/presentation/sections/SharePanelStandIn.h"

#include "features/workspace/presentation/WorkspaceTexts.h"

#include <QLabel>

SharePanelStandIn::SharePanelStandIn(Inputs inputs, QWidget *parent) : SectionStandIn(u(workspace_texts::kShares), parent)
{
    setInputs(std::move(inputs));
}

void SharePanelStandIn::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    // A null request leaves the held one in place, and the same object passed again is not counted
    // twice.
    if (m_inputs.pendingRequest && m_inputs.pendingRequest != m_composer) {
        m_composer = m_inputs.pendingRequest;
        ++m_taken;
    }
    heading()->setText(m_composer ? u(workspace_texts::kShares) + QStringLiteral(" · ") + m_composer->title()
                                  : u(workspace_texts::kShares));
}
