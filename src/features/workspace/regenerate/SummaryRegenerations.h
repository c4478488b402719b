#pragma once

#include "core/JsonReaders.h"
#include "core/async/TaskSet.h"
#include "features/workspace/regenerate/DesktopRegenResult.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The summary regenerations running for this workspace, one job at most per recording id. They belong to the
// workspace rather than to the detail pane that started them: a run goes on when the pane goes (the user left the
// section) or shows another recording, its result is saved under its own recording, and a pane that shows that
// recording again shows it running and cannot start a second one. No widget: panes listen to the signals and
// read the job of the recording they show.
//
// close() (sign-out, the kick) asks every job to cancel; from then on nothing is saved or reported and nothing
// new starts. A finished job without summary blocks is a failure: an empty result never replaces a summary.
class SummaryRegenerations : public QObject
{
    Q_OBJECT
public:
    /// DesktopRegenerateService::regenerate's shape: the request lines, the is-cancelled check, the progress
    /// callback (0..100) and the template (none: the default).
    using Run = std::function<QCoro::Task<DesktopRegenResult>(json::Json, std::function<bool()>,
                                                              std::function<void(int)>, std::optional<QString>)>;
    /// Keeps a result under its recording (DesktopSummaryOverrideStore::save); never fails.
    using Save = std::function<void(const QString &, const DesktopRegenResult &)>;

    SummaryRegenerations(Run run, Save save, QObject *parent = nullptr);
    ~SummaryRegenerations() override;

    /// Starts the job of recordingId; false, starting nothing, while one runs for it or once closed.
    bool start(const QString &recordingId, json::Json lines, std::optional<QString> templateId);
    [[nodiscard]] bool isRunning(const QString &recordingId) const;
    /// The job's last reported progress (0..100), 0 without a job.
    [[nodiscard]] int progress(const QString &recordingId) const;
    [[nodiscard]] bool cancelRequested(const QString &recordingId) const;
    /// Asks the job of recordingId to stop at its next check; nothing without one.
    void cancel(const QString &recordingId);
    /// Every job asked to cancel; nothing saved, reported or started afterwards. Later calls do nothing.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }
    /// Jobs not ended yet.
    [[nodiscard]] int running() const { return int(m_jobs.size()); }

Q_SIGNALS:
    void progressed(const QString &recordingId, int progress);
    /// The result, already saved.
    void succeeded(const QString &recordingId, const DesktopRegenResult &result);
    /// The run failed or was cancelled; cancelRequested tells whether the user had asked to stop it.
    void failed(const QString &recordingId, std::exception_ptr error, bool cancelRequested);

private:
    struct Job
    {
        bool cancelRequested = false;
        int progress = 0;
    };

    [[nodiscard]] QCoro::Task<> runJob(QString recordingId, std::shared_ptr<Job> job, json::Json lines,
                                       std::optional<QString> templateId);

    Run m_run;
    Save m_save;
    QHash<QString, std::shared_ptr<Job>> m_jobs;
    bool m_closed = false;
    async::TaskSet m_tasks;
};
