/*
 * Runs the membership sync and the payment actions as hosted-function calls and turns their
 * replies into result types. Each call awaits the session step outside its try block, so a failure
 * there is thrown, while a failure of the call itself becomes a result. Checkout, preview and
 * confirmation share one function and are told apart by the action in the body; cancelling and
 * resuming share membershipAction.
 */
#include "services/cloud/CloudBillingCalls.h"

#include "core/Utf8.h"
#include "services/UserMessage.h"
#include "services/cloud/CloudFunctionReply.h"

namespace {

const CloudBackend::Limit kPayment{CloudBillingCalls::kPaymentLimit, std::nullopt};

// Tells whether a caught error came of a time-out, which leaves open whether the request was still
// carried out.
bool timedOut(std::exception_ptr error)
{
    return UserMessage::classify(error).cause == UserMessage::Cause::TimedOut;
}

// Outside the coroutines: GCC 12 fails on brace-initialised JSON with string literals inside a coroutine body.
json::Json planBody(const QString &plan, const char *action = nullptr)
{
    json::Json body = json::Json::object();
    body["plan"] = plan.toStdString();
    // Without an action the key is left out altogether, which is how a plain checkout differs from
    // "preview" and "confirm" at the same function.
    if (action)
        body["action"] = action;
    return body;
}

json::Json confirmBody(const QString &plan, qint64 expectedProrationCents)
{
    json::Json body = planBody(plan, "confirm");
    body["confirmed"] = true;
    // The amount the caller expects goes along with the confirmation, so the backend can refuse
    // when the price has changed since.
    body["expectedProrationCents"] = expectedProrationCents;
    return body;
}

// Only the pointer in function is kept across the suspensions, so the text must outlive the task;
// the callers below pass string literals.
QCoro::Task<DesktopMembershipActionResult> membershipAction(CloudBackend backend, const char *function)
{
    co_await backend.ensureSession();
    DesktopMembershipActionResult result;
    bool failed = false;
    bool late = false;
    try {
        // The null JSON value means that the POST carries no body.
        const json::Json answer = co_await backend.invokeFunction(u(function), json::Json(), kPayment);
        const auto reply = CloudFunctionReply::read(answer);
        result.action = json::textAt(reply.raw(), "action");
        result.message = reply.message();
        result.success = reply.success();
    } catch (...) {
        failed = true;  // an outcome, never a throw: any failure reads as the one sentence below
        // Read inside the handler, because current_exception() is null once the handler has ended.
        late = timedOut(std::current_exception());
    }
    // Replaces the whole result, so fields filled in before a throw cannot mix with the failure
    // sentence.
    if (failed)
        result = DesktopMembershipActionResult{QString(), u("요청을 처리하지 못했습니다."), false, late};
    co_return result;
}
} // namespace

QCoro::Task<DesktopMembershipSyncResult> CloudBillingCalls::syncMembership(CloudBackend backend)
{
    co_await backend.ensureSession();
    DesktopMembershipSyncResult result;
    try {
        const json::Json answer = co_await backend.invokeFunction(u("sync-membership"), json::Json(), kPayment);
        const auto reply = CloudFunctionReply::read(answer);
        // The status is read from the raw reply, beside the message and not inside the data.
        result = DesktopMembershipSyncResult{reply.message(), json::textAt(reply.raw(), "status"), reply.success()};
    } catch (...) {
        // An outcome, never a throw: the sentence below stands for any other failure.
        result = DesktopMembershipSyncResult{u("맴버쉽 정보를 동기화하지 못했습니다."), QString(), false};
    }
    co_return result;
}

QCoro::Task<DesktopCheckoutResult> CloudBillingCalls::createStripeCheckout(CloudBackend backend, QString plan)
{
    co_await backend.ensureSession();
    DesktopCheckoutResult result;
    try {
        const json::Json answer = co_await backend.invokeFunction(u("stripe-checkout"), planBody(plan), kPayment);
        const auto reply = CloudFunctionReply::read(answer);
        result.action = json::textAt(reply.raw(), "action");
        // A reply of "preview" counts as no success here even if the backend reports one, since no
        // checkout was opened. The action stays in the result and url stays unset.
        if (result.action == QLatin1String("preview")) {
            // The user already pays: the backend offers a plan change instead of a second checkout.
            result.message = u("이미 결제 중인 맴버쉽이 있습니다. 플랜 변경을 이용해 주세요.");
            result.success = false;
        } else {
            result.message = reply.message();
            result.success = reply.success();
            const QString url = json::textAt(reply.raw(), "url");
            // An empty or absent address leaves url unset, so the caller need not test for an
            // empty string.
            if (!url.isEmpty())
                result.url = url;
        }
    } catch (...) {
        // An outcome, never a throw: the sentence below stands for any other failure.
        result = DesktopCheckoutResult{QString(), u("결제 요청을 처리하지 못했습니다."), false, std::nullopt,
                                       timedOut(std::current_exception())};
    }
    co_return result;
}

QCoro::Task<std::optional<DesktopPlanChangePreview>> CloudBillingCalls::previewPlanChange(CloudBackend backend, QString plan)
{
    co_await backend.ensureSession();
    std::optional<DesktopPlanChangePreview> quote;
    try {
        const json::Json answer =
            co_await backend.invokeFunction(u("stripe-checkout"), planBody(plan, "preview"), kPayment);
        const auto reply = CloudFunctionReply::read(answer);
        // All three must hold: a successful reply with the action "preview" but no data still
        // gives no quote. The plan asked for is passed on beside the data.
        if (reply.success() && json::textAt(reply.raw(), "action") == QLatin1String("preview") && reply.hasData())
            quote = DesktopPlanChangePreview::fromData(reply.data(), plan);
    } catch (...) {
        quote.reset();  // no preview is the outcome the caller words; nothing to throw
    }
    co_return quote;
}

QCoro::Task<DesktopPlanChangeResult> CloudBillingCalls::confirmPlanChange(CloudBackend backend, qint64 expectedProrationCents,
                                                                          QString plan)
{
    co_await backend.ensureSession();
    const QString fallback = u("플랜 변경 요청을 처리하지 못했습니다.");
    DesktopPlanChangeResult result;
    try {
        const json::Json answer =
            co_await backend.invokeFunction(u("stripe-checkout"), confirmBody(plan, expectedProrationCents), kPayment);
        const auto reply = CloudFunctionReply::read(answer);
        // Success needs the action "switched" as well: a successful reply with the action
        // "preview" gives success false, still with the backend's message.
        result.success = reply.success() && json::textAt(reply.raw(), "action") == QLatin1String("switched");
        result.message = reply.message();
    } catch (...) {
        // An outcome, never a throw. A refusal (a changed price, a failed card) says why in its body; the one
        // sentence stands for any other failure.
        ErrorWording wording = ErrorWording::always(fallback);
        // Lets the message in the error's answer take the place of the fixed sentence; value_or
        // below covers the case where no sentence comes back.
        wording.answerMessageShown = true;
        result = DesktopPlanChangeResult{UserMessage::sentence(std::current_exception(), wording).value_or(fallback),
                                         false, timedOut(std::current_exception())};
    }
    co_return result;
}

QCoro::Task<DesktopMembershipActionResult> CloudBillingCalls::cancelOrRefundMembership(CloudBackend backend)
{
    // Differs from resumeMembership only in the function called; both send no body and share the
    // failure sentence and the time-out mark.
    co_return co_await membershipAction(std::move(backend), "stripe-cancel");
}

QCoro::Task<DesktopMembershipActionResult> CloudBillingCalls::resumeMembership(CloudBackend backend)
{
    co_return co_await membershipAction(std::move(backend), "stripe-resume");
}
