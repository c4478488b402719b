#pragma once

#include "features/workspace/presentation/state/DesktopShareWorkspacePanelState.h"
#include "services/cloud/CloudBackend.h"

#include <QWidget>

class CreateSharePanel;
class ShareDetailPanel;
class ShareListPanel;

// The shares section, "공유함": the list of the account's links, the detail of the chosen link or of the request
// waiting to become one, and the create panel, side by side. What it shows and does is its state's; the panel
// draws the state whenever it changes and shows the state's dialogs over the window. The workspace keeps it while
// the section shows and hands it its inputs on every redraw; it is made anew on every visit.
class DesktopShareWorkspacePanel : public QWidget
{
    Q_OBJECT
public:
    using Request = DesktopShareWorkspacePanelState::Request;
    using Inputs = DesktopShareWorkspacePanelState::Inputs;

    /// Talks to the backend through its own cloud service over backend.
    explicit DesktopShareWorkspacePanel(Inputs inputs, CloudBackend backend = CloudBackend::standard(),
                                        QWidget *parent = nullptr);
    ~DesktopShareWorkspacePanel() override;

    void setInputs(Inputs inputs);

    [[nodiscard]] DesktopShareWorkspacePanelState *state() const { return m_state; }
    [[nodiscard]] ShareListPanel *list() const { return m_list; }
    [[nodiscard]] ShareDetailPanel *detail() const { return m_detail; }
    [[nodiscard]] CreateSharePanel *createPanel() const { return m_create; }
    /// The control the keyboard starts on when it comes into this section: the shown link's first button, else
    /// the create button of a request, else the shown card; null when none is there.
    [[nodiscard]] QWidget *keyboardEntry() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void renderList();
    void renderDetail();
    void renderCreate();
    void keepKeyboardFocus();
    [[nodiscard]] DesktopShareWorkspacePanelState::Dialogs dialogs();

    DesktopShareWorkspacePanelState *m_state;
    ShareListPanel *m_list;
    ShareDetailPanel *m_detail;
    CreateSharePanel *m_create;
    quint64 m_listRevision = 0;
    bool m_listDrawn = false;
    bool m_createWasFocused = false;
};
