/*
 * Connects the recording detail pane's interface to the running app: each method hands its
 * arguments on to a cloud service, the audio player, a local store, a dialog or the regeneration
 * service, and returns that component's task as it is. Failures therefore reach the caller
 * unchanged. Only the transcript edits need a fixed order here: saving goes through one shared
 * writer, and loading first flushes that writer for the same recording. Callers get the class
 * through standard() and see nothing but the interface.
 */
#include "features/workspace/presentation/state/RecordingDetailServices.h"

#include "core/async/OffThread.h"
#include "features/workspace/data/DesktopSummaryOverrideStore.h"
#include "features/workspace/data/RecordingAudioFile.h"
#include "features/workspace/data/TranscriptOverrideWriter.h"
#include "features/workspace/report/DesktopReportDialog.h"
#include "features/workspace/report/DesktopReportService.h"
#include "features/workspace/regenerate/DesktopRegenerateService.h"
#include "features/workspace/regenerate/DesktopSummaryTemplatePicker.h"
#include "services/auth/SharedBackendClient.h"
#include "services/cloud/DesktopCloudRecordingService.h"

namespace {

// Apart from the cloud service it keeps no state. The methods that return a task are plain
// functions, not coroutines, so this class adds no frame of its own between the caller and the
// component.
class StandardRecordingDetailServices : public RecordingDetailServices
{
public:
    QCoro::Task<std::optional<DesktopCloudAiResult>> fetchAiResult(QString recordingId) override
    {
        return m_cloud.fetchAiResult(std::move(recordingId));
    }
    QCoro::Task<std::optional<QString>> fetchAudioUrl(QString recordingId) override
    {
        return m_cloud.fetchAudioUrl(std::move(recordingId));
    }
    QCoro::Task<std::optional<QString>> downloadAudio(QString url, QString recordingId, qint64 listedBytes) override
    {
        // Downloads into the same default folder that removeAudioFilesExcept() clears. A change of
        // folder has to be made in both places, or the clearing would look where no download was
        // written.
        return RecordingAudioFile::download(SharedBackendClient::get(), QUrl(url), RecordingAudioFile::defaultFolder(),
                                            std::move(recordingId), listedBytes);
    }
    QCoro::Task<> removeAudioFilesExcept(QString keep) override
    {
        return RecordingAudioFile::removeOthers(RecordingAudioFile::defaultFolder(), std::move(keep));
    }

    QCoro::Task<PlayerState> load(QString url) override { return AudioPlayerClient::load(std::move(url)); }
    QCoro::Task<> play() override { return AudioPlayerClient::play(); }
    QCoro::Task<> pause() override { return AudioPlayerClient::pause(); }
    QCoro::Task<> seek(std::chrono::milliseconds position) override { return AudioPlayerClient::seek(position); }
    QCoro::Task<std::optional<PlayerState>> state() override { return AudioPlayerClient::state(); }
    QCoro::Task<> dispose() override { return AudioPlayerClient::dispose(); }

    // Read on the pool: a file of hundreds of megabytes (or a FIFO) in the folder stalled the window, or hung it.
    // The read waits for the recording's save still being written, so it finds the newest edit.
    QCoro::Task<RecordingOverrides> loadOverrides(QString recordingId) override
    {
        // The lambda takes the writer's pointer and its own copy of the id, not this object, so a
        // read still running on the pool doesn't depend on these services being alive.
        TranscriptOverrideWriter *writer = &TranscriptOverrideWriter::instance();
        return async::offThread("overrides", [writer, recordingId = std::move(recordingId)]() {
            // Must come before the read: saveTranscriptOverride() only hands the lines to the
            // writer, so a read without the flush could find the file as it was before the last
            // edit.
            writer->flush(recordingId);
            return RecordingOverrides::read(recordingId);
        });
    }
    void saveTranscriptOverride(QString recordingId, QList<DesktopAiTranscriptSegment> lines,
                                DesktopTranscriptOverrideStore::SpeakerNames names) override
    {
        // Off the UI thread: on a long transcript the file takes longer than the edit may.
        TranscriptOverrideWriter::instance().save(recordingId, std::move(lines), std::move(names));
    }

    // The report.
    QCoro::Task<std::optional<DesktopReportChoice>> showReportDialog(QWidget *context, bool hasMindmap, bool hasSummary,
                                                                     bool hasTranscript, QString title) override
    {
        return DesktopReportDialog::showDesktopReportDialog(context, hasMindmap, hasSummary, hasTranscript,
                                                            std::move(title));
    }
    QCoro::Task<QString> exportReportToDesktop(DesktopReportChoice choice, json::Json snapshot) override
    {
        return DesktopReportService::exportToDesktop(std::move(choice), std::move(snapshot));
    }
    QCoro::Task<DesktopReportExport> exportReportBytes(DesktopReportChoice choice, json::Json snapshot) override
    {
        return DesktopReportService::exportBytes(std::move(choice), std::move(snapshot));
    }
    QCoro::Task<> rememberReportChoice(DesktopReportChoice choice) override
    {
        return DesktopReportService::remember(std::move(choice));
    }
    // --- The summary regeneration and the AI-result pages -----------------------------------------------------
    QCoro::Task<DesktopRegenResult> regenerate(json::Json lines, std::function<bool()> isCancelled,
                                               std::function<void(int)> onProgress,
                                               std::optional<QString> templateId) override
    {
        return DesktopRegenerateService::regenerate(std::move(lines), std::move(isCancelled), std::move(onProgress),
                                                    std::move(templateId));
    }
    void saveSummaryOverride(QString recordingId, QList<DesktopAiSummaryBlock> blocks,
                             std::optional<QString> mindmapImageBase64,
                             std::optional<DesktopAiNoteMindmap> mindmap) override
    {
        // Goes to the store directly, not through TranscriptOverrideWriter, so the flush in
        // loadOverrides() has no part in the order of summary saves and loads.
        DesktopSummaryOverrideStore::save(recordingId, blocks, mindmapImageBase64, mindmap);
    }
    QCoro::Task<std::optional<DesktopSummaryTemplate>> pickTemplate(QWidget *anchor,
                                                                    std::optional<QString> currentTemplateId) override
    {
        return DesktopSummaryTemplatePicker::show(anchor, std::move(currentTemplateId));
    }
    DesktopSuggestionSection::Services suggestions() override { return DesktopSuggestionSection::Services::real(); }
    // --- end of the summary regeneration ----------------------------------------------------------------------

private:
    // Lives as long as this object. The coroutines of RecordingDetailState copy the shared pointer
    // to the services before they wait, which keeps this member alive until the answer is in, even
    // if the state is gone by then.
    DesktopCloudRecordingService m_cloud;
};

} // namespace

std::shared_ptr<RecordingDetailServices> RecordingDetailServices::standard()
{
    // Each call makes a new object with its own cloud service. The audio player and the transcript
    // writer are reached through static functions and a singleton, so two such objects still act
    // on the same ones.
    return std::make_shared<StandardRecordingDetailServices>();
}
