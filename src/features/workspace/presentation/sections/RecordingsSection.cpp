/*
 * Joins the recordings list to the detail pane: a selection change in the list sets the pane's
 * recording, and a deletion chosen in the list goes to the callback currently held. The
 * constructor wires both signals before it applies the first inputs; later inputs update the same
 * widgets in place.
 */
#include "features/workspace/presentation/sections/RecordingsSection.h"

#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"

#include <QVBoxLayout>

RecordingsSection::RecordingsSection(Inputs inputs, std::shared_ptr<RecordingDetailServices> detailServices,
                                     QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_main = new WorkspaceMain(this);
    m_detail = new DesktopRecordingDetailPanel(std::move(detailServices), {}, this);
    m_main->setDetailPane(m_detail);
    layout->addWidget(m_main);
    // Connected before the first setInputs, so a selection made while the list is being filled
    // also reaches the pane.
    connect(m_main, &WorkspaceMain::selectedRecordingChanged, m_detail, &DesktopRecordingDetailPanel::setRecording);
    connect(m_main, &WorkspaceMain::deleteChosen, this, [this](const DesktopCloudRecording &recording) {
        // Looked up at the time of the signal, so a callback that a refresh replaced or cleared is
        // respected.
        if (m_inputs.onDelete)
            m_inputs.onDelete(recording);
    });
    setInputs(std::move(inputs));
}

void RecordingsSection::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    // The detail pane keeps its own state; only where its share and its deletion go are handed on.
    m_detail->setOnShare(m_inputs.onShare);
    m_detail->setOnDelete(m_inputs.onDelete);
    m_detail->setRegenerations(m_inputs.regenerations);
    // An unset callback becomes false here, which turns deletion off in the list.
    m_main->setDeletionEnabled(bool(m_inputs.onDelete));
    m_main->setLoading(m_inputs.loading);
    // Filled last, so that a selection changed by the new list finds the pane with its callbacks
    // and regenerations already in place.
    m_main->setRecordings(m_inputs.recordings);
}

QString RecordingsSection::selectedId() const
{
    const std::optional<DesktopCloudRecording> chosen = m_main->selectedRecording();
    return chosen ? chosen->id() : QString();
}

void RecordingsSection::select(const QString &recordingId)
{
    // Searches the inputs last handed over; an id that isn't among them leaves the selection as it
    // was.
    for (const DesktopCloudRecording &recording : m_inputs.recordings)
        if (recording.id() == recordingId)
            m_main->chooseRecording(recording);
}
