#pragma once

// The recording detail pane's services with every asynchronous call held open until the test settles it (a value,
// an error, or never), so a test decides the order in which the answers come. Each call is logged in the order it
// was made ("pause", "audioUrl a", "download a", "load <url>", "state", ...). The local stores answer at once from
// their maps (a transcript save writes into them, so a later load reads it back), or, with realTranscriptStore
// set, through DesktopTranscriptOverrideStore itself. With autoAnswer set, calls answer at once with the values in
// `answers`. The report dialog and the exports are held the same way ("reportDialog <title>", "exportDesktop
// <format>", "exportBytes <format>", "remember <format>"), answered by default from `report`; with realReport set
// the exports and remember go to DesktopReportService itself.

#include "HeldCall.h"
#include "core/async/FinishedTask.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/presentation/state/RecordingDetailServices.h"
#include "features/workspace/report/DesktopReportService.h"

#include <QCoreApplication>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

class FakeRecordingDetailServices : public RecordingDetailServices
{
public:
    using Call = HeldCall;
    using CallPtr = std::shared_ptr<Call>;

    struct Answers
    {
        QMap<QString, DesktopCloudAiResult> aiResults;  // by recording id; missing: no result
        QMap<QString, QString> audioUrls;               // missing: no address
        QMap<QString, QString> downloads;               // address -> file; missing: the download fails
        qint64 durationMs = 90'000;
        PlayerState state{std::chrono::milliseconds(0), std::chrono::milliseconds(90'000), false};
        DesktopRegenResult regenResult;  // what an auto-answered regeneration gives
    };

    struct Stores
    {
        QMap<QString, QList<DesktopAiTranscriptSegment>> lines;
        QMap<QString, DesktopTranscriptOverrideStore::SpeakerNames> names;
        QMap<QString, QDateTime> transcriptSavedAt;
        QMap<QString, DesktopSummaryOverride> summaries;
        QMap<QString, QDateTime> summarySavedAt;
        QSet<QString> transcriptCut;  // recordings whose saved lines count as cut
    };

    /// One transcript save, as asked.
    struct Save
    {
        QString recordingId;
        QList<DesktopAiTranscriptSegment> lines;
        DesktopTranscriptOverrideStore::SpeakerNames names;
    };

    // --- The report -------------------------------------------------------------------------------------------
    struct ReportAnswers
    {
        std::optional<DesktopReportChoice> choice;  // what the dialog answers; nothing: closed without a choice
        QString path = QStringLiteral("/home/user/Desktop/report.pdf");
        DesktopReportExport rendered{QByteArray("%PDF-1.4 report"), QStringLiteral("report.pdf")};
    };
    /// One opening of the report dialog, as asked.
    struct ReportDialogAsk
    {
        bool hasMindmap = false;
        bool hasSummary = false;
        bool hasTranscript = false;
        QString title;
    };
    ReportAnswers report;
    bool realReport = false;
    QList<ReportDialogAsk> reportDialogs;
    QList<json::Json> snapshots;  // what each export was given
    // --- (end of the report) ----------------------------------------------------------------------------------

    bool autoAnswer = false;
    bool realTranscriptStore = false;
    Answers answers;
    Stores stores;
    QStringList log;
    std::vector<CallPtr> calls;
    QStringList storeReads;  // recording ids the stores were read for
    QStringList removals;    // what removeAudioFilesExcept kept
    int suggestionRequests = 0;  // the related-information block's requests
    QList<Save> saves;

    static void pump() { HeldCall::pump(); }

    [[nodiscard]] std::vector<CallPtr> pending(const QString &name) const
    {
        std::vector<CallPtr> out;
        for (const CallPtr &c : calls)
            if (c->name == name && !c->settled)
                out.push_back(c);
        return out;
    }
    /// The oldest unsettled call of that name; null when none.
    [[nodiscard]] CallPtr next(const QString &name) const
    {
        const auto held = pending(name);
        return held.empty() ? nullptr : held.front();
    }
    [[nodiscard]] int count(const QString &name) const
    {
        int n = 0;
        for (const CallPtr &c : calls)
            n += c->name == name;
        return n;
    }
    /// The log without the polls.
    [[nodiscard]] QStringList withoutPolls() const
    {
        QStringList out;
        for (const QString &line : log)
            if (line != QLatin1String("state"))
                out << line;
        return out;
    }
    /// Settles every held call but those kept with the values of `answers`, a few rounds deep (an answer starts
    /// the next call).
    void answerEverything(const std::vector<CallPtr> &kept = {})
    {
        for (int round = 0; round < 8; ++round)
            for (const CallPtr &c : std::vector<CallPtr>(calls))
                if (!c->settled && std::find(kept.begin(), kept.end(), c) == kept.end())
                    settleWithDefault(c);
    }
    void settleWithDefault(const CallPtr &c)
    {
        const QString &n = c->name;
        if (n == QLatin1String("aiResult")) {
            const auto it = answers.aiResults.constFind(c->argument);
            c->answer(it == answers.aiResults.constEnd() ? std::optional<DesktopCloudAiResult>() : std::optional(*it));
        } else if (n == QLatin1String("audioUrl")) {
            const auto it = answers.audioUrls.constFind(c->argument);
            c->answer(it == answers.audioUrls.constEnd() ? std::optional<QString>() : std::optional(*it));
        } else if (n == QLatin1String("download")) {
            const auto it = answers.downloads.constFind(c->argument);
            c->answer(it == answers.downloads.constEnd() ? std::optional<QString>() : std::optional(*it));
        } else if (n == QLatin1String("load")) {
            c->answer(PlayerState{std::chrono::milliseconds(0), std::chrono::milliseconds(answers.durationMs), false});
        } else if (n == QLatin1String("regenerate")) {
            c->answer(answers.regenResult);
        } else if (n == QLatin1String("pickTemplate")) {
            c->answer(std::optional<DesktopSummaryTemplate>());
        } else if (n == QLatin1String("state")) {
            c->answer(std::optional<PlayerState>(answers.state));
        } else if (n == QLatin1String("reportDialog")) {
            c->answer(report.choice);
        } else if (n == QLatin1String("exportDesktop")) {
            c->answer(report.path);
        } else if (n == QLatin1String("exportBytes")) {
            c->answer(report.rendered);
        } else {
            c->answer();
        }
    }

    QCoro::Task<std::optional<DesktopCloudAiResult>> fetchAiResult(QString recordingId) override
    {
        return held<std::optional<DesktopCloudAiResult>>(QStringLiteral("aiResult"), recordingId);
    }
    QCoro::Task<std::optional<QString>> fetchAudioUrl(QString recordingId) override
    {
        return held<std::optional<QString>>(QStringLiteral("audioUrl"), recordingId);
    }
    QCoro::Task<std::optional<QString>> downloadAudio(QString url, QString, qint64) override
    {
        return held<std::optional<QString>>(QStringLiteral("download"), url);
    }
    QCoro::Task<> removeAudioFilesExcept(QString keep) override
    {
        removals << keep;
        co_return;
    }

    QCoro::Task<PlayerState> load(QString url) override { return held<PlayerState>(QStringLiteral("load"), url); }
    QCoro::Task<> play() override { return heldVoid(QStringLiteral("play")); }
    QCoro::Task<> pause() override { return heldVoid(QStringLiteral("pause")); }
    QCoro::Task<> seek(std::chrono::milliseconds position) override
    {
        return heldVoid(QStringLiteral("seek"), QString::number(position.count()));
    }
    QCoro::Task<std::optional<PlayerState>> state() override
    {
        return held<std::optional<PlayerState>>(QStringLiteral("state"));
    }
    QCoro::Task<> dispose() override { return heldVoid(QStringLiteral("dispose")); }

    /// Answers at once from the maps (the transcript's from the real file with realTranscriptStore).
    QCoro::Task<RecordingOverrides> loadOverrides(QString recordingId) override
    {
        storeReads << recordingId;
        RecordingOverrides out;
        if (realTranscriptStore) {
            out = RecordingOverrides::read(recordingId);
        } else {
            if (const auto it = stores.lines.constFind(recordingId); it != stores.lines.constEnd())
                out.lines = *it;
            out.names = stores.names.value(recordingId);
            if (const auto it = stores.transcriptSavedAt.constFind(recordingId); it != stores.transcriptSavedAt.constEnd())
                out.transcriptSavedAt = *it;
            out.transcriptCut = stores.transcriptCut.contains(recordingId);
        }
        out.summary.reset();
        out.summarySavedAt.reset();
        out.summaryCut = false;
        if (const auto it = stores.summaries.constFind(recordingId); it != stores.summaries.constEnd())
            out.summary = *it;
        if (const auto it = stores.summarySavedAt.constFind(recordingId); it != stores.summarySavedAt.constEnd())
            out.summarySavedAt = *it;
        return async::finishedTask(std::move(out));
    }

    void saveTranscriptOverride(QString recordingId, QList<DesktopAiTranscriptSegment> lines,
                                DesktopTranscriptOverrideStore::SpeakerNames names) override
    {
        saves.append({recordingId, lines, names});
        if (realTranscriptStore) {
            DesktopTranscriptOverrideStore::save(recordingId, lines, names);
            return;
        }
        stores.lines.insert(recordingId, lines);
        stores.names.insert(recordingId, names);
    }

    QCoro::Task<std::optional<DesktopReportChoice>> showReportDialog(QWidget *, bool hasMindmap, bool hasSummary,
                                                                     bool hasTranscript, QString title) override
    {
        reportDialogs.append({hasMindmap, hasSummary, hasTranscript, title});
        return held<std::optional<DesktopReportChoice>>(QStringLiteral("reportDialog"), title);
    }
    QCoro::Task<QString> exportReportToDesktop(DesktopReportChoice choice, json::Json snapshot) override
    {
        snapshots.append(snapshot);
        if (realReport) {
            log << QStringLiteral("exportDesktop ") + choice.format;
            return DesktopReportService::exportToDesktop(std::move(choice), std::move(snapshot));
        }
        return held<QString>(QStringLiteral("exportDesktop"), choice.format);
    }
    QCoro::Task<DesktopReportExport> exportReportBytes(DesktopReportChoice choice, json::Json snapshot) override
    {
        snapshots.append(snapshot);
        if (realReport) {
            log << QStringLiteral("exportBytes ") + choice.format;
            return DesktopReportService::exportBytes(std::move(choice), std::move(snapshot));
        }
        return held<DesktopReportExport>(QStringLiteral("exportBytes"), choice.format);
    }
    QCoro::Task<> rememberReportChoice(DesktopReportChoice choice) override
    {
        if (realReport) {
            log << QStringLiteral("remember ") + choice.format;
            return DesktopReportService::remember(std::move(choice));
        }
        return heldVoid(QStringLiteral("remember"), choice.format);
    }
    // --- The summary regeneration and the AI-result pages -----------------------------------------------------
    /// One regeneration as asked, held open in `call` ("regenerate", argument: the template id or empty).
    struct Regeneration
    {
        json::Json lines;
        std::function<bool()> isCancelled;
        std::function<void(int)> onProgress;
        std::optional<QString> templateId;
        CallPtr call;
    };
    std::vector<Regeneration> regenerations;
    QStringList summarySaves;  // recording ids, one per save
    QWidget *pickAnchor = nullptr;
    /// Calls of these names stay open under autoAnswer too ("regenerate", "pickTemplate").
    QStringList heldOpen;

    QCoro::Task<DesktopRegenResult> regenerate(json::Json lines, std::function<bool()> isCancelled,
                                               std::function<void(int)> onProgress,
                                               std::optional<QString> templateId) override
    {
        CallPtr call = newCall(QStringLiteral("regenerate"), templateId.value_or(QString()));
        regenerations.push_back({std::move(lines), std::move(isCancelled), std::move(onProgress), templateId, call});
        return HeldCall::awaitValue<DesktopRegenResult>(call);
    }
    void saveSummaryOverride(QString recordingId, QList<DesktopAiSummaryBlock> blocks,
                             std::optional<QString> mindmapImageBase64, std::optional<DesktopAiNoteMindmap>) override
    {
        summarySaves << recordingId;
        stores.summaries.insert(recordingId, DesktopSummaryOverride{std::move(blocks), std::move(mindmapImageBase64)});
        stores.summarySavedAt.insert(recordingId, QDateTime::fromMSecsSinceEpoch(4'102'444'800'000));  // 2100
    }
    QCoro::Task<std::optional<DesktopSummaryTemplate>> pickTemplate(QWidget *anchor,
                                                                    std::optional<QString> currentTemplateId) override
    {
        pickAnchor = anchor;
        return held<std::optional<DesktopSummaryTemplate>>(QStringLiteral("pickTemplate"),
                                                            currentTemplateId.value_or(QString()));
    }
    /// The related-information block finds nothing, at once.
    DesktopSuggestionSection::Services suggestions() override
    {
        return {.extract =
                    [this](QString) {
                        ++suggestionRequests;
                        return async::finishedTask(QList<DesktopAiSuggestion>());
                    },
                .resolve = [](QString, QString) { return async::finishedTask(OrbetteSuggestionResult()); }};
    }
    // --- end of the summary regeneration ----------------------------------------------------------------------

private:
    CallPtr newCall(const QString &name, const QString &argument)
    {
        auto call = std::make_shared<Call>();
        call->name = name;
        call->argument = argument;
        log << (argument.isEmpty() ? name : name + QLatin1Char(' ') + argument);
        calls.push_back(call);
        if (autoAnswer && !heldOpen.contains(name))
            settleWithDefault(call);
        return call;
    }
    template<typename T> QCoro::Task<T> held(QString name, QString argument = {})
    {
        return HeldCall::awaitValue<T>(newCall(name, argument));
    }
    QCoro::Task<> heldVoid(QString name, QString argument = {})
    {
        return HeldCall::awaitVoid(newCall(name, argument));
    }
};
