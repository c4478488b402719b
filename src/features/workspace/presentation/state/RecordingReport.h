#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/report/DesktopReportChoice.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class RecordingDetailDialogs;
class QWidget;
class RecordingDetailState;

// The pane's report and share of the recording it shows. It works on the pane's state (RecordingDetailState owns
// it, and the fields it changes: the saving flag and the AI result a report fetches) and has no widget of its own:
// the report dialog and the export come through RecordingDetailServices, the outcome through RecordingDetailDialogs.
//
// A report: without an AI result yet, one is fetched (at most kFetchLimit; it never replaces a result that came
// meanwhile, and takes no part in the pane's own loads); with nothing to put in it the user is told so (that the
// report could not be made, when the fetch failed or ran out of time) and nothing reaches the server; else the report dialog asks the template, the content and the format. A file goes onto the
// Desktop and its path is shown; the web format hands the rendered PDF to the share composer (onShare) and writes
// no file. One report at a time per pane; it finishes for the recording it began with even when the user has
// chosen another meanwhile, and ends silently once the pane is closed.
class RecordingReport
{
public:
    using OnShare = std::function<void(DesktopShareRequest)>;

    static constexpr std::chrono::milliseconds kFetchLimit{5'000};
    static constexpr qsizetype kMaxErrorLength = 120;

    /// What a report of an AI result can contain.
    struct Contents
    {
        bool hasSummary = false;
        bool hasMindmap = false;
        bool hasTranscript = false;

        [[nodiscard]] bool any() const { return hasSummary || hasMindmap || hasTranscript; }
        friend bool operator==(const Contents &, const Contents &) = default;
    };

    explicit RecordingReport(RecordingDetailState &state);
    ~RecordingReport();
    RecordingReport(const RecordingReport &) = delete;
    RecordingReport &operator=(const RecordingReport &) = delete;

    /// Where the share request goes ("공유", and a report for the web).
    void setOnShare(OnShare onShare) { m_onShare = std::move(onShare); }
    /// Where the outcome is told; without any, nothing is told.
    void setDialogs(std::shared_ptr<RecordingDetailDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    /// The widget the report dialog stands over (the pane).
    void setDialogContext(QWidget *context);

    /// "보고서 저장" for the recording shown; nothing while a report is being made.
    void save();
    /// "공유" for the recording shown: its share request goes to onShare at once.
    void share();

    [[nodiscard]] static Contents contentsOf(const std::optional<DesktopCloudAiResult> &result);
    /// The report input: the recording's title, the length, the summary blocks, the server's lines with their
    /// speaker ids, the mind map and its picture, in the keys and order the report server reads.
    [[nodiscard]] static json::Json snapshotOf(const DesktopCloudRecording &recording,
                                               const std::optional<DesktopCloudAiResult> &result);
    /// The share request of the recording; with a report choice, also its template, options and, from the web
    /// path, the rendered PDF and its name.
    [[nodiscard]] static DesktopShareRequest shareRequest(const DesktopCloudRecording &recording,
                                                          const std::optional<DesktopReportChoice> &choice = {},
                                                          std::optional<QString> pdfBase64 = {},
                                                          std::optional<QString> fileName = {});
    /// A report refusal's own text ("Exception: " taken off, trimmed) when it has 1 to kMaxErrorLength UTF-16
    /// units, else the general sentence.
    [[nodiscard]] static QString errorText(const QString &message);

    /// A report is under way, from the button to its last answer (the saving flag is set only while rendering).
    [[nodiscard]] bool isRunning() const { return m_running; }

private:
    QCoro::Task<> runOnce(DesktopCloudRecording recording);
    QCoro::Task<> run(DesktopCloudRecording recording);
    enum class Fetch
    {
        Answered,  // the server answered, with a result or without one
        Failed,    // refused, unreachable or past the limit
        Left,      // the pane closed or shows another recording by now
    };
    /// The AI result of recording, fetched for the report, stored when the pane still has none.
    QCoro::Task<Fetch> fetchMissingResult(DesktopCloudRecording recording);
    void tell(QString title, QString text);
    void setSaving(bool saving);

    RecordingDetailState &m_state;
    OnShare m_onShare;
    std::shared_ptr<RecordingDetailDialogs> m_dialogs;
    QPointer<QWidget> m_context;
    bool m_running = false;
};
