#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCalendarPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "features/workspace/presentation/widgets/recordings/SectionPage.h"
#include "theme/RecordingsStyle.h"
#include "widgets/FocusRing.h"

#include <QHBoxLayout>
#include <QPainter>

namespace rs = theme::recordings;

WorkspaceMain::WorkspaceMain(QWidget *parent)
    : QWidget(parent),
      m_selection({}, Clock::instance().now().date()),
      m_column(new RecordingColumn(this)),
      m_calendar(new RecordingCalendarPanel(this))
{
    m_row = SectionPage::lay(this, recording_texts::heading(), recording_texts::headingLine());
    m_column->setFixedWidth(rs::ColumnWidth);
    m_calendar->setFixedWidth(rs::CalendarWidth);
    m_row->addWidget(m_column);
    m_row->addStretch(1);   // the detail pane's place until it is handed over
    m_row->addWidget(m_calendar);

    connect(m_column, &RecordingColumn::recordingChosen, this, &WorkspaceMain::chooseRecording);
    connect(m_calendar, &RecordingCalendarPanel::recordingChosen, this, &WorkspaceMain::chooseRecording);
    connect(m_column, &RecordingColumn::deleteChosen, this, &WorkspaceMain::deleteChosen);
    connect(m_calendar, &RecordingCalendarPanel::deleteChosen, this, &WorkspaceMain::deleteChosen);
    connect(m_calendar, &RecordingCalendarPanel::dayChosen, this, &WorkspaceMain::chooseDay);
    connect(m_calendar, &RecordingCalendarPanel::monthChosen, this, &WorkspaceMain::showMonth);
    redraw();
}

void WorkspaceMain::setRecordings(const QList<DesktopCloudRecording> &recordings)
{
    // The same list again (another part of the workspace changed): the cards, the month and the pane stay as
    // they are.
    if (recordings == m_recordings)
        return;
    const QList<DesktopCloudRecording> previous = m_recordings;
    m_recordings = recordings;
    m_selection.listChanged(previous, m_recordings);
    redraw(true);
}

void WorkspaceMain::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    redraw();
}

void WorkspaceMain::setDeletionEnabled(bool enabled)
{
    if (enabled == m_deletable)
        return;
    m_deletable = enabled;
    redraw();
}

void WorkspaceMain::setDetailPane(QWidget *pane)
{
    if (pane == m_pane)
        return;
    if (m_pane) {
        m_row->removeWidget(m_pane);
        m_pane->hide();
        m_pane->setParent(nullptr);
    }
    m_pane = pane;
    QLayoutItem *place = m_row->itemAt(1);
    if (place && place->spacerItem())
        delete m_row->takeAt(1);
    if (pane) {
        m_row->insertWidget(1, pane, 1);
        pane->show();
    } else {
        m_row->insertStretch(1, 1);
    }
}

void WorkspaceMain::restart()
{
    m_selection = RecordingSelection(m_recordings, Clock::instance().now().date());
    redraw();
}

std::optional<DesktopCloudRecording> WorkspaceMain::selectedRecording() const
{
    return m_selection.selectedRecording(m_recordings);
}

void WorkspaceMain::chooseRecording(const DesktopCloudRecording &recording)
{
    m_selection.selectRecording(recording);
    redraw();
}

void WorkspaceMain::chooseDay(const QDate &day)
{
    m_selection.selectDate(m_recordings, day);
    redraw();
    emit dayChosen(day);
}

void WorkspaceMain::showMonth(const QDate &month)
{
    m_selection.showMonth(month);
    redraw();
    emit monthChanged(m_selection.visibleMonth());
}

void WorkspaceMain::redraw(bool newList)
{
    const std::optional<DesktopCloudRecording> selected = selectedRecording();
    const std::optional<QString> highlighted = selected ? std::optional<QString>(selected->id()) : std::nullopt;
    m_column->setValues(m_recordings, m_loading, highlighted, m_deletable);
    m_calendar->setValues(m_recordings, m_loading, m_selection.visibleMonth(), m_selection.selectedDate(), highlighted,
                          m_deletable);
    // Tab as the eye reads it: the list (cards made since come last in the window otherwise), the pane, the month.
    QList<QWidget *> stops = focus_ring::tabStops(m_column);
    if (m_pane)
        stops << focus_ring::tabStops(m_pane);
    focus_ring::chain(stops << focus_ring::tabStops(m_calendar));
    // The pane hears of another recording and of each new list (the same recording may come back with new AI
    // counters; the pane compares them itself). A change of day or month alone tells it nothing.
    if (newList || highlighted != m_shownId) {
        m_shownId = highlighted;
        emit selectedRecordingChanged(selected);
    }
}
