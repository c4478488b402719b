// The shares section with a thousand links, offscreen on the design canvas at the window's scale: the panel made
// as a visit makes it, its one load answered at once with 1,000 links, laid out and drawn (target: under 100 ms);
// then a click's selection change on the same panel, its state and every column redrawn (target: under 16 ms of
// main-thread work).
#include "features/workspace/presentation/widgets/share/DesktopShareWorkspacePanel.h"
#include "widgets/DesignCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLinks = 1000;

json::Json thousandLinks()
{
    json::Json links = json::Json::array();
    static const char *const scopes[] = {"summary", "transcript_summary", "full"};
    for (int i = 0; i < kLinks; ++i)
        links.push_back({{"id", "link-" + std::to_string(i)},
                         {"sourceType", i % 5 == 0 ? "ai_note" : "recording"},
                         {"sourceId", "rec-" + std::to_string(i)},
                         {"title", "주간 기획 회의 " + std::to_string(i) + " · 신제품 출시 일정과 마케팅 예산 검토"},
                         {"shareScope", scopes[i % 3]},
                         {"shareUrl", "https://share.example/functions/v1/cloud-share-page?t=token-" + std::to_string(i)},
                         {"status", i % 7 == 0 ? "revoked" : "active"},
                         {"expiresAt", i % 4 == 0 ? json::Json() : json::Json("2030-01-14T00:00:00Z")},
                         {"createdAt", "2026-12-01T01:00:00Z"},
                         {"reportTemplateId", i % 11 == 0 ? json::Json("meeting") : json::Json()}});
    return json::Json{{"success", true}, {"data", {{"links", links}}}};
}

QCoro::Task<> noSessionWork()
{
    co_return;
}

CloudBackend answeringAtOnce(const json::Json &answer)
{
    CloudBackend backend;
    backend.ensureSession = &noSessionWork;
    backend.invokeFunction = [answer](QString, json::Json, CloudBackend::Limit) -> QCoro::Task<json::Json> {
        co_return answer;
    };
    return backend;
}

struct Window
{
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    QWidget *page = new QWidget;
    DesktopShareWorkspacePanel *panel = nullptr;

    explicit Window(const CloudBackend &backend)
    {
        page->resize(DesignCanvas::designSize());
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        panel = new DesktopShareWorkspacePanel({.pendingRequest = nullptr,
                                                .onReload = []() -> QCoro::Task<> { co_return; },
                                                .onLinkCount = [](int) {},
                                                .onRequestUsed = {}},
                                               backend, page);
        pageLayout->addWidget(panel);
        auto *layout = new QVBoxLayout(top.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DesignCanvas(page, top.get()));
        top->resize(1450, 890);
        top->show();
        settle();
    }

    // What the event loop has queued (the load starts from it), the layouts it asked for, and the window drawn
    // once, as the next frame would.
    void settle() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        top->repaint();
    }
};

void BM_ShareLinksLoadAndLayOut(benchmark::State &state)
{
    const CloudBackend backend = answeringAtOnce(thousandLinks());
    qsizetype listed = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Window window(backend);
        listed = window.panel->state()->links().size();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["links"] = double(listed);
}
BENCHMARK(BM_ShareLinksLoadAndLayOut)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ShareLinkSelectionChange(benchmark::State &state)
{
    Window window(answeringAtOnce(thousandLinks()));
    DesktopShareWorkspacePanelState *s = window.panel->state();
    int i = 0;
    for (auto _ : state) {
        // Active and stopped links in turn: the detail and the create panel change their content each time.
        const QString id = s->links().at(++i % kLinks).id();
        QElapsedTimer timer;
        timer.start();
        s->selectLink(id);
        window.settle();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ShareLinkSelectionChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

} // namespace
