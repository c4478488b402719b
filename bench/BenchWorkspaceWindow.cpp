// The workspace as a user meets it (WorkspaceRig.h: the devbackend's JSON over loopback HTTP, the workspace's
// design canvas in a window of the host's size, the host's own audio player over Qt Multimedia behind the channel),
// each case in a fresh run of this program (BenchChild.h) so its memory and threads are its own:
//   BM_PlayingFollowed      60 s of a two-hour meeting playing, its playing line followed, in the pane and with
//                           "크게 보기" open: the program's own threads' share of a core (own_percent: the UI thread
//                           and Qt's pool; target under 2 %), the media stack's beside it (media_percent), and the
//                           time from the press on play to the pane's place first moving (moved_ms); beside
//                           them the canvas's draws a second (canvas_draws_per_s: each scaled draw walks every
//                           object under the canvas's root, root_objects of them, root_widgets widgets) and the
//                           largest the follow-scroll's pictures grew after the span (scroll_picture_kb);
//   BM_ChooseRecording      the UI thread's CPU time from the press on a card to the pane drawn with the recording,
//                           its result and its audio: the first open of a 10,000-line meeting (target under 150 ms),
//                           switching between the two meetings and between two short recordings (under 50 ms);
//                           and the resident memory the meeting's pane added (pane_mb; target within 50 MB);
//   BM_IdleWorkspaceWindow  60 s of the workspace open on its first recording with nobody touching it, on the
//                           twelve demo recordings (target under 0.3 %) and on 100 (under 0.5 %), every thread of
//                           the process counted; the resident memory at the end beside a bare Qt window's,
//                           measured right after in the same run (over_bare_mb; target within 60 MB with 100).
// Every case prints the machine's load average (load1): the machine is shared, so read a share next to it.
#include "BenchChild.h"
#include "RunBenchmarks.h"
#include "WorkspaceRig.h"

#include "features/workspace/presentation/widgets/detail/ExpandedRecordingDetailBook.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "platform/linux/QtMultimediaAudioPlayer.h"
#include "features/workspace/presentation/widgets/detail/PlayButton.h"
#include "widgets/CircleIconButton.h"
#include "widgets/DesignCanvas.h"

#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;
using workspace_rig::Rig;
using workspace_seed::Kind;

constexpr auto kSettle = 5s;
constexpr auto kMeasure = 60s;

double ms(std::chrono::nanoseconds t) { return double(t.count()) / 1e6; }

// The paint events a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~PaintCount() override { m_watched->removeEventFilter(this); }
    [[nodiscard]] int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    QWidget *m_watched;
    int m_count = 0;
};

// The objects, and the widgets among them, in a widget's tree, the widget included.
void countTree(const QObject *object, int &objects, int &widgets)
{
    ++objects;
    if (object->isWidgetType())
        ++widgets;
    for (const QObject *child : object->children())
        countTree(child, objects, widgets);
}

std::optional<Rig *> openRig(Rig &rig, QString *error)
{
    const QString audio = QDir(qEnvironmentVariable("VELMORA_BIN_DIR")).filePath(QString::fromLatin1(host::kAudioMediaLibrary));
    if (!rig.open(audio, QStringLiteral(VELMORA_BENCH_CACHE_DIR), error))
        return std::nullopt;
    return &rig;
}

// Shares of every group over the measured span, with the load beside them.
QJsonObject sharesOver(std::chrono::milliseconds span)
{
    const auto before = thread_times::read();
    workspace_rig::idleFor(span);
    const thread_times::Shares s = thread_times::between(before, thread_times::read(), double(span.count()) / 1000.0);
    return {{QStringLiteral("own_percent"), s.own()},
            {QStringLiteral("ui_percent"), s.ui},
            {QStringLiteral("pool_percent"), s.pool},
            {QStringLiteral("media_percent"), s.media},
            {QStringLiteral("other_percent"), s.other},
            {QStringLiteral("all_percent"), s.own() + s.media + s.other},
            {QStringLiteral("load1"), thread_times::loadAverage()},
            {QStringLiteral("label"), s.busiest.join(u' ')}};
}

int playCase(bool book)
{
    Rig rig(Kind::TwoHours);
    QString error;
    if (!openRig(rig, &error))
        return bench_child::fail(error);
    if (rig.choose(QString::fromLatin1(workspace_seed::kMeetingA)) < 0ns)
        return bench_child::fail(QStringLiteral("the meeting was not shown"));
    PlayerPreview *player = rig.pane()->player();
    if (book) {
        mouse_click::click(rig.pane()->expandButton());
        if (!rig.waitFor([&]() { return rig.pane()->book() && rig.pane()->book()->isVisible(); }, 10s))
            return bench_child::fail(QStringLiteral("the book did not open"));
        player = rig.pane()->book()->player();
    }
    QElapsedTimer sincePress;
    sincePress.start();
    mouse_click::click(player->playButton());
    if (!rig.waitFor([&]() { return rig.pane()->state()->isPlaying() && rig.pane()->state()->position().count() > 0; },
                     20s))
        return bench_child::fail(QStringLiteral("the meeting did not play"));
    const double moved = double(sincePress.elapsed());
    workspace_rig::idleFor(kSettle);
    const qint64 from = rig.pane()->state()->position().count();
    // The workspace's root is the one widget the design canvas holds; its view draws it.
    QWidget *root = rig.pane()->window();
    QGraphicsView *canvas = root->graphicsProxyWidget()->scene()->views().constFirst();
    const PaintCount draws(canvas->viewport());
    QJsonObject out = sharesOver(kMeasure);
    int objects = 0, widgets = 0;
    countTree(root, objects, widgets);
    out.insert(QStringLiteral("canvas_draws_per_s"), double(draws.count()) / double(kMeasure.count()));
    double pictureKb = 0;
    if (const auto *design = qobject_cast<const DesignCanvas *>(canvas))
        for (int i = 0; i < 300; ++i) {
            workspace_rig::idleFor(10ms);
            pictureKb = std::max(pictureKb, double(design->scrollPictureBytes()) / 1024.0);
        }
    out.insert(QStringLiteral("scroll_picture_kb"), pictureKb);
    out.insert(QStringLiteral("root_objects"), double(objects));
    out.insert(QStringLiteral("root_widgets"), double(widgets));
    const qint64 played = rig.pane()->state()->position().count() - from;
    if (!rig.pane()->state()->isPlaying() || played < 50'000)
        return bench_child::fail(QStringLiteral("playback stopped (%1 ms played)").arg(played));
    out.insert(QStringLiteral("played_s"), double(played) / 1000.0);
    out.insert(QStringLiteral("moved_ms"), moved);
    return bench_child::report(out);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

int chooseCase()
{
    Rig rig(Kind::TwoHours);
    QString error;
    if (!openRig(rig, &error))
        return bench_child::fail(error);
    const QString a = QString::fromLatin1(workspace_seed::kMeetingA);
    const QString b = QString::fromLatin1(workspace_seed::kMeetingB);
    QStringList shorts;
    for (const DesktopCloudRecording &r : rig.recordings())
        if (r.id() != a && r.id() != b && shorts.size() < 2)
            shorts << r.id();
    workspace_rig::idleFor(2s);
    const double without = thread_times::residentMb();
    const std::chrono::nanoseconds first = rig.choose(a);
    if (first < 0ns)
        return bench_child::fail(QStringLiteral("the meeting was not shown"));
    workspace_rig::idleFor(2s);
    const double with = thread_times::residentMb();
    std::vector<double> longs, shortOnes;
    for (int round = 0; round < 3; ++round) {
        for (const QString &id : {b, a}) {
            const auto t = rig.choose(id);
            if (t < 0ns)
                return bench_child::fail(QStringLiteral("a meeting was not shown"));
            longs.push_back(ms(t));
            workspace_rig::idleFor(500ms);
        }
    }
    for (int round = 0; round < 3; ++round) {
        for (const QString &id : shorts) {
            const auto t = rig.choose(id);
            if (t < 0ns)
                return bench_child::fail(QStringLiteral("a short recording was not shown"));
            shortOnes.push_back(ms(t));
            workspace_rig::idleFor(500ms);
        }
    }
    return bench_child::report({{QStringLiteral("first_open_ms"), ms(first)},
                                {QStringLiteral("switch_long_ms"), median(longs)},
                                {QStringLiteral("switch_short_ms"), median(shortOnes)},
                                {QStringLiteral("pane_mb"), with - without},
                                {QStringLiteral("load1"), thread_times::loadAverage()}});
}

int idleCase(Kind kind)
{
    Rig rig(kind);
    QString error;
    if (!openRig(rig, &error))
        return bench_child::fail(error);
    workspace_rig::idleFor(kSettle);
    QJsonObject out = sharesOver(kMeasure);
    out.insert(QStringLiteral("rss_mb"), thread_times::residentMb());
    out.insert(QStringLiteral("recordings"), double(rig.recordings().size()));
    return bench_child::report(out);
}

int runCase(const QString &name)
{
    if (name == QLatin1String("play-pane"))
        return playCase(false);
    if (name == QLatin1String("play-book"))
        return playCase(true);
    if (name == QLatin1String("choose"))
        return chooseCase();
    if (name == QLatin1String("idle-demo"))
        return idleCase(Kind::Demo);
    if (name == QLatin1String("idle-hundred"))
        return idleCase(Kind::Hundred);
    return bench_child::fail(QStringLiteral("no case ") + name);
}

// A bare Qt window started as a program of its own, a few seconds after it showed: its resident memory.
double bareResidentMb()
{
    QProcess bare;
    bare.start(QStringLiteral(VELMORA_BARE_WINDOW_BINARY));
    if (!bare.waitForStarted())
        return -1;
    workspace_rig::idleFor(kSettle);
    const double rss = thread_times::residentMb(QString::number(bare.processId()));
    bare.kill();
    bare.waitForFinished(5000);
    return rss;
}

// The case's time column: the span measured, or for a choice the first open of the long meeting.
void runChild(benchmark::State &state, const char *name, bool besideBare)
{
    for (auto _ : state) {
        const bench_child::Result result = bench_child::run(QString::fromLatin1(name), 10min);
        if (!bench_child::apply(state, result))
            return;
        const double firstOpen = result.counters.value(QStringLiteral("first_open_ms")).toDouble(-1);
        state.SetIterationTime(firstOpen >= 0 ? firstOpen / 1000.0 : double(kMeasure.count()));
        if (besideBare) {
            const double bare = bareResidentMb();
            state.counters["bare_rss_mb"] = bare;
            state.counters["over_bare_mb"] = result.counters.value(QStringLiteral("rss_mb")).toDouble() - bare;
        }
    }
}

void BM_PlayingFollowed(benchmark::State &state, const char *name) { runChild(state, name, false); }
void BM_ChooseRecording(benchmark::State &state) { runChild(state, "choose", false); }
void BM_IdleWorkspaceWindow(benchmark::State &state, const char *name) { runChild(state, name, true); }

} // namespace

BENCHMARK_CAPTURE(BM_PlayingFollowed, pane, "play-pane")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_PlayingFollowed, book, "play-book")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ChooseRecording)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleWorkspaceWindow, demo_12, "idle-demo")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleWorkspaceWindow, seed_100, "idle-hundred")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("VELMORA_BIN_DIR"))
        qputenv("VELMORA_BIN_DIR", VELMORA_BIN_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"))
        qputenv("VELMORA_SOURCE_DIR", VELMORA_SOURCE_DIR_DEFAULT);
    QApplication app(argc, argv);
    if (const auto name = bench_child::caseOf(argc, argv)) {
        Rig::applyTheme(app, QStringLiteral(VELMORA_FONT_DIR));
        return runCase(*name);
    }
    return runBenchmarks(argc, argv);
}
