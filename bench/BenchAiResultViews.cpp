// The recording's AI-result views on long inputs. Targets: the summary grammar over 1 MB of text under 50 ms; a
// summary of 2,000 lines made into its cards and laid out at 600 px under 100 ms; a paint of a 4000 x 3000
// picture zoomed to 4 under 8 ms, with no decoding while zooming. A 1 MB block laid out is measured beside them
// (no target: it must only not freeze the window).
#include "features/workspace/domain/SummaryGrammar.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/MindmapImageView.h"
#include "widgets/ZoomPanView.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One block's worth of the summary grammar's forms, about 1.3 KB.
QString mixedLines(int block, int lines)
{
    static const QString forms[] = {
        QStringLiteral("## 안건 %1-%2: 신제품 출시 일정"),
        QStringLiteral("- 사용자 설문 결과 공유 (응답자 %1명, 만족도 %2위)"),
        QStringLiteral("- [ ] 박지민: 디자인 시안 %1-%2 공유 (목요일)"),
        QStringLiteral("* **중요** 검색 속도 개선 %1은 다음 분기 %2로 미룸"),
        QStringLiteral("**@이도윤：** %1-%2"),
        QStringLiteral("회의는 `요약 품질`을 중심으로 %1번째 안건 %2을 차분하게 논의했습니다."),
        QStringLiteral("- [x] 회의록 %1-%2 공유"),
        QStringLiteral("•\u3000남은 과제 %1-%2 정리"),
    };
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << forms[i % 8].arg(block).arg(i);
    return out.join(QLatin1Char('\n'));
}

QList<DesktopAiSummaryBlock> summaryOf(int blocks, int linesPerBlock)
{
    QList<DesktopAiSummaryBlock> list;
    static const QString titles[] = {QStringLiteral("회의 개요"), QStringLiteral("할 일"), QStringLiteral("결정 사항"),
                                     QStringLiteral("리스크"), QStringLiteral("참여자")};
    for (int b = 0; b < blocks; ++b)
        list << DesktopAiSummaryBlock(titles[b % 5], mixedLines(b, linesPerBlock));
    list << DesktopAiSummaryBlock(QStringLiteral("키워드"), QStringLiteral("#설문 #요약 품질 · 업데이트 • 디자인 시안, 검색"));
    return list;
}

qint64 textBytes(const QList<DesktopAiSummaryBlock> &blocks)
{
    qint64 bytes = 0;
    for (const DesktopAiSummaryBlock &b : blocks)
        bytes += b.text().toUtf8().size();
    return bytes;
}

void BM_ParseSections1MB(benchmark::State &state)
{
    const QList<DesktopAiSummaryBlock> blocks = summaryOf(60, 330);  // about 1 MB of UTF-8
    qsizetype lines = 0;
    for (auto _ : state) {
        const QList<SummarySection> sections = SummaryGrammar::parseSections(blocks);
        lines = 0;
        for (const SummarySection &s : sections)
            lines += s.lines.size();
        benchmark::DoNotOptimize(sections.constData());
    }
    state.counters["text_bytes"] = double(textBytes(blocks));
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ParseSections1MB)->Unit(benchmark::kMillisecond);

void layOut(QWidget &view, int width)
{
    view.resize(width, view.heightForWidth(width));
    view.layout()->activate();
}

void BM_SummaryLayout2000Lines(benchmark::State &state)
{
    const QList<DesktopAiSummaryBlock> blocks = summaryOf(20, 100);
    int height = 0;
    for (auto _ : state) {
        DesktopSummaryView view(QStringLiteral("bench-2000"), blocks);
        layOut(view, 600);
        height = view.height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height_px"] = height;
}
BENCHMARK(BM_SummaryLayout2000Lines)->Unit(benchmark::kMillisecond);

void BM_SummaryLayout1MBBlock(benchmark::State &state)
{
    const QList<DesktopAiSummaryBlock> blocks{DesktopAiSummaryBlock(QStringLiteral("회의 개요"), mixedLines(0, 19500))};
    int height = 0;
    for (auto _ : state) {
        DesktopSummaryView view(QStringLiteral("bench-1mb"), blocks);
        layOut(view, 600);
        height = view.height();
    }
    state.counters["text_bytes"] = double(textBytes(blocks));
    state.counters["height_px"] = height;
}
BENCHMARK(BM_SummaryLayout1MBBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

QString largePictureText()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(248, 249, 252));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(60 + i * 3, 90, 200 - i * 2), 6));
        p.drawLine(2000, 1500, 2000 + 1800 * std::cos(i * 0.105), 1500 + 1400 * std::sin(i * 0.105));
        p.setBrush(QColor(229, 57 + i * 3, 53));
        p.drawEllipse(QPointF(2000 + 1800 * std::cos(i * 0.105), 1500 + 1400 * std::sin(i * 0.105)), 40, 40);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

void BM_PaintZoomed4000x3000(benchmark::State &state)
{
    MindmapImageView view(largePictureText());
    view.resize(800, 600);
    ZoomPanView *viewer = view.viewer();
    viewer->resize(800, 600);
    viewer->zoomAbout(QPointF(400, 300), 4.0);
    const int decodesBefore = view.decodeCount();
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    bool in = true;
    for (auto _ : state) {
        // A step of a pinch or a wheel, then the frame it paints.
        viewer->zoomAbout(QPointF(410, 290), in ? 1.02 : 1 / 1.02);
        in = !in;
        viewer->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["scale"] = viewer->scale();
    state.counters["decodes_while_zooming"] = view.decodeCount() - decodesBefore;
}
BENCHMARK(BM_PaintZoomed4000x3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The checklist files of the summary views go to a folder of this run's own.
    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
