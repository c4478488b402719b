/*
 * Creates the day cells once and refills them for each month. setValues() is the way in for dates,
 * selection and counts; a click goes out as dayChosen(), and the grid itself selects nothing.
 */
#include "features/workspace/presentation/widgets/recordings/CalendarGrid.h"

#include "features/workspace/presentation/widgets/recordings/CalendarDayButton.h"
#include "features/workspace/presentation/widgets/recordings/RecordingFormat.h"
#include "theme/RecordingsStyle.h"

#include <QGridLayout>

namespace rs = theme::recordings;

CalendarGrid::CalendarGrid(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(rs::GridHeight);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(rs::GridGap);
    for (int i = 0; i < kCells; ++i) {
        auto *cell = new CalendarDayButton(this);
        m_cells[size_t(i)] = cell;
        // Row by row, seven to a row: cell 9 lands in row 1, column 2.
        grid->addWidget(cell, i / 7, i % 7);
        // The day is read at the click, since the same cell stands for other days after each
        // setValues().
        connect(cell, &QAbstractButton::clicked, this, [this, cell]() { emit dayChosen(cell->day()); });
    }
}

void CalendarGrid::setValues(const QDate &visibleMonth, const QDate &selectedDate,
                             const QHash<QDate, int> &recordingDays)
{
    // Must give at least kCells days, as the loop indexes without a check.
    const QList<QDate> days = RecordingFormat::gridDays(visibleMonth);
    for (int i = 0; i < kCells; ++i) {
        const QDate &day = days[i];
        // A day missing from the hash counts as 0 recordings and gets no dot.
        m_cells[size_t(i)]->setDay(day, day.month() == visibleMonth.month() && day.year() == visibleMonth.year(),
                                   day == selectedDate, recordingDays.value(day));
    }
}
