#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/regenerate/DesktopRegenResult.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Has the maker's REST API write a new summary and mind map for a recording from its (corrected) transcript, as a
// job: submit, poll its progress once a second for at most 300 s, then fetch the result up to six times 2 s apart.
// Every wait goes through the Clock. Stateless; the caller allows one regeneration at a time.
//
// Fails with DesktopRegenerateError (the user's sentence, or its cancelled marker) or, for the submit request's
// own time-out or network failure, with that BackendError.
class DesktopRegenerateService
{
public:
    static constexpr std::chrono::milliseconds kRequestTimeout{20'000};
    static constexpr std::chrono::milliseconds kPollInterval{1'000};
    static constexpr std::chrono::milliseconds kPollDeadline{300'000};
    static constexpr std::chrono::milliseconds kResultInterval{2'000};
    static constexpr int kResultTries = 6;

    /// segments: the transcript lines as the server takes them ({"speaker", "text", "start_time", "end_time"}),
    /// sent unchanged. isCancelled is asked before every poll and result try; onProgress gets 0..100.
    /// templateId: the summary template, none for the server's own choice.
    [[nodiscard]] static QCoro::Task<DesktopRegenResult> regenerate(json::Json segments, std::function<bool()> isCancelled,
                                                                    std::function<void(int)> onProgress,
                                                                    std::optional<QString> templateId = std::nullopt);

    /// A job id the server gave is used in a path only when it is made of these characters.
    [[nodiscard]] static bool isUsableJobId(const QString &jobId);
};
