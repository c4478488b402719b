#pragma once

#include "features/workspace/presentation/state/DayRange.h"
#include "widgets/Card.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>

#include <optional>

class CalendarArrowButton;
class DesktopButton;
class QAbstractButton;
class ThemedLabel;

// The month calendar the AI-notes section opens for "직접 선택": the days with AI recordings are marked, a first
// tap starts a range and a second ends it (before the first, the two swap; a third starts anew), the arrows show
// other months without a limit, and "적용" answers the range (one day when only its start is picked). "✕", Escape
// and a click outside answer nothing. Local calendar days only. The arrow keys move between the days (Up and Down
// a week), into the neighbouring months too.
class RecordingCalendarDialog : public Card
{
    Q_OBJECT
public:
    /// recordingDays: the local days with AI recordings, each with how many.
    RecordingCalendarDialog(QHash<QDate, int> recordingDays, std::optional<DayRange> initial, QWidget *parent = nullptr);

    [[nodiscard]] const QDate &month() const { return m_month; }
    [[nodiscard]] const std::optional<QDate> &start() const { return m_start; }
    [[nodiscard]] const std::optional<QDate> &end() const { return m_end; }
    [[nodiscard]] QString monthCaption() const;
    [[nodiscard]] QString footerText() const;
    /// The 42 day cells, from the Sunday on or before the month's first day.
    [[nodiscard]] const QList<QAbstractButton *> &days() const { return m_days; }
    [[nodiscard]] QAbstractButton *dayCell(const QDate &day) const;
    [[nodiscard]] CalendarArrowButton *previousButton() const { return m_previous; }
    [[nodiscard]] CalendarArrowButton *nextButton() const { return m_next; }
    [[nodiscard]] CalendarArrowButton *closeButton() const { return m_close; }
    [[nodiscard]] DesktopButton *applyButton() const { return m_apply; }

    /// The number of marked days from the start to the end (the start alone while no end is picked).
    [[nodiscard]] qsizetype recordingsInRange() const;

    void tapDay(const QDate &day);
    void changeMonth(int by);
    /// Puts the focus on the day `days` after from, showing its month first when it is not in the grid.
    void focusDay(const QDate &from, int days);

private:
    void refresh();
    void apply();

    QHash<QDate, int> m_recordingDays;
    QDate m_month;
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    ThemedLabel *m_caption;
    CalendarArrowButton *m_previous;
    CalendarArrowButton *m_next;
    CalendarArrowButton *m_close;
    QList<QAbstractButton *> m_days;
    ThemedLabel *m_footer;
    DesktopButton *m_apply;
};

/// Opens the calendar over the window of `owner` and answers the range applied, or nothing.
[[nodiscard]] QCoro::Task<std::optional<DayRange>> showRecordingCalendarDialog(QWidget *owner,
                                                                               QHash<QDate, int> recordingDays,
                                                                               std::optional<DayRange> initial);
