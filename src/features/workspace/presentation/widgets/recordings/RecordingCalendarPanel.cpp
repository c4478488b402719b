/*
 * Joins a month grid with the list of the selected day's recordings. setValues() derives
 * everything shown from one list of recordings: the marks per day, the day's title and count, and
 * either the list or a text in its place. Month arrows, day clicks and the list's actions only go
 * out as signals; the panel moves to another month or day when its owner calls setValues() again
 * with the new values.
 */
#include "features/workspace/presentation/widgets/recordings/RecordingCalendarPanel.h"

#include "features/workspace/presentation/widgets/recordings/CalendarArrowButton.h"
#include "features/workspace/presentation/widgets/recordings/CalendarGrid.h"
#include "features/workspace/presentation/widgets/recordings/CalendarRecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/PanelTitle.h"
#include "features/workspace/presentation/widgets/recordings/RecordingFormat.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/RecordingSelection.h"
#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "features/workspace/presentation/widgets/shell/Hairline.h"
#include "theme/RecordingsStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

namespace {

namespace rs = theme::recordings;

} // namespace

RecordingCalendarPanel::RecordingCalendarPanel(QWidget *parent)
    : Panel(parent),
      m_month(new PanelTitle(QString(), this)),
      m_previous(new CalendarArrowButton(Icons::Icon::ChevronLeft, recording_texts::previousMonth(), this)),
      m_next(new CalendarArrowButton(Icons::Icon::ChevronRight, recording_texts::nextMonth(), this)),
      m_grid(new CalendarGrid(this)),
      m_dayTitle(new ThemedLabel(QString(), theme::text::DayTitle, this)),
      m_dayCount(new ThemedLabel(QString(), theme::text::DayCount, this)),
      m_empty(new EmptyPanelText(QString(), this)),
      m_list(new RecordingList([](QWidget *p) { return new CalendarRecordingCard(p); },
                               [](const DesktopCloudRecording &r) { return RecordingFormat::calendarCardSubtitle(r); },
                               rs::CompactCardGap, this))
{
    auto *head = new QHBoxLayout;
    head->setSpacing(rs::ArrowGap);
    head->addWidget(m_month, 1);
    head->addWidget(m_previous);
    head->addWidget(m_next);
    body()->addLayout(head);
    body()->addSpacing(rs::PanelTitleGap);

    // The names sit outside the grid, so this row repeats the grid's gap to stay in line with its
    // columns.
    auto *weekdays = new QHBoxLayout;
    weekdays->setSpacing(rs::GridGap);
    for (int column = 0; column < 7; ++column) {
        auto *name = new ThemedLabel(recording_texts::weekday(column), theme::text::Weekday, this);
        name->setAlignment(Qt::AlignCenter);
        name->setFixedHeight(rs::WeekdayRowHeight);
        // The width of a name is ignored, so with equal stretch all seven columns come out equally
        // wide, however long a name is.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        weekdays->addWidget(name, 1);
    }
    body()->addLayout(weekdays);
    body()->addSpacing(rs::WeekdayGap);
    body()->addWidget(m_grid);
    body()->addSpacing(rs::DayListTop);
    body()->addWidget(new Hairline(Qt::Horizontal, theme::Color::Stroke, this));
    body()->addSpacing(rs::DayListTop);
    body()->addWidget(m_dayTitle);
    body()->addSpacing(rs::DayTitleGap);
    body()->addWidget(m_dayCount);
    body()->addSpacing(rs::DayListGap);
    // The text and the list both stretch into the same remaining height; only one is visible at a
    // time, and a hidden widget takes no room in the layout.
    body()->addWidget(m_empty, 1);
    body()->addWidget(m_list, 1);
    // Until the first setValues() the text holds the place, still blank.
    m_list->hide();

    // addMonths() carries over the year: back from January 2025 gives December 2024.
    // m_visibleMonth stays as it is until setValues() brings the new month.
    connect(m_previous, &QAbstractButton::clicked, this, [this]() { emit monthChosen(m_visibleMonth.addMonths(-1)); });
    connect(m_next, &QAbstractButton::clicked, this, [this]() { emit monthChosen(m_visibleMonth.addMonths(1)); });
    connect(m_grid, &CalendarGrid::dayChosen, this, &RecordingCalendarPanel::dayChosen);
    connect(m_list, &RecordingList::recordingChosen, this, &RecordingCalendarPanel::recordingChosen);
    connect(m_list, &RecordingList::deleteChosen, this, &RecordingCalendarPanel::deleteChosen);
}

void RecordingCalendarPanel::setValues(const QList<DesktopCloudRecording> &recordings, bool loading,
                                       const QDate &visibleMonth, const QDate &selectedDate,
                                       const std::optional<QString> &selectedId, bool deletable)
{
    // Kept as the month's first day, so the arrows step from a day every month has; from the 31st,
    // addMonths() would have to shorten the date for a 30-day month.
    m_visibleMonth = RecordingSelection::firstOfMonth(visibleMonth);
    m_month->setText(recording_texts::monthTitle(m_visibleMonth));
    QHash<QDate, int> marked;
    // A day not yet in the hash starts at 0, so three recordings on one day leave it at 3. The day
    // is the date part of recordedAt(), taken as it comes.
    for (const DesktopCloudRecording &recording : recordings)
        ++marked[recording.recordedAt().date()];
    // All the recordings are marked, also while loading, so days already known show their dots
    // before the list appears.
    m_grid->setValues(m_visibleMonth, selectedDate, marked);

    const QList<DesktopCloudRecording> onDay = RecordingSelection::recordingsOn(recordings, selectedDate);
    m_dayTitle->setText(recording_texts::dayTitle(selectedDate));
    // Reads the title set just above, so the list is announced by the day it belongs to; keep this
    // order.
    m_list->setAccessibleName(m_dayTitle->text());
    m_dayCount->setText(loading ? recording_texts::dayCountLoading() : recording_texts::dayCount(onDay.size()));
    // Loading wins over content: with loading set and two recordings on the day, the loading text
    // shows and the list stays hidden. When loaded, an empty day shows the empty text and any
    // other day the list.
    const bool showList = !loading && !onDay.isEmpty();
    m_empty->setText(loading ? recording_texts::calendarLoading() : recording_texts::dayEmpty());
    m_empty->setVisible(!showList);
    m_list->setVisible(showList);
    // A hidden list is handed no recordings, so it keeps none of the day shown before.
    m_list->setValues(showList ? onDay : QList<DesktopCloudRecording>(), selectedId, deletable);
}
