#pragma once

#include <chrono>
#include <functional>
#include <optional>

// How one download or upload may take its time: an overall limit (the client's default when absent), a limit
// on the time without any progress (none when absent), so a slow line can carry a large file while a stalled one
// fails, and the progress reports (bytes so far, total or -1 when the answer did not say).
struct TransferOptions
{
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::chrono::milliseconds> stallLimit;
    std::function<void(qint64 done, qint64 total)> onProgress;
};
