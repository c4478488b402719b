#pragma once

// The AI-notes section alone in a window with its overlay host, as the workspace shows it, its suggestions
// answered with none.

#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"
#include "widgets/OverlayHost.h"

#include <QTest>
#include <QVBoxLayout>

#include <memory>

struct NotesWindow
{
    std::unique_ptr<QWidget> page;
    OverlayHost *overlay = nullptr;
    DesktopAiNotesWorkspacePanel *panel = nullptr;

    /// Shows the section; false when the window did not come up.
    [[nodiscard]] bool open(DesktopAiNotesWorkspacePanel::Inputs inputs, DesktopAiNotesWorkspacePanel::Seams seams, QSize size)
    {
        seams.suggestions.extract = [](QString) -> QCoro::Task<QList<DesktopAiSuggestion>> { co_return {}; };
        page = std::make_unique<QWidget>();
        page->resize(size);
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new DesktopAiNotesWorkspacePanel(std::move(inputs), std::move(seams), page.get());
        layout->addWidget(panel);
        overlay = new OverlayHost(page.get());
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }
};
