#pragma once

// Recordings and stored notes as the AI-notes tests build them: recordings at a local time, with or without an AI
// result, and the list answer of `list_ai_notes` around note objects.

#include "DevBackendLauncher.h"
#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopCloudRecording.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace note_rows {

struct Made
{
    const char *id;
    const char *localTime;  // "2026-12-15T09:30:00", in the test's zone
    bool ai = true;
    const char *fileName = nullptr;
    int transcripts = 3;
    int summaries = 1;
    bool mindmap = true;
};

inline DesktopCloudRecording recording(const Made &m)
{
    json::Json row = json::Json::object();
    row["id"] = m.id;
    row["file_name"] = m.fileName ? m.fileName : (std::string(m.id) + ".m4a");
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(m.localTime), Qt::ISODateWithMs);
    row["recorded_at"] = at.toUTC().toString(Qt::ISODateWithMs).toStdString();
    row["status"] = "active";
    const DesktopCloudRecording plain = DesktopCloudRecording::fromRow(row);
    if (!m.ai)
        return plain;
    json::Json ai = json::Json::object();
    ai["transcript_count"] = m.transcripts;
    ai["summary_count"] = m.summaries;
    ai["has_mindmap"] = m.mindmap;
    return plain.copyWithAiResult(ai);
}

/// In the workspace's display order (later day first, earlier first within a day).
inline QList<DesktopCloudRecording> recordings(std::initializer_list<Made> made)
{
    QList<DesktopCloudRecording> out;
    for (const Made &m : made)
        out.append(recording(m));
    DesktopCloudRecording::joinAndSort(out, json::Json::array());
    return out;
}

inline QStringList ids(const QList<DesktopCloudRecording> &recordings)
{
    QStringList out;
    for (const DesktopCloudRecording &r : recordings)
        out << r.id();
    return out;
}

/// A stored note of the list answer.
inline json::Json stored(const char *id, const char *title, std::initializer_list<const char *> sources = {},
                         const char *mode = "digest", const char *createdAt = "2026-12-15T00:00:00Z")
{
    json::Json ids = json::Json::array();
    for (const char *s : sources)
        ids.push_back(s);
    json::Json note = json::Json::object();
    note["id"] = id;
    note["note"] = {{"title", title}};
    note["sourceRecordingIds"] = ids;
    note["sourceCount"] = sources.size();
    note["mode"] = mode;
    note["createdAt"] = createdAt;
    return note;
}

/// A note of the demo's as the devbackend lists it (its seed, read from the source tree); null when there is none
/// of that id.
inline json::Json seeded(const char *id)
{
    const DevBackendLauncher::Json seed = DevBackendLauncher::defaultSeed();
    for (const auto &row : seed["tables"]["cloud_ai_notes"]["rows"])
        if (row["id"] == id)
            return json::Json{{"id", json::Json::parse(row["id"].dump())},
                              {"note", json::Json::parse(row["note"].dump())},
                              {"sourceRecordingIds", json::Json::parse(row["source_recording_ids"].dump())},
                              {"sourceCount", json::Json::parse(row["source_count"].dump())},
                              {"mode", json::Json::parse(row["mode"].dump())},
                              {"createdAt", json::Json::parse(row["created_at"].dump())}};
    return json::Json();
}

/// {"success": true, "data": {"notes": [...]}}.
inline json::Json listAnswer(std::initializer_list<json::Json> notes)
{
    json::Json list = json::Json::array();
    for (const json::Json &n : notes)
        list.push_back(n);
    json::Json answer = json::Json::object();
    answer["success"] = true;
    answer["data"] = {{"notes", list}};
    return answer;
}

/// The answer of `generate_ai_note`.
inline json::Json generated(const char *id, const char *title)
{
    json::Json answer = json::Json::object();
    answer["success"] = true;
    answer["data"] = {{"noteId", id}, {"note", {{"title", title}}}};
    return answer;
}

} // namespace note_rows
