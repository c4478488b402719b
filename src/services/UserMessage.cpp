/*
 * Turns a caught exception into the sentence shown to the user in two steps. The first rethrows it
 * and reduces its type and details to a Failure, a cause with its texts; the second matches that
 * cause with the caller's wording, falling back from unset fields to more general ones. An
 * operation's own time limit has no exception to sort, so its Failure is made directly.
 */
#include "services/UserMessage.h"

#include "core/JsonReaders.h"
#include "core/channels/HostChannelError.h"
#include "services/AuthException.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudChangeError.h"

namespace {

// "cancel" also takes in "canceled" and "cancelled".
const char *const kCancelNeedles[] = {"cancel", "취소"};

} // namespace

// The order of the BackendError tests decides the cause: time-out, then failure page, then auth
// refusal. A 503 whose body is neither an object nor a string is therefore Unreachable, even if
// isAuthError would hold for it.
UserMessage::Failure UserMessage::classify(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        if (e.kind() == BackendError::Kind::Timeout)
            return {Cause::TimedOut, e.message()};
        const QString answered = e.kind() == BackendError::Kind::Http ? json::textAt(e.body(), "message") : QString();
        // A gateway's or server's failure page (an HTML 502) carries no words of the auth service: only its status,
        // which means nothing to the user. It is the backend not being reachable, not a refusal.
        if (e.kind() == BackendError::Kind::Http && e.status() >= 500 && !e.body().is_object()
            && !e.body().is_string())
            return {Cause::Unreachable, e.message(), answered};
        if (e.isAuthError())
            return {Cause::Refused, e.message(), answered};
        return {e.kind() == BackendError::Kind::Malformed ? Cause::Malformed : Cause::Unreachable, e.message(),
                answered};
    } catch (const CloudChangeError &e) {
        return {Cause::Declined, e.message()};
    } catch (const HostChannelError &e) {
        return {e.isNotImplemented() ? Cause::HostMissing : Cause::HostFailed, e.message()};
    } catch (const AuthException &e) {
        return {Cause::AppSentence, e.message()};
    } catch (...) {
        // Sorting only: whatever else was thrown is a failure without words of its own.
    }
    return {};
}

UserMessage::Failure UserMessage::limitPassed()
{
    return {Cause::LimitPassed, {}};
}

std::optional<QString> UserMessage::sentence(const Failure &failure, const ErrorWording &wording)
{
    // Only these causes are searched for a cancel; the others are never silenced by
    // cancelIsSilent, whatever their message says.
    const bool hasOwnWords = failure.cause == Cause::Refused || failure.cause == Cause::Declined ||
                             failure.cause == Cause::AppSentence || failure.cause == Cause::HostFailed;
    if (wording.cancelIsSilent && hasOwnWords && isCancel(failure.message))
        return std::nullopt;
    // Decided before the cause is looked at: with a body message of "Card declined", a Refused or
    // Unreachable failure reads as exactly that, and reword is not applied.
    if (wording.answerMessageShown && !failure.answered.isEmpty())
        return failure.answered;
    switch (failure.cause) {
    case Cause::LimitPassed: return wording.limitPassed.value_or(wording.otherwise);
    case Cause::TimedOut:
        // Falls back in two steps: requestTimedOut, then unreachable, then otherwise.
        return wording.requestTimedOut ? *wording.requestTimedOut : wording.unreachable.value_or(wording.otherwise);
    case Cause::Refused:
    case Cause::Declined:
    case Cause::AppSentence: return wording.reword ? wording.reword(failure.message) : failure.message;
    case Cause::Malformed:
        if (wording.malformedIsSilent)
            return std::nullopt;
        return wording.unreachable.value_or(wording.otherwise);
    case Cause::Unreachable: return wording.unreachable.value_or(wording.otherwise);
    case Cause::HostMissing:
        if (wording.hostNotImplemented)
            return *wording.hostNotImplemented;
        return wording.hostFailed.value_or(wording.otherwise);
    // The host's own message serves only the cancel test above; it is not shown.
    case Cause::HostFailed: return wording.hostFailed.value_or(wording.otherwise);
    case Cause::Unknown: break;
    }
    return wording.otherwise;
}

std::optional<QString> UserMessage::sentence(std::exception_ptr error, const ErrorWording &wording)
{
    return sentence(classify(std::move(error)), wording);
}

bool UserMessage::isCancel(const QString &message)
{
    // Lowercasing lets "Cancelled" match the needle "cancel".
    const QString lower = message.toLower();
    for (const char *needle : kCancelNeedles)
        if (lower.contains(QString::fromUtf8(needle)))
            return true;
    return false;
}
