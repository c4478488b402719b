#pragma once

#include "features/workspace/domain/DesktopGeneratedAiNote.h"
#include "features/workspace/domain/DesktopStoredAiNote.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

// AI notes: list, generate, delete.
class CloudAiNoteCalls
{
public:
    /// The AI writes a note over many recordings; the client's 30 s default would cut that short.
    static constexpr std::chrono::milliseconds kGenerateLimit{180'000};
    /// The note list fails only when nothing of it arrives for this long.
    static constexpr std::chrono::milliseconds kListStallLimit{30'000};

    [[nodiscard]] static QCoro::Task<QList<DesktopStoredAiNote>> fetchAiNotes(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<DesktopGeneratedAiNote> generateAiNote(CloudBackend backend, QString mode,
                                                                           QString period, QStringList recordingIds);
    [[nodiscard]] static QCoro::Task<> deleteAiNote(CloudBackend backend, QString noteId);
};
