// The AI-notes section's costs that grow with the account:
// - the period, the visible recordings and the ticks' sync over 10,000 recordings (target: under 2 ms);
// - a note of 500 key points and 200 to-dos built into the document and laid out (target: under 100 ms);
// - a 50-page note PDF written from its sections (target: under 1 s);
// - a zoom press on the enlarged mind-map picture, beside the decoding it must not repeat.
#include "core/Clock.h"
#include "features/workspace/domain/DesktopGeneratedAiNote.h"
#include "features/workspace/presentation/state/AiNotePdf.h"
#include "features/workspace/presentation/state/AiNotePreview.h"
#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"
#include "features/workspace/presentation/widgets/notes/MindmapImageFull.h"
#include "features/workspace/presentation/widgets/notes/NoteDocumentPanel.h"
#include "services/DesktopPdfExportService.h"
#include "theme/NotesStyle.h"
#include "widgets/ImageText.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The folder is a macro that must expand to a string literal: the compiler joins it to the slash
// before QStringLiteral sees the text. Only the file name is added at run time.
QString fontFile(const char *name)
{
    return QStringLiteral(VELMORA_FONT_DIR "/") + QLatin1String(name);
}

// A backend that answers every call with an empty success, so the state's loads end at once.
CloudBackend quietBackend()
{
    CloudBackend backend;
    backend.ensureSession = []() -> QCoro::Task<> { co_return; };
    backend.invokeFunction = [](QString, json::Json, CloudBackend::Limit) -> QCoro::Task<json::Json> {
        co_return json::Json::parse(R"({"success":true,"data":{"notes":[]}})");
    };
    return backend;
}

// Makes the account's list through the same row reader for every case. Row i is i hours older than
// noon on 31 December 2026, local time, so 10,000 rows reach back about 416 days.
QList<DesktopCloudRecording> recordings(int count)
{
    QList<DesktopCloudRecording> out;
    const qint64 start = QDateTime(QDate(2026, 12, 31), QTime(12, 0)).toMSecsSinceEpoch();
    json::Json ai = {{"transcript_count", 3}, {"summary_count", 1}, {"has_mindmap", true}};
    for (int i = 0; i < count; ++i) {
        json::Json row = {{"id", "r" + std::to_string(i)},
                          {"file_name", "rec" + std::to_string(i) + ".m4a"},
                          {"recorded_at", QDateTime::fromMSecsSinceEpoch(start - qint64(i) * 3'600'000, Qt::UTC)
                                              .toString(Qt::ISODate)
                                              .toStdString()},
                          {"status", "active"}};
        const DesktopCloudRecording plain = DesktopCloudRecording::fromRow(row);
        // Every fifth row stays without AI results: of 10,000 recordings 2,000 are plain and 8,000
        // carry the counters, and of the 9 used for the notes, rows 0 and 5 are plain.
        out.append(i % 5 == 0 ? plain : plain.copyWithAiResult(ai));
    }
    // The array of AI rows is empty because the counters were already put on the rows above.
    DesktopCloudRecording::joinAndSort(out, json::Json::array());
    return out;
}

void BM_PeriodVisibilityAndSync10k(benchmark::State &state)
{
    // A fixed "now" keeps the period the same on whatever day the benchmark runs. It falls 267
    // hours before the newest recording, so rows 0 to 266 lie after it. The clock is installed
    // before the state is made.
    ManualClock clock(QDateTime(QDate(2026, 12, 20), QTime(9, 0)).toMSecsSinceEpoch());
    Clock::setInstance(&clock);
    DesktopAiNotesWorkspacePanelState notes(DesktopCloudRecordingService(quietBackend()), {});
    DesktopAiNotesWorkspacePanelState::Inputs inputs;
    inputs.recordings = recordings(10'000);
    inputs.loading = false;
    notes.open(inputs);
    qsizetype visible = 0;
    for (auto _ : state) {
        // What one build of the section by the workspace costs: the ticks synced to the period's recordings, then
        // what the new-note panel reads.
        notes.setInputs(inputs);
        const QList<DesktopCloudRecording> shown = notes.visibleRecordings();
        const QString label = notes.periodRangeLabel();
        visible = shown.size();
        benchmark::DoNotOptimize(label.constData());
    }
    state.counters["visible"] = double(visible);
    state.counters["ticked"] = double(notes.selectedIds().size());
    // The clock is a local of this function, so the global pointer to it is cleared before it goes
    // out of scope.
    Clock::setInstance(nullptr);
}
BENCHMARK(BM_PeriodVisibilityAndSync10k)->Unit(benchmark::kMillisecond);

// Only the key points and to-dos grow with the arguments; the decisions and keywords stay fixed.
// The note is put together as JSON and read by fromJson.
DesktopGeneratedAiNote bigNote(int points, int todos)
{
    json::Json note = {{"title", "큰 노트"}, {"theme", "한 해의 회의"}, {"summary", "올해의 회의를 모두 정리했습니다."}};
    json::Json keyPoints = json::Json::array(), actions = json::Json::array();
    for (int i = 0; i < points; ++i)
        keyPoints.push_back("핵심 인사이트 " + std::to_string(i) + ": 출시 일정과 고객 설문 결과를 함께 검토해야 합니다.");
    for (int i = 0; i < todos; ++i)
        actions.push_back({{"who", "박지민"}, {"task", "할 일 " + std::to_string(i) + " 정리해 공유하기"}, {"due", "금요일"}});
    note["key_points"] = keyPoints;
    note["action_items"] = actions;
    note["decisions"] = {"결정 하나", "결정 둘"};
    note["keywords"] = {"출시", "설문", "일정"};
    return DesktopGeneratedAiNote::fromJson(note);
}

// The two arguments are the numbers of key points and to-dos. The note is made once before the
// loop and shared, so its parsing is not in the time.
void BM_LargeNoteBuiltAndLaidOut(benchmark::State &state)
{
    const auto sources = recordings(9);
    const auto note = std::make_shared<const AiNotePreview>(
        AiNotePreview::created(bigNote(int(state.range(0)), int(state.range(1))), sources, NoteMode::Digest));
    DesktopSuggestionSection::Services quiet;
    quiet.extract = [](QString) -> QCoro::Task<QList<DesktopAiSuggestion>> { co_return {}; };
    QWidget page;
    page.resize(760, 800);
    auto *document = new NoteDocumentPanel(quiet, &page);
    document->resize(page.size());
    page.show();
    qsizetype blocks = 0;
    for (auto _ : state) {
        document->setNote(note);
        // Laid out as the window would before its first paint: every block at its width and height.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Rendering a single pixel keeps painting from weighing on a figure meant for building and
        // layout.
        document->grab(QRect(0, 0, 1, 1));
        blocks = document->blocks().size();
        state.PauseTiming();
        // Emptying the panel outside the timing gives each pass the same start. No event loop runs
        // here, so widgets released with deleteLater would pile up from pass to pass unless their
        // deletion is delivered by hand.
        document->setNote(nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["blocks"] = double(blocks);
}
// The second and third pairs measure the key points and the to-dos alone, which shows which of
// them a slower first pair comes from.
BENCHMARK(BM_LargeNoteBuiltAndLaidOut)->Unit(benchmark::kMillisecond)->Iterations(10)->Args({500, 200})->Args({500, 0})->Args({0, 200});

void BM_NotePdf50Pages(benchmark::State &state)
{
    const AiNotePreview note = AiNotePreview::created(bigNote(1500, 500), recordings(9), NoteMode::Meeting);
    const QString regular = fontFile("NanumGothic-Regular.ttf");
    const QString bold = fontFile("NanumGothic-Bold.ttf");
    qsizetype pages = 0;
    for (auto _ : state) {
        // The sections are made anew in each pass, so the time covers both the sections and the
        // writing.
        const QByteArray pdf = DesktopPdfExportService::render(AiNotePdf::sections(note), note.title(), regular, bold);
        benchmark::DoNotOptimize(pdf.constData());
        // The search for "/Type /Page" also matches "/Type /Pages", the page tree's nodes, so
        // those are taken off: 51 matches with 1 tree node give 50 pages. The counter thus reports
        // the real length, whatever the case's name says.
        pages = pdf.count("/Type /Page") - pdf.count("/Type /Pages");
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_NotePdf50Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

// Draws a picture and returns it as a data URL. The ellipses stay inside the image: the last
// starts at x = 1393, and the remainder keeps y below 900, so i = 30 lands at (210, 210).
QString pictureText()
{
    QImage image(1600, 1000, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 200; ++i)
        p.drawEllipse(QRect(i * 7, (i * 37) % 900, 60, 40));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

void BM_DecodePicture(benchmark::State &state)
{
    // The drawing and encoding happen once, outside the loop.
    const QString text = pictureText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageText::decode(text));
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

void BM_ZoomPress(benchmark::State &state)
{
    // The picture is decoded here, before the timing, and the view is handed the finished image.
    const std::optional<QImage> image = ImageText::decode(pictureText());
    QWidget page;
    page.resize(700, 600);
    auto *full = new MindmapImageFull(*image, &page);
    full->resize(page.size());
    page.show();
    // Delivers the events of the first show now, so the first timed press does not pay for them.
    QApplication::processEvents();
    int presses = 0;
    for (auto _ : state) {
        // In and out again, so the scale stays inside its limits and every press changes the view.
        full->zoom(presses++ % 2 == 0 ? theme::notes::ZoomStep : 1 / theme::notes::ZoomStep);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ZoomPress)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is made, so the default must be set before
    // it. A platform named by the caller is kept; an unset or empty variable means offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt has already taken its own options out of the arguments, and the benchmark library now
    // takes out its own. The cases run while the application object lives, which their widgets
    // need.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
