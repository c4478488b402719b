#pragma once

#include <QString>

#include <exception>
#include <optional>

// What the user reads when a summary regeneration fails: nothing for a cancelled run, the service's own sentence
// where it is meant for the user, and the general sentence for everything else (a refusal without words of the
// server's, a missing job, a network failure, a message that is empty or longer than kMaxMessage UTF-16 units).
class RegenerationFailure
{
public:
    static constexpr int kMaxMessage = 120;

    RegenerationFailure() = delete;

    /// Nothing when the run counts as cancelled (cancelRequested, or the service's cancelled marker).
    [[nodiscard]] static std::optional<QString> sentence(std::exception_ptr error, bool cancelRequested);
    /// "요약을 다시 만들지 못했어요." with "잠시 후 다시 시도해 주세요." on a second line.
    [[nodiscard]] static QString general();
};
