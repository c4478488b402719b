#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/presentation/widgets/recordings/RecordingSelection.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class RecordingCalendarPanel;
class RecordingColumn;

// The recordings section: the heading, the recent list, the detail pane of the chosen recording (a slot the
// workspace fills) and the month calendar. It owns only the choice (recording, day, month); the workspace hands
// it the list and the loading flag, and hears of a new chosen recording through selectedRecordingChanged().
//
// The widgets are kept across refreshes: a new list updates them in place (scroll positions stay).
class WorkspaceMain : public QWidget
{
    Q_OBJECT
public:
    explicit WorkspaceMain(QWidget *parent = nullptr);

    void setRecordings(const QList<DesktopCloudRecording> &recordings);
    void setLoading(bool loading);
    /// The bins of the cards are offered only once the workspace can delete (deleteChosen()).
    void setDeletionEnabled(bool enabled);
    /// Puts pane between the list and the calendar; it takes the free width. A pane handed before is removed
    /// (not deleted).
    void setDetailPane(QWidget *pane);
    /// Starts the choice afresh, as when the section opens anew: the first recording, or today.
    void restart();

    [[nodiscard]] std::optional<DesktopCloudRecording> selectedRecording() const;
    [[nodiscard]] const RecordingSelection &selection() const { return m_selection; }
    [[nodiscard]] RecordingColumn *column() const { return m_column; }
    [[nodiscard]] RecordingCalendarPanel *calendar() const { return m_calendar; }
    [[nodiscard]] QWidget *detailPane() const { return m_pane; }

    /// The user's choices, as they change the view (the section handles them itself).
    void chooseRecording(const DesktopCloudRecording &recording);
    void chooseDay(const QDate &day);
    void showMonth(const QDate &month);

signals:
    /// The recording the detail pane is to show: after a choice of another one and after each new list.
    void selectedRecordingChanged(const std::optional<DesktopCloudRecording> &recording);
    void deleteChosen(const DesktopCloudRecording &recording);
    void monthChanged(const QDate &month);
    void dayChosen(const QDate &day);

private:
    void redraw(bool newList = false);

    QList<DesktopCloudRecording> m_recordings;
    bool m_loading = true;
    bool m_deletable = false;
    RecordingSelection m_selection;
    std::optional<QString> m_shownId;
    RecordingColumn *m_column;
    RecordingCalendarPanel *m_calendar;
    QHBoxLayout *m_row;
    QPointer<QWidget> m_pane;
};
