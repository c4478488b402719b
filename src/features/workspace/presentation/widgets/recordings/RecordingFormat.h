#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DesktopCloudRecording;

// The recordings section's wordings of times and of a card's second line.
class RecordingFormat
{
public:
    RecordingFormat() = delete;

    /// "오늘 09:05" on today's date, else "3.7 09:05" (month and day without leading zeros).
    [[nodiscard]] static QString recordingTime(const QDateTime &local, const QDate &today);
    /// The recent list's line: upload time, size and status joined by " · ".
    [[nodiscard]] static QString cardSubtitle(const DesktopCloudRecording &recording, const QDate &today);
    /// The chosen day's list: the upload's hours and minutes, size and status.
    [[nodiscard]] static QString calendarCardSubtitle(const DesktopCloudRecording &recording);

    /// The 42 days the month grid shows: six weeks from the Sunday on or before the month's first day.
    [[nodiscard]] static QList<QDate> gridDays(const QDate &month);
};
