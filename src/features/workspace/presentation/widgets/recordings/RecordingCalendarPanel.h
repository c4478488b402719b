#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include <QDate>
#include <QList>

#include <optional>

class CalendarArrowButton;
class CalendarGrid;
class EmptyPanelText;
class QLabel;
class RecordingList;

// The month calendar beside the detail pane: the month with its arrows, the weekday row, the grid marking days
// with recordings, then the chosen day's title, count and recordings (oldest first).
class RecordingCalendarPanel : public Panel
{
    Q_OBJECT
public:
    explicit RecordingCalendarPanel(QWidget *parent = nullptr);

    void setValues(const QList<DesktopCloudRecording> &recordings, bool loading, const QDate &visibleMonth,
                   const QDate &selectedDate, const std::optional<QString> &selectedId, bool deletable);

    [[nodiscard]] QLabel *monthTitle() const { return m_month; }
    [[nodiscard]] CalendarArrowButton *previousButton() const { return m_previous; }
    [[nodiscard]] CalendarArrowButton *nextButton() const { return m_next; }
    [[nodiscard]] CalendarGrid *grid() const { return m_grid; }
    [[nodiscard]] QLabel *dayTitle() const { return m_dayTitle; }
    [[nodiscard]] QLabel *dayCount() const { return m_dayCount; }
    [[nodiscard]] EmptyPanelText *emptyText() const { return m_empty; }
    [[nodiscard]] RecordingList *dayList() const { return m_list; }

signals:
    /// The first day of the month to show.
    void monthChosen(const QDate &month);
    void dayChosen(const QDate &day);
    void recordingChosen(const DesktopCloudRecording &recording);
    void deleteChosen(const DesktopCloudRecording &recording);

private:
    QLabel *m_month;
    CalendarArrowButton *m_previous;
    CalendarArrowButton *m_next;
    CalendarGrid *m_grid;
    QLabel *m_dayTitle;
    QLabel *m_dayCount;
    EmptyPanelText *m_empty;
    RecordingList *m_list;
    QDate m_visibleMonth;
};
