#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"

#include <QList>
#include <QWidget>

#include <functional>

class DesktopOutlineButton;
class QLabel;
class QListWidget;
class RecordingDetailStandIn;

// The recordings section until its list, calendar and detail pane land: the recordings in the service's order
// beside the detail pane, the first one chosen at once and the choice kept by id across refreshes, and the
// loading and empty texts. Handed new inputs on every refresh; it is never rebuilt for one.
class RecordingsSection : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        QList<DesktopCloudRecording> recordings;
        bool loading = true;
        /// Not offered when unset.
        std::function<void(DesktopCloudRecording)> onDelete;
        std::function<void(DesktopShareRequest)> onShare;
    };

    explicit RecordingsSection(Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);

    [[nodiscard]] QListWidget *list() const { return m_list; }
    [[nodiscard]] QLabel *stateText() const { return m_stateText; }
    [[nodiscard]] RecordingDetailStandIn *detail() const { return m_detail; }
    [[nodiscard]] DesktopOutlineButton *deleteButton() const { return m_delete; }
    /// The chosen recording's id, empty without one.
    [[nodiscard]] QString selectedId() const { return m_selectedId; }
    void select(const QString &recordingId);

private:
    void render();
    void onRowChanged(int row);

    Inputs m_inputs;
    QString m_selectedId;
    QListWidget *m_list;
    QLabel *m_stateText;
    DesktopOutlineButton *m_delete;
    RecordingDetailStandIn *m_detail;
    bool m_rendering = false;
};
