#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class DesktopRecordingDetailPanel;
class RecordingDetailServices;
class SummaryRegenerations;
class WorkspaceMain;

// The recordings section: the list and calendar, with the chosen recording's detail pane in their slot. The chosen
// recording is kept by id across refreshes. Handed new inputs on every refresh; it is never rebuilt for one.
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
        /// The workspace's running summary regenerations (the pane shows its recording's run); unset: the pane's own.
        std::shared_ptr<SummaryRegenerations> regenerations;
    };

    RecordingsSection(Inputs inputs, std::shared_ptr<RecordingDetailServices> detailServices,
                      QWidget *parent = nullptr);

    void setInputs(Inputs inputs);

    [[nodiscard]] WorkspaceMain *main() const { return m_main; }
    [[nodiscard]] DesktopRecordingDetailPanel *detail() const { return m_detail; }
    /// The chosen recording's id, empty without one.
    [[nodiscard]] QString selectedId() const;
    void select(const QString &recordingId);

private:
    Inputs m_inputs;
    WorkspaceMain *m_main;
    DesktopRecordingDetailPanel *m_detail;
};
