// The workspace window against the devbackend, met with each hostile answer and file of the detail pane (the
// devbackend's fault switches, files planted in the user's folders): the demo meeting chosen, its AI result opened
// on the tab the input is in and that tab's long parts laid out (the mind map's branches all opened, the
// summary's cards all made, the transcript scrolled to its end). For each row: the longest the event loop went
// without turning from the choice of the recording on (a 5 ms timer's longest gap; target: none over 100 ms) and
// how far the peak resident memory rose over the rise of the same flow without any hostile input, run just before
// in the same process (target: within 200 MB); peak_mb is the peak itself. A last row saves a note of 50,000
// to-dos as PDF and tells the longest gap while it is written.
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "MouseClick.h"
#include "RunBenchmarks.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/Settings.h"
#include "features/workspace/data/DesktopSummaryOverrideStore.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/WorkspaceBody.h"
#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/AiTabs.h"
#include "features/workspace/presentation/widgets/detail/DesktopMindmapView.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/MindmapForms.h"
#include "features/workspace/presentation/widgets/detail/MindmapModeToggle.h"
#include "features/workspace/presentation/widgets/detail/MindmapTabView.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopPdfExportService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "widgets/DesktopButton.h"
#include "widgets/OverlayHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class Tab { Transcript = 0, Summary = 1, Mindmap = 2 };

struct Row
{
    const char *name;
    Tab tab = Tab::Transcript;
    const char *aiResult = nullptr;   // the hostile-ai-result switch
    const char *fault = nullptr;      // a fault on the audio's address
    const char *file = nullptr;       // huge, fifo or zero, at the transcript correction's place
    const char *realtime = nullptr;   // flood or join-drop
    bool bidiTitle = false;
};

const Row kRows[] = {
    {"without hostile input"},
    {"mind map of 100,000 branches", Tab::Mindmap, R"({"branches": 100000})"},
    {"100,000 summary blocks", Tab::Summary, R"({"summary_blocks": 100000})"},
    {"a block of 10,000,000 characters", Tab::Summary, R"({"block_chars": 10000000})"},
    {"250,000 transcript lines", Tab::Transcript, R"({"lines": 250000})"},
    {"a picture of 92 MB", Tab::Mindmap, R"({"picture_bytes": 92000000})"},
    {"an override file of 500 MB", Tab::Transcript, nullptr, nullptr, "huge"},
    {"a FIFO as the override file", Tab::Transcript, nullptr, nullptr, "fifo"},
    {"a link to /dev/zero as the override file", Tab::Transcript, nullptr, nullptr, "zero"},
    {"an endless audio body", Tab::Transcript, nullptr, R"({"path": "/functions/v1/cloud-recording-audio", "kind": "endless"})"},
    {"an HTML page as the audio", Tab::Transcript, nullptr,
     R"({"path": "/functions/v1/cloud-recording-audio", "kind": "html", "status": 200})"},
    {"a realtime flood", Tab::Transcript, nullptr, nullptr, nullptr, "flood"},
    {"a realtime server that drops after the join", Tab::Transcript, nullptr, nullptr, nullptr, "join-drop"},
    {"a bidi title", Tab::Transcript, nullptr, nullptr, nullptr, nullptr, true},
};

// A line of /proc/self/status in MB: VmHWM (the peak resident memory since the last reset) or VmRSS (now).
double statusMb(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the peak afresh from what is resident now, freed memory given back first; what is resident then.
double resetPeak()
{
    malloc_trim(0);
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    return statusMb("VmRSS");
}

// The longest time between two turns of the event loop while it lives.
class GapWatch
{
public:
    GapWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            m_longest = std::max(m_longest, m_since.restart());
        });
        m_since.start();
        m_timer.start();
    }
    [[nodiscard]] qint64 longestMs() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

struct Fixture
{
    std::unique_ptr<DevBackendLauncher> emulator;
    QTemporaryDir folder;
};

Fixture &fixture()
{
    static Fixture f;
    if (!f.emulator) {
        f.emulator = std::make_unique<DevBackendLauncher>();
        qputenv("APPDATA", f.folder.path().toUtf8());
        qputenv("XDG_CACHE_HOME", (f.folder.path() + u"/cache"_s).toUtf8());
    }
    return f;
}

void plantFile(const QString &kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    if (kind == u"huge"_s) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.resize(500LL << 20);
    } else if (kind == u"fifo"_s) {
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    } else {
        QFile::link(u"/dev/zero"_s, path);
    }
}

// Lays out the row's tab the way a user goes through it; false when it never got there.
bool goThrough(DesktopRecordingDetailPanel *pane, Tab tab)
{
    using namespace std::chrono_literals;
    AiTabPanel *panel = pane->tabPanel();
    if (!mouse_click::click(pane->tabs()->button(int(tab))))
        return false;
    switch (tab) {
    case Tab::Transcript: {
        TranscriptLineList *list = panel->transcript()->result()->list();
        if (!list->lines().isEmpty())
            list->scrollToLine(int(list->lines().size()) - 1, 1.0);
        (void)positive_wait::until([]() { return false; }, 1500ms);  // the scroll's animation and the rows it makes
        return true;
    }
    case Tab::Summary:
        return !panel->summaryView() || positive_wait::until([panel]() { return panel->summaryView()->settled(); }, 60s);
    case Tab::Mindmap: {
        MindmapForms *forms = panel->mindmapTab()->forms();
        if (forms->toggle() && !mouse_click::click(forms->toggle()->segment(MindmapForms::Mode::Structure)))
            return false;
        DesktopMindmapView *structure = forms->structureView();
        if (!structure)
            return true;
        // Under the last branch: scrolled to, as a user does.
        if (!mouse_click::scrollToAndClick(structure->expandAllButton()))
            return false;
        return positive_wait::until([structure]() { return structure->settled(); }, 60s);
    }
    }
    return false;
}

// What one run of the flow gave: a failure, or the longest gap, the peak and how far the peak rose over what was
// resident at the start.
struct Outcome
{
    const char *failure = nullptr;
    qint64 gapMs = 0;
    double peakMb = 0;
    double riseMb = 0;
};

// The flow once: the window opened, the recording chosen and the row's tab gone through, with the row's input.
Outcome flow(Fixture &f, const Row &row)
{
    using namespace std::chrono_literals;
    if (!f.emulator->reset())
        return {"the devbackend did not reset"};
    QDir(f.folder.path()).removeRecursively();
    QDir().mkpath(f.folder.path());
    FakeHost host;
    BackendClient client(f.emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(&client);
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(u"demo@velmora.example"_s, u"velmora1234"_s));
    if (!signedIn.value || !signedIn.value->user) {
        DesktopAuthService::setClientForTesting(nullptr);
        return {"the demo account did not sign in"};
    }
    const BackendUser user = *signedIn.value->user;
    if (row.aiResult)
        f.emulator->controlJson(u"/hostile-ai-result"_s, json::Json::parse(row.aiResult));
    if (row.fault)
        f.emulator->controlJson(u"/fault"_s, json::Json::parse(row.fault));
    if (row.realtime && QByteArray(row.realtime) == "join-drop")
        f.emulator->controlJson(u"/realtime/drop-after-join"_s, json::Json{{"on", true}});

    const double startMb = resetPeak();
    bool through = false;
    qint64 gap = 0;
    {
        std::optional<GapWatch> watch;
        QWidget page;
        page.resize(1450, 890);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *screen = new DesktopWorkspaceScreen(user, {});
        layout->addWidget(screen);
        new OverlayHost(&page);
        page.show();
        WorkspaceState *workspace = screen->body()->state();
        (void)positive_wait::until([workspace]() { return !workspace->recordings().isEmpty(); }, 30s);
        auto *section = qobject_cast<RecordingsSection *>(screen->body()->sections()->panel());
        if (section && !workspace->recordings().isEmpty()) {
            DesktopCloudRecording meeting = workspace->recordings().constFirst();
            if (row.file)
                plantFile(QString::fromLatin1(row.file), DesktopTranscriptOverrideStore::fileFor(meeting.id()));
            if (row.bidiTitle) {
                json::Json change = json::Json::object();
                change["match"] = json::Json{{"id", meeting.id().toStdString()}};
                change["set"] = json::Json{{"file_name", "\u202Egpj.exe"}};
                f.emulator->controlJson(u"/tables/cloud_recording_objects/update"_s, change);
            }
            // From the choice of the recording on: the window's own start is not what a row measures.
            watch.emplace();
            section->select(meeting.id());
            DesktopRecordingDetailPanel *pane = section->detail();
            const AiTabPanel *panel = pane->tabPanel();
            through = positive_wait::until(
                [panel]() {
                    return panel->shown() == AiTabPanel::Shown::Line || panel->shown() == AiTabPanel::Shown::Empty;
                },
                60s);
            through = through && goThrough(pane, row.tab);
            if (row.realtime && QByteArray(row.realtime) == "flood") {
                f.emulator->controlJson(u"/realtime/flood"_s,
                                        json::Json{{"table", "ai_usage_accounts"},
                                                   {"match", {{"user_id", user.id.toStdString()}}},
                                                   {"count", 100'000},
                                                   {"seconds", 30}});
                (void)positive_wait::until([]() { return false; }, 32s);
            } else if (row.realtime) {
                (void)positive_wait::until([]() { return false; }, 10s);
            } else {
                (void)positive_wait::until([]() { return false; }, 2s);  // the audio's preparation, the last paints
            }
        }
        gap = watch ? watch->longestMs() : 0;
    }
    Outcome out;
    out.peakMb = statusMb("VmHWM");
    out.riseMb = out.peakMb - startMb;
    out.gapMs = gap;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DesktopSingleDeviceGuard::instance().stop();
    DesktopAuthService::setClientForTesting(nullptr);
    (void)runTask(SessionStore::instance().flushed());
    if (!through)
        out.failure = "the pane did not get through the row";
    return out;
}

bool isPlain(const Row &row)
{
    return !row.aiResult && !row.fault && !row.file && !row.realtime && !row.bidiTitle;
}

void BM_HostileInput(benchmark::State &state, const Row &row)
{
    Fixture &f = fixture();
    if (!f.emulator->started()) {
        state.SkipWithError("the devbackend did not start");
        return;
    }
    for (auto _ : state) {
        // The same flow without the input first, just before, so both start from the same warm process.
        const Outcome plain = isPlain(row) ? Outcome{} : flow(f, Row{"plain"});
        const Outcome hostile = flow(f, row);
        if (plain.failure || hostile.failure) {
            state.SkipWithError(plain.failure ? plain.failure : hostile.failure);
            return;
        }
        state.SetIterationTime(double(hostile.gapMs) / 1000.0);
        state.counters["longest_gap_ms"] = double(hostile.gapMs);
        state.counters["peak_mb"] = hostile.peakMb;
        state.counters["over_workspace_mb"] = isPlain(row) ? 0 : hostile.riseMb - plain.riseMb;
    }
}

// A note of 50,000 to-dos saved as PDF: the longest the event loop went without turning while the save ran, and
// how long the save took (target: no gap over 100 ms; the document is laid out and written on the thread pool).
void BM_LargeNotePdf(benchmark::State &state)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(u"Desktop"_s);
    QProcessEnvironment environment;
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    DesktopPdfExportService::setEnvironmentForTesting(
        qEnvironmentVariable("VELMORA_BIN_DIR") + u"/data/app_assets/assets/fonts"_s, environment);
    QString todos;
    for (int i = 1; i <= 50'000; ++i)
        todos += u"☐ %1번째 할 일: 다음 회의 전까지 자료를 정리해 공유하기\n"_s.arg(i);
    const QList<DesktopPdfSection> sections{{u"할 일"_s, todos, {}}};
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        qint64 gap = 0;
        bool saved = false;
        {
            GapWatch watch;
            saved = runTask(DesktopPdfExportService::savePdf(u"할 일 5만 개"_s, sections, u"할 일 5만 개"_s)).value.has_value();
            gap = watch.longestMs();
        }
        if (!saved) {
            state.SkipWithError("the note was not saved");
            break;
        }
        state.SetIterationTime(double(gap) / 1000.0);
        state.counters["longest_gap_ms"] = double(gap);
        state.counters["save_ms"] = double(took.elapsed());
    }
    DesktopPdfExportService::setEnvironmentForTesting({}, {});
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELMORA_BIN_DIR"))
        qputenv("VELMORA_BIN_DIR", VELMORA_BIN_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"))
        qputenv("VELMORA_SOURCE_DIR", VELMORA_SOURCE_DIR_DEFAULT);
    // The rows in their order: the first, without any hostile input, is what the others are measured against.
    for (const Row &row : kRows)
        benchmark::RegisterBenchmark(row.name, [&row](benchmark::State &state) { BM_HostileInput(state, row); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("a note of 50,000 to-dos saved as PDF", BM_LargeNotePdf)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const int status = runBenchmarks(argc, argv);
    fixture().emulator.reset();
    return status;
}
