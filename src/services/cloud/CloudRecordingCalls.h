/*
 * Static coroutines that list cloud recordings, fetch one recording's AI result or audio address,
 * and delete a recording.
 */
#pragma once

#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Recordings and their AI results. Each call takes the backend by value, so it outlives the service object that
// started it.
class CloudRecordingCalls
{
public:
    // Covers the session step alone; with two attempts timing out after it, a fetch can take 15 +
    // 20 + 20 = 55 s.
    static constexpr std::chrono::milliseconds kAiResultSessionLimit{15'000};
    static constexpr std::chrono::milliseconds kAiResultAttemptLimit{20'000};
    static constexpr int kRecordingLimit = 100;
    // Twice kRecordingLimit, so 100 listed recordings fit with two AI rows each.
    static constexpr int kAiRowLimit = 200;

    [[nodiscard]] static QCoro::Task<QList<DesktopCloudRecording>> fetchActiveRecordings(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<std::optional<DesktopCloudAiResult>> fetchAiResult(CloudBackend backend,
                                                                                      QString recordingId);
    // Nothing means either a reply without success or an empty address.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> fetchAudioUrl(CloudBackend backend, QString recordingId);
    [[nodiscard]] static QCoro::Task<> deleteRecording(CloudBackend backend, QString recordingId);
};
