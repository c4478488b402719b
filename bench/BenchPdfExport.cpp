// Writing a 50-page Korean document on this computer: fonts loaded, text laid out and flowed over the pages,
// footers drawn, the PDF produced (DesktopPdfExportService::render, the whole of a save but the file write).
// Target: under 1 s.
#include "services/DesktopPdfExportService.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QString fontFile(const char *name)
{
    return QStringLiteral(VELMORA_FONT_DIR "/") + QLatin1String(name);
}

QList<DesktopPdfSection> fiftyPages()
{
    const QString sentence = QStringLiteral("오늘 회의에서는 신제품 출시 일정과 마케팅 예산, 고객 설문 결과를 차례로 검토했습니다. "
                                            "담당자는 다음 주까지 세부 계획을 정리해 공유하기로 했습니다. ");
    QList<DesktopPdfSection> sections;
    for (int s = 1; s <= 40; ++s) {
        QString body;
        for (int p = 0; p < 10; ++p)
            body += sentence.repeated(3) + QLatin1Char('\n');
        sections.append({QStringLiteral("%1. 안건").arg(s), body, {}});
    }
    return sections;
}

void BM_PdfExport50Pages(benchmark::State &state)
{
    const QList<DesktopPdfSection> sections = fiftyPages();
    const QString regular = fontFile("NanumGothic-Regular.ttf");
    const QString bold = fontFile("NanumGothic-Bold.ttf");
    qint64 bytes = 0;
    qsizetype pages = 0;
    for (auto _ : state) {
        const QByteArray pdf = DesktopPdfExportService::render(sections, QStringLiteral("주간 회의록"), regular, bold);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
        // Each page object names its type once; the page tree's "/Type /Pages" is not one of them.
        pages = pdf.count("/Type /Page") - pdf.count("/Type /Pages");
    }
    state.counters["pdf_bytes"] = double(bytes);
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_PdfExport50Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // the font database and the PDF writer need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
