/*
 * Drives one regeneration as a coroutine: post the segments, check the job id, poll until a reply
 * counts as failed or finished, then fetch the result and turn it into blocks. Progress and result
 * are read from the same path, but a poll hides its own errors while the result fetch lets them
 * through to the retry loop. An empty optional means "nothing usable this time" and leads to
 * another try; a final failure leaves as an exception. The cancel requests still under way are the
 * one changing state shared between calls.
 */
#include "features/workspace/regenerate/DesktopRegenerateService.h"

#include "core/Clock.h"
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/suggestions/RestApiClient.h"

#include <QRegularExpression>

#include <cmath>
#include <list>

namespace {

using json::Json;

const char kNotFoundMessage[] = "작업을 찾을 수 없습니다.";
const char kNotFoundFragment[] = "찾을 수 없";

// Cancel requests run on after the regeneration has failed; the process keeps them until they end.
std::list<QCoro::Task<>> &cancelRequests()
{
    static std::list<QCoro::Task<>> tasks;
    return tasks;
}

// Takes the id by value because the coroutine outlives its caller: regenerate has already thrown,
// and its own jobId is gone, while the request is still waiting.
QCoro::Task<> sendCancel(QString jobId)
{
    try {
        (void)co_await RestApiClient::send("POST", QStringLiteral("/job/") + jobId + QStringLiteral("/cancel"), {},
                                           DesktopRegenerateService::kRequestTimeout);
    } catch (...) {
        // Whether the server took the cancellation changes nothing for the user, who has already stopped.
    }
}

[[noreturn]] void failCancelled(const QString &jobId)
{
    auto &tasks = cancelRequests();
    // Finished requests are dropped here, at the next cancellation, so the list does not grow with
    // each one.
    tasks.remove_if([](const QCoro::Task<> &task) { return task.isReady(); });
    // The task starts running at the call and is stored, not awaited, so the user's cancellation
    // does not wait for the server.
    tasks.push_back(sendCancel(jobId));
    throw DesktopRegenerateError(QString::fromLatin1(DesktopRegenerateError::kCancelledMarker));
}

// Recasts an unknown job as a progress reply that the poll loop takes for a failure. An empty
// optional would instead be retried until the deadline.
Json notFoundProgress()
{
    return Json{{"progress", -1}, {"status", "not_found"}, {"message", kNotFoundMessage}};
}

QString normalized(const QString &status)
{
    return status.trimmed().toLower();
}

bool isCompleteStatus(const QString &status)
{
    static const QStringList kDone{QStringLiteral("완료"), QStringLiteral("completed"), QStringLiteral("complete"),
                                   QStringLiteral("done"), QStringLiteral("success")};
    return kDone.contains(normalized(status));
}

bool isFailureStatus(const std::optional<QString> &status)
{
    if (!status)
        return false;
    static const QStringList kFailed{QStringLiteral("failed"),   QStringLiteral("error"),     QStringLiteral("cancelled"),
                                     QStringLiteral("canceled"), QStringLiteral("not_found"), QStringLiteral("실패")};
    // The list needs the whole trimmed, lower-cased status to match, so " Failed " counts; the
    // Korean fragment may stand anywhere in a longer sentence.
    return kFailed.contains(normalized(*status)) || status->contains(QString::fromUtf8(kNotFoundFragment));
}

bool isCompleteProgress(const Json &progress)
{
    // Either flag ends the polling whatever the number and status say. The caller tests for
    // failure first, so a flagged reply with status "failed" still fails.
    if (json::flagAt(progress, "stop_polling") || json::flagAt(progress, "job_finished"))
        return true;
    const Json &value = json::at(progress, "progress");
    const std::optional<QString> status = json::optionalTextAt(progress, "status");
    // Both halves are needed: 100 with status "processing" keeps polling, and so does "completed"
    // at 90.
    return value.is_number() && value.get<double>() >= 100 && status && isCompleteStatus(*status);
}

QCoro::Task<std::optional<Json>> pollProgress(QString jobId)
{
    try {
        const RestApiClient::Reply reply = co_await RestApiClient::send(
            "GET", QStringLiteral("/job-progress/") + jobId, {}, DesktopRegenerateService::kRequestTimeout);
        if (reply.status == 404)
            co_return notFoundProgress();
        // Unlike a 404, which is final, another status such as 500 counts as a lost poll.
        if (reply.status != 200)
            co_return std::nullopt;
        std::optional<Json> body = json::parse(reply.body);
        if (!body || !body->is_object())
            co_return std::nullopt;
        // An unknown job can also be reported in the status text of a 200 reply.
        if (json::textAt(*body, "status").contains(QString::fromUtf8(kNotFoundFragment)))
            co_return notFoundProgress();
        co_return body;
    } catch (...) {
        // A lost or garbled progress read is retried by the next poll.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Json>> getResult(QString jobId)
{
    const RestApiClient::Reply reply = co_await RestApiClient::send(
        "GET", QStringLiteral("/job-progress/") + jobId, {}, DesktopRegenerateService::kRequestTimeout);
    if (reply.status != 200)
        co_return std::nullopt;
    std::optional<Json> body = json::parse(reply.body);
    if (!body || !body->is_object())
        co_return std::nullopt;
    co_return body;
}

// Tests for non-null, not for content: an empty "summaryBlocks" list ends the retries too, and
// usableOrFail then throws if no blocks come of the reply.
bool carriesResult(const Json &reply)
{
    for (const char *key : {"result", "summaryBlocks", "overview"})
        if (!json::at(reply, key).is_null())
            return true;
    return false;
}

QString resultMissing()
{
    return QStringLiteral("요약 재생성 결과를 받지 못했습니다.");
}

// A result without a single summary block would replace the user's summary with nothing.
DesktopRegenResult usableOrFail(DesktopRegenResult result)
{
    if (result.summaryBlocks.isEmpty())
        throw DesktopRegenerateError(resultMissing());
    return result;
}

} // namespace

bool DesktopRegenerateService::isUsableJobId(const QString &jobId)
{
    static const QRegularExpression kPattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return kPattern.match(jobId).hasMatch();
}

QCoro::Task<DesktopRegenResult> DesktopRegenerateService::regenerate(json::Json segments,
                                                                    std::function<bool()> isCancelled,
                                                                    std::function<void(int)> onProgress,
                                                                    std::optional<QString> templateId)
{
    Clock &clock = Clock::instance();
    const Json body{{"segments", std::move(segments)},
                    {"target_language", "한국어"},
                    {"summary_template", json::str(templateId.value_or(QString()))}};
    // Nothing is caught here, so a network failure of the submit reaches the caller as it is;
    // there is no job id yet to cancel.
    const RestApiClient::Reply submitted =
        co_await RestApiClient::send("POST", QStringLiteral("/v2/ai/reanalyze"), json::dump(body), kRequestTimeout);
    // Parsed before the status check because a refusal's body may hold a "detail" that replaces
    // the general sentence.
    const std::optional<Json> answer = json::parse(submitted.body);
    if (submitted.status != 200) {
        QString message = QStringLiteral("요약 재생성 요청 실패 (%1)").arg(submitted.status);
        if (answer && answer->is_object() && !json::at(*answer, "detail").is_null())
            message = DesktopRegenResult::textForm(json::at(*answer, "detail"));
        throw DesktopRegenerateError(message);
    }
    const QString jobId = answer && answer->is_object() ? json::textAt(*answer, "job_id") : QString();
    if (jobId.isEmpty())
        throw DesktopRegenerateError(QStringLiteral("요약 재생성 작업 ID를 받지 못했습니다."));
    // The id goes into request paths; anything but a plain token could point them elsewhere.
    if (!isUsableJobId(jobId))
        throw DesktopRegenerateError(QStringLiteral("요약 재생성 작업 ID를 받지 못했습니다."));

    const qint64 startedMs = clock.nowMs();
    for (;;) {
        // Checked only between rounds: one begun at 299.9 s still gets its 1 s delay and its
        // request before the time-out is noticed.
        if (clock.nowMs() - startedMs >= kPollDeadline.count())
            throw DesktopRegenerateError(QStringLiteral("요약 재생성 시간이 초과되었습니다."));
        if (isCancelled())
            failCancelled(jobId);
        co_await clock.delay(kPollInterval);
        const std::optional<Json> progress = co_await pollProgress(jobId);
        // A lost poll reports no progress and goes back to the deadline check, which ends an
        // unbroken run of them.
        if (!progress)
            continue;

        const Json &value = json::at(*progress, "progress");
        if (!value.is_null() && !value.is_number())
            throw DesktopRegenerateError(QStringLiteral("요약 재생성 진행률을 읽지 못했습니다."));
        const double percent = value.is_number() ? value.get<double>() : 0.0;
        // A progress of -1 is reported as 0 before the failure below is thrown; 99.6 is reported
        // as 100.
        onProgress(int(std::round(std::clamp(percent, 0.0, 100.0))));

        if ((value.is_number() && percent < 0) || isFailureStatus(json::optionalTextAt(*progress, "status"))) {
            const std::optional<QString> message = json::optionalTextAt(*progress, "message");
            throw DesktopRegenerateError(message ? *message : QStringLiteral("요약 재생성에 실패했습니다."));
        }
        if (isCompleteProgress(*progress))
            break;
    }
    // A finishing flag can arrive at a lower or absent progress, so the full value is reported
    // here.
    onProgress(100);

    std::optional<Json> last;
    for (int attempt = 1; attempt <= kResultTries; ++attempt) {
        if (isCancelled())
            failCancelled(jobId);
        try {
            last = co_await getResult(jobId);
        } catch (...) {
            // Keeps an earlier reply from standing in for a failed try: after the loop, last
            // belongs to the sixth try alone.
            last.reset();
        }
        if (last && carriesResult(*last))
            co_return usableOrFail(DesktopRegenResult::fromReply(*last));
        // Also waits after the last try, so six fruitless ones take 12 s plus their requests.
        co_await clock.delay(kResultInterval);
    }
    // A reply without the three keys may still be readable, such as one with just a plain
    // "summary" text, so it is tried once the retries are used up.
    if (last)
        co_return usableOrFail(DesktopRegenResult::fromReply(*last));
    throw DesktopRegenerateError(resultMissing());
}
