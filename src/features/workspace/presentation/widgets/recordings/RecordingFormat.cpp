/*
 * Turns a recording's upload time, size and status into one line of text, and a month into the
 * days of its grid. Nothing is stored, and the caller says which day is today. Times are printed
 * as they come, without conversion, so they must already be local.
 */
#include "features/workspace/presentation/widgets/recordings/RecordingFormat.h"

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"

namespace {

// Six weeks hold any month: at most 6 days before the 1st plus 31 make 37.
constexpr int kGridDays = 42;

QString separator()
{
    return QStringLiteral(" · ");
}

QString hoursMinutes(const QDateTime &local)
{
    return local.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

QString RecordingFormat::recordingTime(const QDateTime &local, const QDate &today)
{
    const QDate day = local.date();
    // Both prefixes end in their own space, so the time follows directly.
    if (day == today)
        return recording_texts::today() + hoursMinutes(local);
    return QStringLiteral("%1.%2 ").arg(day.month()).arg(day.day()) + hoursMinutes(local);
}

QString RecordingFormat::cardSubtitle(const DesktopCloudRecording &recording, const QDate &today)
{
    return recordingTime(recording.uploadedAt(), today) + separator() +
           WorkspaceFormat::formatBytes(recording.sizeBytes()) + separator() + recording.statusLabel();
}

QString RecordingFormat::calendarCardSubtitle(const DesktopCloudRecording &recording)
{
    return hoursMinutes(recording.uploadedAt()) + separator() + WorkspaceFormat::formatBytes(recording.sizeBytes()) +
           separator() + recording.statusLabel();
}

QList<QDate> RecordingFormat::gridDays(const QDate &month)
{
    // Only the year and month are read, so any day of the month will do. October 2026 begins on a
    // Thursday, offset 4, and its grid on 27 September; November begins on a Sunday, 7 % 7 = 0,
    // and its grid on the 1st.
    const QDate first(month.year(), month.month(), 1);
    // Qt counts Monday as 1 and Sunday as 7; the grid's weeks start on Sunday.
    const int offset = first.dayOfWeek() % 7;
    // Calendar days, not 24-hour steps: a day-light saving change cannot skip or repeat a day.
    const QDate start = first.addDays(-offset);
    QList<QDate> days;
    days.reserve(kGridDays);
    for (int i = 0; i < kGridDays; ++i)
        days.append(start.addDays(i));
    return days;
}
