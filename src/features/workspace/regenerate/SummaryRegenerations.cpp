/*
 * Runs summary regenerations as coroutines, with m_jobs deciding which of them still count.
 * start() enters a job and launches runJob(), which waits for m_run, then saves and reports. The
 * Job is shared by the map, the coroutine and its callbacks, so a cancel request reaches the run
 * through one flag. After the wait, a job that the map no longer holds ends silently.
 */
#include "features/workspace/regenerate/SummaryRegenerations.h"

#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/regenerate/RegenerateTexts.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <algorithm>

SummaryRegenerations::SummaryRegenerations(Run run, Save save, QObject *parent)
    : QObject(parent), m_run(std::move(run)), m_save(std::move(save))
{
}

SummaryRegenerations::~SummaryRegenerations()
{
    close();
}

bool SummaryRegenerations::start(const QString &recordingId, json::Json lines, std::optional<QString> templateId)
{
    if (m_closed || !m_run || m_jobs.contains(recordingId))
        return false;
    auto job = std::make_shared<Job>();
    // The job must be in the map before its coroutine starts, because runJob() drops the progress
    // and the result of a job it does not find there.
    m_jobs.insert(recordingId, job);
    m_tasks.start(runJob(recordingId, job, std::move(lines), std::move(templateId)));
    return true;
}

bool SummaryRegenerations::isRunning(const QString &recordingId) const
{
    return m_jobs.contains(recordingId);
}

int SummaryRegenerations::progress(const QString &recordingId) const
{
    const std::shared_ptr<Job> job = m_jobs.value(recordingId);
    return job ? job->progress : 0;
}

bool SummaryRegenerations::cancelRequested(const QString &recordingId) const
{
    const std::shared_ptr<Job> job = m_jobs.value(recordingId);
    return job && job->cancelRequested;
}

void SummaryRegenerations::cancel(const QString &recordingId)
{
    if (const std::shared_ptr<Job> job = m_jobs.value(recordingId))
        job->cancelRequested = true;
}

void SummaryRegenerations::close()
{
    if (m_closed)
        return;
    m_closed = true;
    for (const std::shared_ptr<Job> &job : std::as_const(m_jobs))
        job->cancelRequested = true;
    // The coroutines hold their own references to the jobs, so their cancel flags stay readable
    // after the map is emptied.
    m_jobs.clear();
}

QCoro::Task<> SummaryRegenerations::runJob(QString recordingId, std::shared_ptr<Job> job, json::Json lines,
                                           std::optional<QString> templateId)
{
    QPointer<SummaryRegenerations> self = this;
    // The job's own flag, not the object's: a later job of the same recording has a flag of its own.
    std::function<bool()> isCancelled = [job]() { return job->cancelRequested; };
    std::function<void(int)> onProgress = [self, recordingId, job](int value) {
        if (!self || self->m_closed || self->m_jobs.value(recordingId) != job)
            return;
        job->progress = std::clamp(value, 0, 100);
        Q_EMIT self->progressed(recordingId, job->progress);
    };
    std::optional<DesktopRegenResult> result;
    std::exception_ptr error;
    try {
        // The call made before the wait: no temporaries inside the co_await, which this compiler may destroy twice.
        QCoro::Task<DesktopRegenResult> running =
            m_run(std::move(lines), std::move(isCancelled), std::move(onProgress), std::move(templateId));
        result = co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    // The object may have been destroyed or closed during the wait, so self is tested before any
    // member is used.
    if (!self || self->m_closed || self->m_jobs.value(recordingId) != job)
        co_return;
    // Removed before any signal, so a slot already sees the recording as idle and may start it
    // again.
    self->m_jobs.remove(recordingId);
    if (!error && result->summaryBlocks.isEmpty())
        error = std::make_exception_ptr(DesktopRegenerateError(regenerate_texts::noResult()));
    if (error) {
        Q_EMIT self->failed(recordingId, error, job->cancelRequested);
        co_return;
    }
    if (self->m_save)
        self->m_save(recordingId, *result);
    // Tested again because m_save is outside code that may have led to this object's destruction.
    if (self)
        Q_EMIT self->succeeded(recordingId, *result);
}
