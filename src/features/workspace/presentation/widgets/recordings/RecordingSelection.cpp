/*
 * Keeps the chosen id, day and month in step as the user picks things or the list changes. The
 * list itself is not stored: callers pass the current one, and selectedRecording looks the id up
 * in it. The month goes through firstOfMonth wherever it is set, so it can be compared and shown
 * as a month.
 */
#include "features/workspace/presentation/widgets/recordings/RecordingSelection.h"

#include <algorithm>

RecordingSelection::RecordingSelection(const QList<DesktopCloudRecording> &recordings, const QDate &today)
{
    startFrom(recordings, today);
}

void RecordingSelection::startFrom(const QList<DesktopCloudRecording> &recordings, const QDate &today)
{
    // The first in the list's own order, whatever its time; nothing is sorted here.
    const QDate reference = recordings.isEmpty() ? today : recordings.first().recordedAt().date();
    m_visibleMonth = firstOfMonth(reference);
    m_selectedDate = reference;
    m_selectedId = recordings.isEmpty() ? std::nullopt : std::optional<QString>(recordings.first().id());
}

void RecordingSelection::listChanged(const QList<DesktopCloudRecording> &previous,
                                     const QList<DesktopCloudRecording> &recordings)
{
    // With no earlier recordings there is no choice to protect, so day and month move as well.
    // m_selectedDate merely fills the second parameter, which a filled list leaves unused.
    if (previous.isEmpty() && !recordings.isEmpty()) {
        startFrom(recordings, m_selectedDate);
        return;
    }
    // Also guards the dereference in the search below.
    if (!m_selectedId)
        return;
    const bool stillThere = std::any_of(recordings.begin(), recordings.end(),
                                        [this](const DesktopCloudRecording &r) { return r.id() == *m_selectedId; });
    if (stillThere)
        return;
    // The choice goes to the top of the list, not to a neighbour: when B leaves A, B, C, A is
    // chosen.
    m_selectedId = recordings.isEmpty() ? std::nullopt : std::optional<QString>(recordings.first().id());
}

void RecordingSelection::selectDate(const QList<DesktopCloudRecording> &recordings, const QDate &day)
{
    m_selectedDate = day;
    m_visibleMonth = firstOfMonth(day);
    // Sorted by time, unlike the list: from 14:00 and 09:00 in that order, the 09:00 recording is
    // chosen.
    const QList<DesktopCloudRecording> onDay = recordingsOn(recordings, day);
    if (!onDay.isEmpty())
        m_selectedId = onDay.first().id();
}

void RecordingSelection::selectRecording(const DesktopCloudRecording &recording)
{
    m_selectedId = recording.id();
    m_selectedDate = recording.recordedAt().date();
    m_visibleMonth = firstOfMonth(m_selectedDate);
}

void RecordingSelection::showMonth(const QDate &month)
{
    m_visibleMonth = firstOfMonth(month);
}

std::optional<DesktopCloudRecording>
RecordingSelection::selectedRecording(const QList<DesktopCloudRecording> &recordings) const
{
    // Guards the first() at the end, which an empty list does not allow.
    if (recordings.isEmpty())
        return std::nullopt;
    if (m_selectedId) {
        for (const DesktopCloudRecording &recording : recordings) {
            if (recording.id() == *m_selectedId)
                return recording;
        }
    }
    // The fallback is only returned; m_selectedId keeps its value.
    return recordings.first();
}

QList<DesktopCloudRecording> RecordingSelection::recordingsOn(const QList<DesktopCloudRecording> &recordings,
                                                              const QDate &day)
{
    QList<DesktopCloudRecording> onDay;
    for (const DesktopCloudRecording &recording : recordings) {
        if (recording.recordedAt().date() == day)
            onDay.append(recording);
    }
    std::stable_sort(onDay.begin(), onDay.end(), [](const DesktopCloudRecording &a, const DesktopCloudRecording &b) {
        return a.recordedAt() < b.recordedAt();
    });
    return onDay;
}
