#pragma once

#include <QString>

#include <functional>
#include <optional>

/// One screen's (or one operation's) sentences for the ways an operation can fail, handed to UserMessage, which
/// sorts a failure and picks the sentence from here. Fields left unset fall back as their comments say.
struct ErrorWording
{
    /// The operation's own time limit passed (withinLimit gave nothing). Unset: `otherwise`.
    std::optional<QString> limitPassed;
    /// The backend client's own request limit passed. Unset: it counts as the backend being unreachable.
    std::optional<QString> requestTimedOut;
    /// The backend was not reached or answered with its own trouble (network, 5xx, a body that is not JSON).
    /// Unset: `otherwise`.
    std::optional<QString> unreachable;
    /// The host refused the call (a channel error or not implemented). Unset: `otherwise`.
    std::optional<QString> hostFailed;
    /// The host has no handler for the call at all (it answered "not implemented"). Unset: as `hostFailed`.
    std::optional<QString> hostNotImplemented;
    /// Everything not named above.
    QString otherwise;
    /// A backend answer outside 200-299 whose body carries a non-empty `message` reads as that message, whatever
    /// else it is (a hosted function's refusal says why: a changed price, a failed card).
    bool answerMessageShown = false;
    /// How the backend's auth refusal, a change it declined and the app's own sentence read for the user; unset:
    /// as they stand.
    std::function<QString(const QString &)> reword;
    /// A failure whose message says the user cancelled is no failure to show (a browser sign-in closed).
    bool cancelIsSilent = false;
    /// An answer that came back but not in the shape asked for (not JSON) is no trouble of the network: nothing is
    /// said here and the caller words it. Unset: it counts as the backend being unreachable.
    bool malformedIsSilent = false;

    /// Every failure reads as sentence, whatever its own words: for an operation whose details are not for the
    /// user.
    [[nodiscard]] static ErrorWording always(const QString &sentence)
    {
        return ErrorWording{.otherwise = sentence, .reword = [sentence](const QString &) { return sentence; }};
    }
};
