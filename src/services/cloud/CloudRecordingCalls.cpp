#include "services/cloud/CloudRecordingCalls.h"

#include "core/Utf8.h"
#include "core/async/OffThread.h"
#include "core/async/WithinLimit.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudAiResultAnswer.h"
#include "services/cloud/CloudUploadFunction.h"

#include <algorithm>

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

    // At most the rows the read asks for: a backend that sends more (200,000 of them froze the window for two
    // minutes) is not believed beyond them.
    QList<DesktopCloudRecording> recordings;
    QVariantList ids;
    if (rows.is_array()) {
        const size_t kept = std::min(rows.size(), size_t(kRecordingLimit));
        recordings.reserve(qsizetype(kept));
        for (size_t i = 0; i < kept; ++i) {
            const json::Json &row = rows[i];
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
        if (aiRows.is_array() && aiRows.size() > size_t(kAiRowLimit))
            aiRows.erase(aiRows.begin() + kAiRowLimit, aiRows.end());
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
    // A session step that loses runs on unheard; the result is not worth waiting longer for.
    const auto sessionInTime = co_await async::withinLimit(backend.ensureSession(), kAiResultSessionLimit);
    if (!sessionInTime)
        throw BackendError(BackendError::Kind::Timeout, BackendError::Area::Auth,
                           u("The session was not ready within 15 s."));
    const json::Json request = CloudUploadFunction::body("get_ai_result", "recordingId", recordingId);
    const CloudBackend::Limit attempt{kAiResultAttemptLimit, std::nullopt};
    QByteArray answer;
    bool timedOut = false;
    try {
        answer = co_await CloudUploadFunction::callUndecoded(backend, request, attempt);
    } catch (const BackendError &e) {
        if (e.kind() != BackendError::Kind::Timeout)
            throw;
        timedOut = true;
    }
    // Only a time-out is worth one more try: the result is the largest answer and a slow line may carry it the
    // second time. Every other failure is final.
    if (timedOut)
        answer = co_await CloudUploadFunction::callUndecoded(backend, request, attempt);
    // Read on the pool within the result's bounds: tens of megabytes decoded here froze the window for seconds.
    // A local before the wait: GCC 12 destroys the temporaries of an awaited full-expression a second time.
    auto reading = async::offThread("ai-result", [answer = std::move(answer)]() {
        return CloudAiResultAnswer::read(answer);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> CloudRecordingCalls::fetchAudioUrl(CloudBackend backend, QString recordingId)
{
    co_await backend.ensureSession();
    const CloudFunctionReply reply =
        co_await CloudUploadFunction::call(backend, CloudUploadFunction::body("get_audio_url", "recordingId", recordingId));
    if (!reply.success())
        co_return std::nullopt;
    const QString url = json::textAt(reply.data(), "audioUrl");
    if (url.isEmpty())
        co_return std::nullopt;
    co_return url;
}

QCoro::Task<> CloudRecordingCalls::deleteRecording(CloudBackend backend, QString recordingId)
{
    co_await CloudUploadFunction::change(std::move(backend),
                                         CloudUploadFunction::body("delete_recording", "recordingId", recordingId),
                                         u("클라우드 녹음을 삭제하지 못했습니다."));
}
