#pragma once

#include <chrono>
#include <functional>
#include <optional>

// How one download or upload may take its time: an overall limit, a limit on the time without any progress, so
// a slow line can carry a large file while a stalled one fails, and the progress reports (bytes of the answer so
// far, total or -1 when the answer did not say). Without either limit the client's default overall limit
// applies; with only a stallLimit there is no overall one.
struct TransferOptions
{
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::chrono::milliseconds> stallLimit;
    std::function<void(qint64 done, qint64 total)> onProgress;
    /// The largest answer taken (default: BackendTransport::kMemoryDownloadLimit, kFileDownloadLimit for a
    /// download to a file); a larger one fails as Malformed.
    std::optional<qint64> maxBytes;
};
