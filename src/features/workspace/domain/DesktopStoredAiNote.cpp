/*
 * Builds a stored note from a decoded JSON object, passing each field through a lenient reader so
 * that one bad field costs only its own value.
 */
#include "features/workspace/domain/DesktopStoredAiNote.h"

#include "core/Clock.h"

#include <nlohmann/json.hpp>

DesktopStoredAiNote::DesktopStoredAiNote(QString id, DesktopGeneratedAiNote note, QStringList sourceRecordingIds,
                                         qint64 sourceCount, QString mode, QDateTime createdAt)
    : m_id(std::move(id)), m_note(std::move(note)), m_sourceRecordingIds(std::move(sourceRecordingIds)),
      m_sourceCount(sourceCount), m_mode(std::move(mode)), m_createdAt(std::move(createdAt))
{
}

DesktopStoredAiNote DesktopStoredAiNote::fromJson(const json::Json &map)
{
    // Held as an optional so the clock is asked only when no date was read; reading such an object
    // twice can then give two different times.
    const auto created = json::parseDate(json::at(map, "createdAt"));
    // When asMap yields nothing, an empty object stands in, and DesktopGeneratedAiNote::fromJson
    // still has a value to read.
    return DesktopStoredAiNote(json::textAt(map, "id"),
                               DesktopGeneratedAiNote::fromJson(json::asMap(json::at(map, "note")).value_or(json::Json::object())),
                               json::nonBlankStrings(json::at(map, "sourceRecordingIds")),
                               json::parseInt(json::at(map, "sourceCount")),
                               json::textAt(map, "mode", QStringLiteral("digest")),
                               created ? created->toLocalTime() : Clock::instance().now());
}
