#include "services/cloud/CloudRecordingCalls.h"

#include "core/Clock.h"
#include "core/Utf8.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudFunctionReply.h"

#include <QCoroSignal>
#include <QObject>

#include <memory>

namespace {
const char *const kFunction = "cloud-recording-upload";

json::Json body(const char *action, const QString &recordingId)
{
    return json::Json{{"action", action}, {"recordingId", recordingId.toStdString()}};
}

// The session step raced against its limit: true when it finished in time. A step that loses runs on unheard.
class SessionRace : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    bool inTime = false;
    std::exception_ptr error;
    std::unique_ptr<ClockTimer> limit;
    void finish(bool ok)
    {
        if (done)
            return;
        done = true;
        inTime = ok;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();
};

QCoro::Task<> runSession(CloudBackend backend, std::shared_ptr<SessionRace> race)
{
    try {
        co_await backend.ensureSession();
    } catch (...) {
        if (!race->done)
            race->error = std::current_exception();
    }
    race->finish(true);
}

QCoro::Task<bool> sessionWithin(CloudBackend backend, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<SessionRace>();
    QCoro::Task<> runner = runSession(std::move(backend), race);
    if (!race->done) {
        race->limit = Clock::instance().startTimer(limit, false, race.get(), [raw = race.get()]() { raw->finish(false); });
        co_await qCoro(race.get(), &SessionRace::finished);
    }
    if (race->error)
        std::rethrow_exception(race->error);
    co_return race->inTime;
}
} // namespace

QCoro::Task<QList<DesktopCloudRecording>> CloudRecordingCalls::fetchActiveRecordings(CloudBackend backend)
{
    co_await backend.ensureSession();
    TableQuery recordingsQuery(u("cloud_recording_objects"));
    recordingsQuery.select(u("id,file_name,size_bytes,status,recorded_at,created_at,uploaded_at"))
        .eq(u("status"), u("active"))
        .eq(u("object_type"), u("audio"))
        .order(u("recorded_at"), TableQuery::Descending, TableQuery::Nulls::Last)
        .order(u("created_at"), TableQuery::Descending, TableQuery::Nulls::Last)
        .limit(kRecordingLimit);
    const json::Json rows = co_await backend.select(std::move(recordingsQuery));

    QList<DesktopCloudRecording> recordings;
    QVariantList ids;
    if (rows.is_array()) {
        recordings.reserve(qsizetype(rows.size()));
        for (const json::Json &row : rows) {
            if (!row.is_object())
                throw BackendError(BackendError::Kind::Malformed, BackendError::Area::Rest,
                                   u("A recording row is not an object."));
            recordings.append(DesktopCloudRecording::fromRow(row));
            if (!recordings.constLast().id().isEmpty())
                ids << recordings.constLast().id();
        }
    }
    // Only the listed recordings' AI rows are read: a plain first 200 of an account with more results would
    // leave listed recordings without their counters. No recordings, no read.
    json::Json aiRows = json::Json::array();
    if (!ids.isEmpty()) {
        TableQuery aiQuery(u("cloud_recording_ai_results"));
        aiQuery.select(u("recording_id,transcript_count,summary_count,has_mindmap"))
            .eq(u("status"), u("active"))
            .in(u("recording_id"), ids)
            .limit(kAiRowLimit);
        aiRows = co_await backend.select(std::move(aiQuery));
        if (aiRows.is_array())
            for (const json::Json &row : aiRows)
                if (!row.is_object())
                    throw BackendError(BackendError::Kind::Malformed, BackendError::Area::Rest,
                                       u("An AI result row is not an object."));
    }
    DesktopCloudRecording::joinAndSort(recordings, aiRows);
    co_return recordings;
}

QCoro::Task<std::optional<DesktopCloudAiResult>> CloudRecordingCalls::fetchAiResult(CloudBackend backend,
                                                                                  QString recordingId)
{
    const bool sessionInTime = co_await sessionWithin(backend, kAiResultSessionLimit);
    if (!sessionInTime)
        throw BackendError(BackendError::Kind::Timeout, BackendError::Area::Auth,
                           u("The session was not ready within 15 s."));
    const json::Json request = body("get_ai_result", recordingId);
    const CloudBackend::Limit attempt{kAiResultAttemptLimit, std::nullopt};
    json::Json answer;
    bool timedOut = false;
    try {
        answer = co_await backend.invokeFunction(u(kFunction), request, attempt);
    } catch (const BackendError &e) {
        if (e.kind() != BackendError::Kind::Timeout)
            throw;
        timedOut = true;
    }
    // Only a time-out is worth one more try: the result is the largest answer and a slow line may carry it the
    // second time. Every other failure is final.
    if (timedOut)
        answer = co_await backend.invokeFunction(u(kFunction), request, attempt);
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success())
        co_return std::nullopt;
    const auto result = json::asMap(json::at(reply.data(), "result"));
    if (!result)
        co_return std::nullopt;
    co_return DesktopCloudAiResult::fromJson(*result);
}

QCoro::Task<std::optional<QString>> CloudRecordingCalls::fetchAudioUrl(CloudBackend backend, QString recordingId)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.invokeFunction(u(kFunction), body("get_audio_url", recordingId), {});
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success())
        co_return std::nullopt;
    const QString url = json::textAt(reply.data(), "audioUrl");
    if (url.isEmpty())
        co_return std::nullopt;
    co_return url;
}

QCoro::Task<> CloudRecordingCalls::deleteRecording(CloudBackend backend, QString recordingId)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.invokeFunction(u(kFunction), body("delete_recording", recordingId), {});
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success())
        reply.failChange(u("클라우드 녹음을 삭제하지 못했습니다."));
}

#include "CloudRecordingCalls.moc"
