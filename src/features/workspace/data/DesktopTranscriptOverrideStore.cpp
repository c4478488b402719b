/*
 * Stores a corrected transcript and its speaker names together in one JSON object per recording,
 * with the time of saving. Saving settles the path and the time first and passes them on to the
 * writer, which uses only what it is given. Each load reads the file afresh and leaves the
 * interpretation to a function that works on the parsed object, so a caller needing both lines and
 * names can read once and use those directly.
 */
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"

#include "features/workspace/data/OverrideFile.h"

#include <nlohmann/json.hpp>

void DesktopTranscriptOverrideStore::save(const QString &recordingId, const QList<DesktopAiTranscriptSegment> &lines,
                                          const SpeakerNames &speakerNames)
{
    write(fileFor(recordingId), OverrideFile::savedAtNow(), lines, speakerNames);
}

QString DesktopTranscriptOverrideStore::fileFor(const QString &recordingId)
{
    return OverrideFile::path(QString::fromLatin1(kFolder), recordingId);
}

void DesktopTranscriptOverrideStore::write(const QString &file, const QString &savedAt,
                                           const QList<DesktopAiTranscriptSegment> &lines, const SpeakerNames &speakerNames)
{
    json::Json segments = json::Json::array();
    for (const DesktopAiTranscriptSegment &line : lines) {
        json::Json entry{{"speaker", json::str(line.speaker())},
                         {"text", json::str(line.text())},
                         {"startMs", qint64(line.start().count())}};
        // A line without an end gets no endMs member at all, rather than a zero that would read as
        // a time.
        if (line.end())
            entry["endMs"] = qint64(line.end()->count());
        segments.push_back(std::move(entry));
    }
    json::Json names = json::Json::object();
    // The label is the member's key, so a label listed twice keeps only its later name: S1 to A,
    // then S1 to B, is stored as {"S1": "B"}.
    for (const auto &[label, name] : speakerNames)
        names[json::str(label)] = json::str(name);
    (void)OverrideFile::write(file, json::Json{{"savedAt", json::str(savedAt)},
                                               {"segments", std::move(segments)},
                                               {"speakerNames", std::move(names)}});
}

std::optional<QList<DesktopAiTranscriptSegment>> DesktopTranscriptOverrideStore::load(const QString &recordingId)
{
    const std::optional<json::Json> file = OverrideFile::readObject(fileFor(recordingId));
    return file ? linesIn(*file) : std::nullopt;
}

std::optional<QList<DesktopAiTranscriptSegment>> DesktopTranscriptOverrideStore::linesIn(const json::Json &file)
{
    const json::Json &segments = json::at(file, "segments");
    // Nothing here differs from an empty list: a file without a segments array gives no
    // transcript, while "segments": [] gives a transcript with no lines.
    if (!segments.is_array())
        return std::nullopt;
    QList<DesktopAiTranscriptSegment> lines;
    for (const json::Json &element : segments)
        if (element.is_object())
            lines.append(DesktopAiTranscriptSegment::fromJson(element));
    return lines;
}

DesktopTranscriptOverrideStore::SpeakerNames DesktopTranscriptOverrideStore::loadSpeakerNames(const QString &recordingId)
{
    // A missing file and a file without names look the same to the caller: both give an empty
    // list.
    const std::optional<json::Json> file = OverrideFile::readObject(fileFor(recordingId));
    return file ? namesIn(*file) : SpeakerNames();
}

DesktopTranscriptOverrideStore::SpeakerNames DesktopTranscriptOverrideStore::namesIn(const json::Json &file)
{
    SpeakerNames names;
    const json::Json &stored = json::at(file, "speakerNames");
    if (!stored.is_object())
        return names;
    for (const auto &[label, name] : stored.items())
        if (name.is_string())
            names.append({json::qstr(label), json::qstr(name.get<std::string>())});
    return names;
}

std::optional<QDateTime> DesktopTranscriptOverrideStore::loadSavedAt(const QString &recordingId)
{
    const std::optional<json::Json> file = OverrideFile::readObject(fileFor(recordingId));
    return file ? OverrideFile::readSavedAt(*file) : std::nullopt;
}
