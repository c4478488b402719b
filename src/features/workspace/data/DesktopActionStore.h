#pragma once

#include <QMap>
#include <QString>

// The user's ticks of a recording's action checklist, kept on this computer only: one JSON object per recording
// in the roaming "Velmora AI/ai_action_checks" folder, each member a checkbox line's cleaned text with true or
// false. Never fails towards its callers: an unusable file reads as no ticks.
class DesktopActionStore
{
public:
    using Checks = QMap<QString, bool>;

    /// The file's boolean members; nothing for a missing file, one that is not a JSON object, or on any error.
    [[nodiscard]] static Checks load(const QString &recordingId);
    /// Writes the whole map in place of the file, atomically; false when it could not be written.
    static bool save(const QString &recordingId, const Checks &checks);
    /// The recording's file (the folder is created).
    [[nodiscard]] static QString file(const QString &recordingId);

    static constexpr const char kFolder[] = "ai_action_checks";
};
