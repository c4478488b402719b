#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the recordings section has chosen: the recording shown in the detail pane, the day whose recordings the
// calendar lists and the month it shows. Days are local calendar days (a recording's recordedAt is local time).
// No widgets, so the rules are tested alone; WorkspaceMain owns one and draws from it.
class RecordingSelection
{
public:
    /// Starts from the first recording of the list, or from today without one.
    RecordingSelection(const QList<DesktopCloudRecording> &recordings, const QDate &today);

    /// A new list from the workspace: the first recording when the old list was empty, or when the chosen one is
    /// gone (then the month and day stay); otherwise nothing changes.
    void listChanged(const QList<DesktopCloudRecording> &previous, const QList<DesktopCloudRecording> &recordings);
    /// The day, its month, and its oldest recording when it has one (a day without recordings keeps the choice).
    void selectDate(const QList<DesktopCloudRecording> &recordings, const QDate &day);
    /// The recording, its day and its month.
    void selectRecording(const DesktopCloudRecording &recording);
    /// Only the shown month; the day and the recording stay.
    void showMonth(const QDate &month);

    [[nodiscard]] const QDate &visibleMonth() const { return m_visibleMonth; }
    [[nodiscard]] const QDate &selectedDate() const { return m_selectedDate; }
    [[nodiscard]] const std::optional<QString> &selectedId() const { return m_selectedId; }

    /// The recording with the chosen id, else the first of the list; nothing for an empty list.
    [[nodiscard]] std::optional<DesktopCloudRecording> selectedRecording(const QList<DesktopCloudRecording> &recordings) const;

    /// The recordings made on day, oldest first; equal times keep the list's order.
    [[nodiscard]] static QList<DesktopCloudRecording> recordingsOn(const QList<DesktopCloudRecording> &recordings,
                                                                   const QDate &day);
    [[nodiscard]] static QDate firstOfMonth(const QDate &day) { return QDate(day.year(), day.month(), 1); }

private:
    void startFrom(const QList<DesktopCloudRecording> &recordings, const QDate &today);

    QDate m_visibleMonth;
    QDate m_selectedDate;
    std::optional<QString> m_selectedId;
};
