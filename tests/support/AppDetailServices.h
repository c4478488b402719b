/*
 * Splits the detail pane's services in two: data, files, reports and overrides go to one held
 * service object, while the player calls are answered here without it. The forwarding methods are
 * plain functions that hand back the task they receive, so results and failures reach the caller
 * unchanged. The only state kept here is the string last passed to load(), which loaded() reads
 * back.
 */
#pragma once

#include "features/workspace/presentation/state/RecordingDetailServices.h"

#include <memory>

// The app's own detail-pane services, every call handed to RecordingDetailServices::standard(), and no player: a
// test against the devbackend overrides only what it watches or leaves out, and never plays a sound. The player
// answers as one that took nothing (PlayerState{}) and remembers the address it was last given.
class AppDetailServices : public RecordingDetailServices
{
public:
    // Not a coroutine: the returned task is m_app's own, so no extra coroutine frame has to keep
    // id alive.
    QCoro::Task<std::optional<DesktopCloudAiResult>> fetchAiResult(QString id) override { return m_app->fetchAiResult(id); }
    QCoro::Task<std::optional<QString>> fetchAudioUrl(QString id) override { return m_app->fetchAudioUrl(id); }
    QCoro::Task<std::optional<QString>> downloadAudio(QString url, QString id, qint64 listedBytes) override
    {
        return m_app->downloadAudio(std::move(url), std::move(id), listedBytes);
    }
    QCoro::Task<> removeAudioFilesExcept(QString keep) override
    {
        return m_app->removeAudioFilesExcept(std::move(keep));
    }
    // A QCoro::Task starts running when called, so m_loaded is set by the time load() returns,
    // even if the caller has yet to await it.
    QCoro::Task<PlayerState> load(QString url) override
    {
        m_loaded = url;
        co_return PlayerState{};
    }
    QCoro::Task<> play() override { co_return; }
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> seek(std::chrono::milliseconds) override { co_return; }
    // Gives no state at all, even after load(), which does return a default PlayerState; callers
    // must handle the empty optional.
    QCoro::Task<std::optional<PlayerState>> state() override { co_return std::nullopt; }
    QCoro::Task<> dispose() override { co_return; }
    QCoro::Task<RecordingOverrides> loadOverrides(QString id) override { return m_app->loadOverrides(id); }
    void saveTranscriptOverride(QString id, QList<DesktopAiTranscriptSegment> lines,
                                DesktopTranscriptOverrideStore::SpeakerNames names) override
    {
        m_app->saveTranscriptOverride(id, lines, names);
    }
    // The three flags share one type, so swapping them would still compile; keep their order when
    // forwarding.
    QCoro::Task<std::optional<DesktopReportChoice>> showReportDialog(QWidget *context, bool m, bool s, bool t,
                                                                     QString title) override
    {
        return m_app->showReportDialog(context, m, s, t, title);
    }
    QCoro::Task<QString> exportReportToDesktop(DesktopReportChoice c, json::Json snapshot) override
    {
        return m_app->exportReportToDesktop(c, snapshot);
    }
    QCoro::Task<DesktopReportExport> exportReportBytes(DesktopReportChoice c, json::Json snapshot) override
    {
        return m_app->exportReportBytes(c, snapshot);
    }
    QCoro::Task<> rememberReportChoice(DesktopReportChoice c) override { return m_app->rememberReportChoice(c); }
    QCoro::Task<DesktopRegenResult> regenerate(json::Json lines, std::function<bool()> isCancelled,
                                               std::function<void(int)> onProgress,
                                               std::optional<QString> templateId) override
    {
        return m_app->regenerate(std::move(lines), std::move(isCancelled), std::move(onProgress), std::move(templateId));
    }
    void saveSummaryOverride(QString id, QList<DesktopAiSummaryBlock> blocks, std::optional<QString> image,
                             std::optional<DesktopAiNoteMindmap> mindmap) override
    {
        m_app->saveSummaryOverride(id, blocks, image, mindmap);
    }
    QCoro::Task<std::optional<DesktopSummaryTemplate>> pickTemplate(QWidget *anchor,
                                                                    std::optional<QString> current) override
    {
        return m_app->pickTemplate(anchor, std::move(current));
    }
    DesktopSuggestionSection::Services suggestions() override { return m_app->suggestions(); }

    /// The address the player was last given; empty before any.
    [[nodiscard]] const QString &loaded() const { return m_loaded; }

private:
    // A separate object, not a base: calls it makes on itself don't reach overrides in a class
    // derived from this one. Every forward dereferences it unchecked, so standard() must return
    // non-null.
    std::shared_ptr<RecordingDetailServices> m_app = RecordingDetailServices::standard();
    // Each load() replaces it and dispose() leaves it: after load("a"), load("b") and dispose(),
    // loaded() still gives "b".
    QString m_loaded;
};
