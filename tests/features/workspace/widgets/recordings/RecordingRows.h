/*
 * Builds recordings for tests by filling a JSON row and sending it through
 * DesktopCloudRecording::fromRow, then orders lists and reads back their ids.
 */
#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

// Recordings as the service reads them from `cloud_recording_objects` rows: ids, UTC times and sizes.
namespace recording_rows {

// An empty upload time falls back to the recording time and an empty file name to the id plus
// .m4a, so an id and a time are enough for a recording.
inline DesktopCloudRecording recording(const QString &id, const QString &recordedUtc, qint64 size = 2'621'440,
                                       const QString &uploadedUtc = QString(), const QString &fileName = QString())
{
    json::Json row = json::Json::object();
    row["id"] = id.toStdString();
    row["file_name"] = (fileName.isEmpty() ? id + QStringLiteral(".m4a") : fileName).toStdString();
    row["size_bytes"] = size;
    row["recorded_at"] = recordedUtc.toStdString();
    row["uploaded_at"] = (uploadedUtc.isEmpty() ? recordedUtc : uploadedUtc).toStdString();
    row["status"] = "active";
    return DesktopCloudRecording::fromRow(row);
}

/// In the service's display order.
inline QList<DesktopCloudRecording> sorted(QList<DesktopCloudRecording> recordings)
{
    // Sorts the by-value copy in place, so the caller's list keeps its order. The empty array
    // gives nothing to join.
    DesktopCloudRecording::joinAndSort(recordings, json::Json::array());
    return recordings;
}

inline QStringList ids(const QList<DesktopCloudRecording> &recordings)
{
    QStringList out;
    for (const DesktopCloudRecording &r : recordings)
        out << r.id();
    return out;
}

} // namespace recording_rows
