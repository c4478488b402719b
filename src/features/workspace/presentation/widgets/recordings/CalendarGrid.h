#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

#include <array>

class CalendarDayButton;

// Six weeks of seven days, Sunday to Saturday, around the shown month. The cells are made once and handed new
// days; a click on one emits dayChosen() with its day.
class CalendarGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCells = 42;

    explicit CalendarGrid(QWidget *parent = nullptr);

    /// recordingDays: the local days that have recordings, each with how many.
    void setValues(const QDate &visibleMonth, const QDate &selectedDate, const QHash<QDate, int> &recordingDays);

    [[nodiscard]] CalendarDayButton *cell(int index) const { return m_cells[size_t(index)]; }

signals:
    void dayChosen(const QDate &day);

private:
    std::array<CalendarDayButton *, kCells> m_cells{};
};
