#pragma once

#include "services/ErrorWording.h"

#include <QString>

#include <exception>
#include <optional>

// The one way from a failure to the Korean sentence a user reads. A screen catches what its operation throws,
// passes it here with its own ErrorWording, and shows what comes back; the sentences stay the screen's own.
//
// The failures sorted: BackendError (time-out; auth refusal; an answer not in the shape asked for; everything else
// the backend client reports), CloudChangeError (a change the backend declined, in its own words), HostChannelError
// (the host's code and message; a call it has no handler for), AuthException (a sentence of the app's own), an
// operation's own time limit, and anything else. Nothing here throws.
class UserMessage
{
public:
    enum class Cause {
        LimitPassed,  // the operation's own time limit (withinLimit gave nothing)
        TimedOut,     // the backend client's own request limit
        Refused,      // the auth service refused (BackendError::isAuthError): its message is meant for the user
        Declined,     // CloudChangeError: a change the backend answered without success; its message is for the user
        Malformed,    // a BackendError of an answer that came but is not what was asked for (not JSON)
        Unreachable,  // any other BackendError
        HostFailed,   // HostChannelError
        HostMissing,  // HostChannelError of a call the host has no handler for ("not implemented")
        AppSentence,  // AuthException: already the app's own sentence
        Unknown,      // anything else
    };
    struct Failure
    {
        Cause cause = Cause::Unknown;
        QString message;  // the failure's own text; empty for time-outs and unknown failures
        QString answered; // the `message` in the body of a backend answer outside 200-299, or empty
    };

    /// Sorts a caught failure (std::current_exception() inside a catch). A null pointer is Unknown.
    [[nodiscard]] static Failure classify(std::exception_ptr error);
    /// The failure an operation's own time limit stands for.
    [[nodiscard]] static Failure limitPassed();

    /// The sentence for failure in wording; nothing when wording keeps a cancel (or a malformed answer) silent and
    /// this is one.
    [[nodiscard]] static std::optional<QString> sentence(const Failure &failure, const ErrorWording &wording);
    /// sentence(classify(error), wording).
    [[nodiscard]] static std::optional<QString> sentence(std::exception_ptr error, const ErrorWording &wording);

    /// The message says the user cancelled: "cancel" (also "canceled", "cancelled") or "취소", in any case.
    [[nodiscard]] static bool isCancel(const QString &message);
};
