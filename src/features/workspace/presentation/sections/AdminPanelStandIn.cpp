/*
 * Passes the administrators' title to the base frame, which shows it as the heading.
 */
#include "features/workspace/presentation/sections/AdminPanelStandIn.h"

#include "features/workspace/presentation/WorkspaceTexts.h"

AdminPanelStandIn::AdminPanelStandIn(QWidget *parent) : SectionStandIn(u(workspace_texts::kAdmin), parent) {}
