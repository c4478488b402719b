#pragma once

// The AI-notes section filling a design-canvas page in an active window with its overlay host, as the workspace
// shows it, its suggestions answered with none.

#include "CanvasWindow.h"
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"

#include <memory>
#include <optional>

struct NotesWindow
{
    std::unique_ptr<CanvasWindow> screen;
    OverlayHost *overlay = nullptr;
    DesktopAiNotesWorkspacePanel *panel = nullptr;

    /// Shows the section in a window of size, filling the page or at a rectangle of it; false when the window did
    /// not become active.
    [[nodiscard]] bool open(DesktopAiNotesWorkspacePanel::Inputs inputs, DesktopAiNotesWorkspacePanel::Seams seams, QSize size,
                            std::optional<QRect> at = std::nullopt)
    {
        seams.suggestions.extract = [](QString) -> QCoro::Task<QList<DesktopAiSuggestion>> { co_return {}; };
        screen = std::make_unique<CanvasWindow>(size);
        panel = screen->place(new DesktopAiNotesWorkspacePanel(std::move(inputs), std::move(seams)), at);
        overlay = screen->overlay();
        return screen->show();
    }
};
