#pragma once

// The workspace's sections, in the order the sidebar lists them. The administrators' directory is offered only to
// administrators.
enum class WorkspaceSection {
    Recordings,
    AiNotes,
    Shares,
    Settings,
    Admin,
};
