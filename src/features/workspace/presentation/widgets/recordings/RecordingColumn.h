#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include <QList>

#include <optional>

class EmptyPanelText;
class RecordingList;

// The recent recordings, in the service's order, under the title "최근 녹음"; while the first load runs, and for
// an empty list, a grey sentence instead.
class RecordingColumn : public Panel
{
    Q_OBJECT
public:
    explicit RecordingColumn(QWidget *parent = nullptr);

    void setValues(const QList<DesktopCloudRecording> &recordings, bool loading, const std::optional<QString> &selectedId,
                   bool deletable);

    [[nodiscard]] RecordingList *list() const { return m_list; }
    [[nodiscard]] EmptyPanelText *emptyText() const { return m_empty; }

signals:
    void recordingChosen(const DesktopCloudRecording &recording);
    void deleteChosen(const DesktopCloudRecording &recording);

private:
    EmptyPanelText *m_empty;
    RecordingList *m_list;
};
