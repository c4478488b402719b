#pragma once

#include "features/workspace/domain/DesktopCloudAiResult.h"

#include <QByteArray>

#include <optional>

// The answer of the action "get_ai_result", the largest the backend gives, read within the AI result's bounds
// (AiResultCut) so that an answer of any size takes no more memory and time than what is kept of it. It needs
// nothing but the bytes, so it runs on any thread.
class CloudAiResultAnswer
{
public:
    CloudAiResultAnswer() = delete;

    /// The result of body (the hosted function's undecoded answer), with what the bounds left out; nothing when
    /// the answer reports no success or holds no result object (an empty body is no answer). Throws
    /// BackendError Malformed when body is not JSON.
    [[nodiscard]] static std::optional<DesktopCloudAiResult> read(const QByteArray &body);
};
