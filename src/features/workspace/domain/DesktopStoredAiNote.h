#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopGeneratedAiNote.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// An AI note the backend keeps, with the recordings it was written from.
class DesktopStoredAiNote
{
public:
    DesktopStoredAiNote(QString id, DesktopGeneratedAiNote note, QStringList sourceRecordingIds, qint64 sourceCount,
                        QString mode, QDateTime createdAt);

    /// Never fails: a missing note carries the content defaults, a missing mode is "digest", an unreadable
    /// creation time is now (the clock's). Local time.
    [[nodiscard]] static DesktopStoredAiNote fromJson(const json::Json &map);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const DesktopGeneratedAiNote &note() const { return m_note; }
    [[nodiscard]] const QStringList &sourceRecordingIds() const { return m_sourceRecordingIds; }
    [[nodiscard]] qint64 sourceCount() const { return m_sourceCount; }
    [[nodiscard]] const QString &mode() const { return m_mode; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }

private:
    QString m_id;
    DesktopGeneratedAiNote m_note;
    QStringList m_sourceRecordingIds;
    qint64 m_sourceCount;
    QString m_mode;
    QDateTime m_createdAt;
};
