#pragma once

#include "core/channels/AudioPlayerClient.h"
#include "features/workspace/data/DesktopSummaryOverride.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/data/RecordingOverrides.h"
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"
#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/report/DesktopReportChoice.h"
#include "features/workspace/report/DesktopReportExport.h"
#include "features/workspace/regenerate/DesktopRegenResult.h"
#include "features/workspace/regenerate/DesktopSummaryTemplate.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Everything the recording detail pane asks of the backend, the host's audio player and the local stores,
// behind one narrow interface so a test can hold every call open and settle the calls in any order.
// standard() is the app's: the pane's own cloud recording service, the shared backend client's download, the
// host's audio player and the two override stores.
class QWidget;

class RecordingDetailServices
{
public:
    using PlayerState = AudioPlayerClient::State;

    virtual ~RecordingDetailServices() = default;

    // The backend; each may throw.
    [[nodiscard]] virtual QCoro::Task<std::optional<DesktopCloudAiResult>> fetchAiResult(QString recordingId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> fetchAudioUrl(QString recordingId) = 0;
    /// The audio at url in a file of this user's own, or nothing (see RecordingAudioFile::download); listedBytes
    /// is the recording's size as listed (0 when unknown). Never throws.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> downloadAudio(QString url, QString recordingId,
                                                                            qint64 listedBytes) = 0;
    /// Takes away the downloaded audio files other than keep (a path; empty: all of them); ends when they are gone.
    /// Never throws.
    virtual QCoro::Task<> removeAudioFilesExcept(QString keep) = 0;

    // The host's audio player; each throws the host's refusal.
    [[nodiscard]] virtual QCoro::Task<PlayerState> load(QString url) = 0;
    [[nodiscard]] virtual QCoro::Task<> play() = 0;
    [[nodiscard]] virtual QCoro::Task<> pause() = 0;
    [[nodiscard]] virtual QCoro::Task<> seek(std::chrono::milliseconds position) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<PlayerState>> state() = 0;
    [[nodiscard]] virtual QCoro::Task<> dispose() = 0;

    // The local corrections.
    /// Both correction files of the recording, each read once (RecordingOverrides::read), off the UI thread and
    /// after the recording's save still being written; never fails (nothing, or empty, on any error).
    [[nodiscard]] virtual QCoro::Task<RecordingOverrides> loadOverrides(QString recordingId) = 0;
    /// Writes the recording's transcript override file with the lines and the names (DesktopTranscriptOverrideStore);
    /// never fails towards the caller, and a load after it reads what it wrote.
    virtual void saveTranscriptOverride(QString recordingId, QList<DesktopAiTranscriptSegment> lines,
                                        DesktopTranscriptOverrideStore::SpeakerNames names) = 0;

    // --- The report ---------------------------------------------------------------------------------------------
    /// The report dialog over context's window (DesktopReportDialog::showDesktopReportDialog): the choice, or
    /// nothing when it was closed without one.
    [[nodiscard]] virtual QCoro::Task<std::optional<DesktopReportChoice>>
    showReportDialog(QWidget *context, bool hasMindmap, bool hasSummary, bool hasTranscript, QString title) = 0;
    /// DesktopReportService's exportToDesktop (the file's path), exportBytes and remember; the exports throw.
    [[nodiscard]] virtual QCoro::Task<QString> exportReportToDesktop(DesktopReportChoice choice, json::Json snapshot) = 0;
    [[nodiscard]] virtual QCoro::Task<DesktopReportExport> exportReportBytes(DesktopReportChoice choice,
                                                                           json::Json snapshot) = 0;
    [[nodiscard]] virtual QCoro::Task<> rememberReportChoice(DesktopReportChoice choice) = 0;
    // --- (end of the report) -------------------------------------------------------------------------------------
    // --- The summary regeneration and the AI-result pages -----------------------------------------------------
    /// DesktopRegenerateService::regenerate; throws its failures.
    [[nodiscard]] virtual QCoro::Task<DesktopRegenResult> regenerate(json::Json lines, std::function<bool()> isCancelled,
                                                                     std::function<void(int)> onProgress,
                                                                     std::optional<QString> templateId) = 0;
    /// DesktopSummaryOverrideStore::save; never fails, and a load after it reads what it wrote.
    virtual void saveSummaryOverride(QString recordingId, QList<DesktopAiSummaryBlock> blocks,
                                     std::optional<QString> mindmapImageBase64,
                                     std::optional<DesktopAiNoteMindmap> mindmap) = 0;
    /// DesktopSummaryTemplatePicker::show at anchor: the template chosen, or nothing when dismissed.
    [[nodiscard]] virtual QCoro::Task<std::optional<DesktopSummaryTemplate>>
    pickTemplate(QWidget *anchor, std::optional<QString> currentTemplateId) = 0;
    /// What the summary page's related-information block asks.
    [[nodiscard]] virtual DesktopSuggestionSection::Services suggestions() = 0;
    // --- end of the summary regeneration ----------------------------------------------------------------------

    [[nodiscard]] static std::shared_ptr<RecordingDetailServices> standard();
};
