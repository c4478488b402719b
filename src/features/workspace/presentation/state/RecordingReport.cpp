/*
 * Takes the recording shown through one report at a time: it fetches a missing AI result, asks the
 * user what to include, freezes the content into a JSON snapshot and has the services render it. A
 * web choice ends as a share request carrying the rendered bytes, any other as an export whose
 * path is told to the user. The saving flag, the AI result and the loading tokens live in the
 * RecordingDetailState that owns this object, so after each wait the flow checks that the state
 * still exists before touching either. A plain share skips all of this and hands over the request
 * at once.
 */
#include "features/workspace/presentation/state/RecordingReport.h"

#include "core/Utf8.h"
#include "core/async/WithinLimit.h"
#include "features/workspace/presentation/state/RecordingDetailDialogs.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/report/DesktopReportError.h"
#include "features/workspace/report/ReportTexts.h"
#include "services/UserMessage.h"

#include <QWidget>

namespace {

// Goes through toStdString() because that yields UTF-8, the encoding the JSON strings are kept in.
json::Json jsonText(const QString &text)
{
    return json::Json(text.toStdString());
}

// The rendering keeps the choice for the next dialog; a failure to keep it is no failure of the report.
QCoro::Task<> rememberQuietly(std::shared_ptr<RecordingDetailServices> services, DesktopReportChoice choice)
{
    // run() awaits this inside its own try block, so an exception let through here would turn a
    // finished report into the failure notice.
    try {
        co_await services->rememberReportChoice(std::move(choice));
    } catch (...) {
    }
}

} // namespace

// The reference needs no guard of its own outside the coroutines, since the state owns this
// object.
RecordingReport::RecordingReport(RecordingDetailState &state) : m_state(state) {}

RecordingReport::~RecordingReport() = default;

// Read only when the choice dialog opens, so a context set while the AI result is still being
// fetched is the one used.
void RecordingReport::setDialogContext(QWidget *context)
{
    m_context = context;
}

// --- Reading ------------------------------------------------------------------------------------------------

RecordingReport::Contents RecordingReport::contentsOf(const std::optional<DesktopCloudAiResult> &result)
{
    if (!result)
        return {};
    // The same trimmed test as in snapshotOf(): a picture of nothing but whitespace counts as none
    // in both, so the dialog's choices match what the snapshot carries.
    const bool picture = result->mindmapImageBase64() && !result->mindmapImageBase64()->trimmed().isEmpty();
    // Either form of the mind map is enough, the structured one or the picture.
    return {.hasSummary = !result->summaryBlocks().isEmpty(),
            .hasMindmap = result->mindmap().has_value() || picture,
            .hasTranscript = !result->transcriptSegments().isEmpty()};
}

json::Json RecordingReport::snapshotOf(const DesktopCloudRecording &recording,
                                       const std::optional<DesktopCloudAiResult> &result)
{
    const QList<DesktopAiTranscriptSegment> lines = result ? result->transcriptSegments() : QList<DesktopAiTranscriptSegment>();
    qint64 lengthMs = 0;
    // The length comes from the last line alone, so the lines must be in time order. A last line
    // starting at 120000 ms without an end gives 120 seconds; no lines give 0.
    if (!lines.isEmpty())
        lengthMs = lines.last().end().value_or(lines.last().start()).count();

    json::Json summary = json::Json::array();
    if (result)
        for (const DesktopAiSummaryBlock &block : result->summaryBlocks())
            summary.push_back(json::Json{{"title", jsonText(block.title())}, {"text", jsonText(block.text())}});
    json::Json transcript = json::Json::array();
    // A line without an end gets its start as endMs, so it lasts zero milliseconds and the key is
    // present for each line.
    for (const DesktopAiTranscriptSegment &line : lines)
        transcript.push_back(json::Json{{"speaker", jsonText(line.speaker())},
                                        {"text", jsonText(line.text())},
                                        {"startMs", line.start().count()},
                                        {"endMs", line.end().value_or(line.start()).count()}});

    // The summary and transcript keys are set even when their arrays are empty, while the two mind
    // map keys appear only when there is something to put in them.
    json::Json snapshot = json::Json::object();
    snapshot["fileName"] = jsonText(recording.displayTitle());
    snapshot["downloadName"] = jsonText(recording.displayTitle());
    // Whole seconds, cut: 2:05.999 is 125.
    snapshot["durationSeconds"] = lengthMs / 1000;
    snapshot["summary"] = std::move(summary);
    snapshot["transcript"] = std::move(transcript);
    if (result && result->mindmap())
        snapshot["mindmap"] = *result->mindmap();
    if (result && result->mindmapImageBase64()) {
        const QString picture = result->mindmapImageBase64()->trimmed();
        if (!picture.isEmpty())
            snapshot["mindmapPngBase64"] = jsonText(picture);
    }
    return snapshot;
}

DesktopShareRequest RecordingReport::shareRequest(const DesktopCloudRecording &recording,
                                                  const std::optional<DesktopReportChoice> &choice,
                                                  std::optional<QString> pdfBase64, std::optional<QString> fileName)
{
    // Starts from the fields of a plain share, so both kinds of share describe the recording alike
    // and the report fields are laid on top.
    DesktopShareRequest::Fields f = RecordingDetailState::shareRequestFor(recording).fields();
    if (choice) {
        f.reportTemplateId = choice->templateId;
        f.reportTemplateName = choice->templateName;
        f.reportOptions = choice->options.toJson();
    }
    f.reportPdfBase64 = std::move(pdfBase64);
    f.reportFileName = std::move(fileName);
    return DesktopShareRequest(std::move(f));
}

QString RecordingReport::errorText(const QString &message)
{
    QString text = message;
    // Cuts the first occurrence, wherever it stands, and 11 is the length of that prefix with its
    // trailing space: "Exception: disk full" becomes "disk full".
    const qsizetype prefix = text.indexOf(QLatin1String("Exception: "));
    if (prefix >= 0)
        text.remove(prefix, 11);
    text = text.trimmed();
    // Measured after trimming; a text of exactly kMaxErrorLength still passes, while a longer one
    // is replaced whole instead of being cut.
    if (text.isEmpty() || text.size() > kMaxErrorLength)
        return u(report_texts::kExportFailed);
    return text;
}

// --- Operations ---------------------------------------------------------------------------------------------

void RecordingReport::save()
{
    // m_running covers the whole flow, including the fetch and the open dialog, whereas the saving
    // flag is set only once rendering begins. A second press during the dialog is therefore
    // ignored too.
    if (!m_state.isOpen() || !m_state.recording() || m_running || m_state.m_savingReport)
        return;
    m_state.m_tasks.start(runOnce(*m_state.recording()));
}

void RecordingReport::share()
{
    // A copy, as is the handler below: the call may retire the pane, and neither may vanish while
    // it runs.
    const std::optional<DesktopCloudRecording> recording = m_state.recording();
    if (!m_state.isOpen() || !recording || !m_onShare)
        return;
    // The workspace answers by showing its shares section, which retires the pane: nothing of it is touched after.
    const OnShare onShare = m_onShare;
    onShare(shareRequest(*recording));
}

QCoro::Task<> RecordingReport::runOnce(DesktopCloudRecording recording)
{
    QPointer<RecordingDetailState> state = &m_state;
    m_running = true;
    try {
        co_await run(std::move(recording));
    } catch (...) {
        // Every failure the user should hear of is told inside; the flow only ends.
    }
    // The state owns this object, so once the pointer is null m_running is gone as well and must
    // not be written.
    if (state)
        m_running = false;
}

QCoro::Task<> RecordingReport::run(DesktopCloudRecording recording)
{
    using namespace detail_texts;
    QPointer<RecordingDetailState> state = &m_state;
    // Held by the coroutine itself, so the services outlive a state destroyed during one of the
    // waits.
    const std::shared_ptr<RecordingDetailServices> services = m_state.m_services;

    Fetch fetch = Fetch::Answered;
    // Fetches only when the recording claims a result the state does not have yet. Left means the
    // pane closed or moved to another recording, and the flow then ends without a notice.
    if (recording.hasAiResult() && !m_state.m_aiResult) {
        fetch = co_await fetchMissingResult(recording);
        if (!state || fetch == Fetch::Left)
            co_return;
    }
    const std::optional<DesktopCloudAiResult> effective = m_state.effectiveAiResult();
    const Contents contents = contentsOf(effective);
    if (!contents.any()) {
        // Nothing to render: the server is not asked. Results the fetch could not read may well exist, so only an
        // answer says there are none.
        tell(u(kReportFailed), fetch == Fetch::Failed ? u(report_texts::kExportFailed) : u(kReportNothing));
        co_return;
    }

    const std::optional<DesktopReportChoice> choice = co_await services->showReportDialog(
        m_context, contents.hasMindmap, contents.hasSummary, contents.hasTranscript, recording.displayTitle());
    // A dismissed dialog ends here silently; the saving flag is not set yet, so there is nothing
    // to put back.
    if (!state || !state->isOpen() || !choice)
        co_return;

    // Built now: the report is the one of what the user saw when choosing, whatever is shown by the time it is done.
    const json::Json snapshot = snapshotOf(recording, effective);
    setSaving(true);
    QString failure;
    try {
        if (choice->isWeb()) {
            const DesktopReportExport rendered = co_await services->exportReportBytes(*choice, snapshot);
            co_await rememberQuietly(services, *choice);
            if (!state || !state->isOpen())
                co_return;
            // Cleared before the handler runs, because sharing may retire the pane and the state
            // could not be touched afterwards.
            setSaving(false);
            if (m_onShare) {
                const OnShare onShare = m_onShare;
                onShare(shareRequest(recording, choice, QString::fromLatin1(rendered.bytes.toBase64()),
                                     rendered.fileName));
            }
            co_return;
        }
        const QString path = co_await services->exportReportToDesktop(*choice, snapshot);
        co_await rememberQuietly(services, *choice);
        if (!state || !state->isOpen())
            co_return;
        setSaving(false);
        tell(u(kReportSaved), path);
        co_return;
    } catch (const DesktopReportError &e) {
        // These messages are shown to the user once errorText() has tidied them, unlike those of
        // other exceptions.
        failure = errorText(e.message());
    } catch (...) {
        // A time-out or a network failure: its own words are the client's, not the user's.
        const QString general = u(report_texts::kExportFailed);
        failure = UserMessage::sentence(std::current_exception(), ErrorWording::always(general)).value_or(general);
    }
    if (!state || !state->isOpen())
        co_return;
    setSaving(false);
    tell(u(kReportFailed), failure);
}

QCoro::Task<RecordingReport::Fetch> RecordingReport::fetchMissingResult(DesktopCloudRecording recording)
{
    QPointer<RecordingDetailState> state = &m_state;
    const std::shared_ptr<RecordingDetailServices> services = m_state.m_services;
    // A token of its own, no ticket of the pane's loads: the pane's load still counts, and this one never makes
    // it stale.
    const bool wasLoading = m_state.m_loadingAi;
    // Holding the token keeps loadingAi() true during the fetch; the signal is sent only when no
    // other load had already made it so.
    const quint64 token = m_state.holdAiToken(recording.id());
    if (!wasLoading)
        Q_EMIT m_state.aiChanged();

    std::optional<DesktopCloudAiResult> fetched;
    bool answered = false;
    try {
        // Two layers of optional: the outer one is empty when the limit ran out, the inner one
        // when the server answered that there is no result. Only the second counts as answered.
        std::optional<std::optional<DesktopCloudAiResult>> answer =
            co_await async::withinLimit(services->fetchAiResult(recording.id()), kFetchLimit);
        if (answer) {
            answered = true;
            fetched = std::move(*answer);
        }
    } catch (...) {
        // Failed: told as such by the caller when nothing else brought a result meanwhile.
    }
    if (!state || !state->isOpen())
        co_return Fetch::Left;
    // Released whichever recording is now shown; after a switch the token is already gone and this
    // changes nothing.
    bool changed = state->releaseAiToken(token);
    const bool shown = state->m_recording && state->m_recording->id() == recording.id();
    // Only what came, and only into an empty place: a result the pane loaded meanwhile (with its corrections) stays.
    if (shown && fetched && !state->m_aiResult) {
        // Taken before the new result goes in, since linesInEffect() may give other lines
        // afterwards.
        const QList<DesktopAiTranscriptSegment> before = state->linesInEffect();
        state->m_aiResult = std::move(fetched);
        state->m_transcript->reloadEnded(before);
        state->updateCurrentSegment();
        changed = true;
    }
    if (changed)
        Q_EMIT state->aiChanged();
    // An answer for a recording no longer shown still ends as Left, so run() opens no dialog for
    // it.
    if (!shown)
        co_return Fetch::Left;
    co_return answered ? Fetch::Answered : Fetch::Failed;
}

void RecordingReport::tell(QString title, QString text)
{
    // Started as a task of its own instead of awaited, so the report counts as finished while its
    // notice is still open.
    if (m_dialogs)
        m_state.m_tasks.start(m_dialogs->tell(std::move(title), std::move(text)));
}

void RecordingReport::setSaving(bool saving)
{
    // Signals real changes only, so listeners hear one signal at the start and one at the end.
    if (m_state.m_savingReport == saving)
        return;
    m_state.m_savingReport = saving;
    Q_EMIT m_state.savingReportChanged();
}
