#include "services/DesktopPdfExportService.h"

#include "core/AppConstants.h"
#include "core/Utf8.h"
#include "core/async/OffThread.h"
#include "services/pdf/DesktopFolder.h"
#include "services/pdf/NewFileWriter.h"
#include "theme/PdfStyle.h"

#include "engine/Engine.h"
#include "services/pdf/PortableFileName.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Device units per point: fine enough that glyph positions in the PDF are not rounded to whole points.
constexpr int kDpi = 720;
constexpr double kUnitsPerPt = kDpi / 72.0;

struct FontOverride
{
    QString fontFolder;
    std::optional<QProcessEnvironment> environment;
};
FontOverride g_override;

// Saves run on the thread pool, and two may run at once: each registers the fonts for itself and takes them away
// when it ends, which would take the family from under the other while it lays its text out. One renders at a time.
std::mutex g_rendering;

double units(double points)
{
    return points * kUnitsPerPt;
}

// Registers a font file for one save and takes it away again afterwards, as nothing is kept between saves.
class LoadedFont
{
public:
    explicit LoadedFont(const QString &path) : m_id(addAfterTheSystemFonts(path))
    {
        if (m_id < 0)
            throw DesktopPdfExportService::Error(QStringLiteral("[load_font] cannot load %1").arg(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(m_id);
        if (families.isEmpty())
            throw DesktopPdfExportService::Error(QStringLiteral("[load_font] no font family in %1").arg(path));
        m_family = families.front();
    }
    ~LoadedFont() { QFontDatabase::removeApplicationFont(m_id); }
    LoadedFont(const LoadedFont &) = delete;
    LoadedFont &operator=(const LoadedFont &) = delete;

    [[nodiscard]] const QString &family() const { return m_family; }

private:
    // Qt reads the system's fonts in at their first use, and a system face of the same family and style read in
    // after the file was registered takes its place: the system's NanumGothic, whose control codes share the
    // space's glyph, would set the text, and every space of the document would read back as U+0001.
    static int addAfterTheSystemFonts(const QString &path)
    {
        (void)QFontDatabase::families();
        return QFontDatabase::addApplicationFont(path);
    }

    int m_id;
    QString m_family;
};

QFont font(const theme::pdf::PdfTextStyle &style, const QString &family)
{
    QFont f(family);
    f.setPointSizeF(style.pointSize);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    return f;
}

QString withLineBreaks(QString text)
{
    // Each line break starts a new line of the same justified paragraph.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// One paragraph of the flow, broken into lines at the text area's width.
struct Paragraph
{
    std::unique_ptr<QTextLayout> layout;
    QColor color;
    double lineGap = 0;  // device units under each line but the last
    double below = 0;    // device units under the paragraph
};

// A line of one page; its place on that page is its QTextLine position.
struct PlacedLine
{
    const Paragraph *paragraph;
    int line;
};

class Flow
{
public:
    Flow(QPaintDevice *device, double width) : m_device(device), m_width(width) {}

    void add(const QString &text, const theme::pdf::PdfTextStyle &style, const QString &family, double belowPt,
             bool body = false)
    {
        Paragraph paragraph;
        paragraph.layout = std::make_unique<QTextLayout>(text, font(style, family), m_device);
        QTextOption option(body ? Qt::AlignJustify : Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        paragraph.layout->setTextOption(option);
        paragraph.layout->beginLayout();
        for (QTextLine line = paragraph.layout->createLine(); line.isValid(); line = paragraph.layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(m_width);
        }
        paragraph.layout->endLayout();
        paragraph.color = style.color();
        paragraph.lineGap = body ? units(theme::pdf::kBodyExtraLineSpacingPt) : 0;
        paragraph.below = units(belowPt);
        m_paragraphs.push_back(std::move(paragraph));
    }

    // Puts every line on the first page with room for the whole line, so that no line is cut at a page's edge
    // or drawn twice; a paragraph's gap below is not carried to the top of the next page.
    [[nodiscard]] QList<QList<PlacedLine>> pages(double height)
    {
        QList<QList<PlacedLine>> pages(1);
        double y = 0;
        for (const Paragraph &paragraph : m_paragraphs) {
            const int count = paragraph.layout->lineCount();
            for (int i = 0; i < count; ++i) {
                QTextLine line = paragraph.layout->lineAt(i);
                if (y > 0 && y + line.height() > height) {
                    pages.emplaceBack();
                    y = 0;
                }
                line.setPosition(QPointF(0, y));
                pages.last().append({&paragraph, i});
                y += line.height() + (i + 1 < count ? paragraph.lineGap : 0);
            }
            y += paragraph.below;
        }
        return pages;
    }

private:
    QPaintDevice *m_device;
    double m_width;
    std::vector<Paragraph> m_paragraphs;
};

void fill(Flow &flow, const QList<DesktopPdfSection> &sections, const QString &title, const QString &regular,
          const QString &bold)
{
    using namespace theme::pdf;
    flow.add(title, kTitle, bold, kTitleToBrandPt);
    flow.add(QStringLiteral("Velmora AI"), kBrand, bold, kBrandToSectionsPt);
    for (const DesktopPdfSection &section : sections) {
        const QString heading = section.title.trimmed();
        const QString body = section.body.trimmed();
        if (!heading.isEmpty())
            flow.add(heading, kSectionTitle, bold, kSectionTitleToBodyPt);
        if (!body.isEmpty())
            flow.add(withLineBreaks(body), kBody, regular, kBodyBelowPt, true);
    }
}

QString fontPath(const char *asset)
{
    if (!g_override.fontFolder.isEmpty())
        return QDir(g_override.fontFolder).filePath(QFileInfo(QString::fromLatin1(asset)).fileName());
    if (const engine::Engine *running = engine::Engine::current())
        return running->assetPath(QString::fromLatin1(asset));
    return QString::fromLatin1(asset);
}

} // namespace

QByteArray DesktopPdfExportService::render(const QList<DesktopPdfSection> &sections, const QString &title,
                                           const QString &regularFont, const QString &boldFont)
{
    using namespace theme::pdf;
    const std::lock_guard<std::mutex> alone(g_rendering);
    const LoadedFont regular(regularFont);
    const LoadedFont bold(boldFont);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("[save_bytes] ") + buffer.errorString());
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(kPageWidthPt, kPageHeightPt), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setResolution(kDpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velmora AI"));

        const double width = units(kPageWidthPt - 2 * kMarginPt);
        const double height = units(kPageHeightPt - 2 * kMarginPt);
        const QFont footerFont = font(kFooter, regular.family());
        const double footerHeight = QFontMetricsF(footerFont, &writer).height();
        const double flowHeight = height - footerHeight - units(kFooterAbovePt);

        Flow flow(&writer, width);
        fill(flow, sections, title, regular.family(), bold.family());
        const QList<QList<PlacedLine>> pages = flow.pages(flowHeight);

        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("[save_bytes] the PDF writer did not start"));
        const QPointF origin(units(kMarginPt), units(kMarginPt));
        for (int page = 0; page < pages.size(); ++page) {
            if (page > 0 && !writer.newPage())
                throw Error(QStringLiteral("[save_bytes] cannot start page %1").arg(page + 1));
            for (const PlacedLine &placed : pages[page]) {
                painter.setPen(placed.paragraph->color);
                placed.paragraph->layout->lineAt(placed.line).draw(&painter, origin);
            }

            painter.setFont(footerFont);
            painter.setPen(kFooter.color());
            const QRectF footer(origin.x(), origin.y() + height - footerHeight, width, footerHeight);
            painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("Velmora AI · %1").arg(page + 1));
        }
        if (!painter.end())
            throw Error(QStringLiteral("[save_bytes] the PDF writer did not finish"));
    }
    buffer.close();
    if (!bytes.startsWith("%PDF"))
        throw Error(QStringLiteral("[save_bytes] the PDF writer gave no document"));
    return bytes;
}

QString DesktopPdfExportService::sanitizeFileName(const QString &name)
{
    const QString fallback = QStringLiteral("Velmora AI");
    QString cleaned = PortableFileName::withoutBidiControls(name).trimmed();
    if (cleaned.isEmpty())
        cleaned = fallback;
    static const QString kReplaced = QStringLiteral("/\\?%*|\"<>:");
    for (QChar &c : cleaned)
        if (kReplaced.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        cleaned = fallback;
    if (!cleaned.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        cleaned += QStringLiteral(".pdf");
    return PortableFileName::avoidingDeviceName(cleaned);
}

QCoro::Task<QString> DesktopPdfExportService::savePdf(QString fileName, QList<DesktopPdfSection> sections, QString title)
{
    // Laid out and written on the thread pool: the text layouts and the PDF writer need no widget, and a note of
    // tens of thousands of lines took the window half a minute on its own thread.
    auto rendered = async::offThread("pdf render", [sections = std::move(sections), title,
                                                    regular = fontPath(app_constants::kFontRegularAsset),
                                                    bold = fontPath(app_constants::kFontBoldAsset)]() {
        return render(sections, title, regular, bold);
    });
    const QByteArray bytes = co_await std::move(rendered);

    const QProcessEnvironment environment = g_override.environment.value_or(QProcessEnvironment::systemEnvironment());
    const QString folder = co_await DesktopFolder::locate(DesktopFolder::Fallbacks::PdfExport, environment);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Error(u("[resolve_path] no folder to save into"));

    // A taken name gets " 2", " 3", ... before its extension.
    const NewFileWriter::Outcome written = NewFileWriter::write(
        folder, sanitizeFileName(fileName), [](int n) { return QString(QLatin1Char(' ')) + QString::number(n + 1); }, bytes);
    if (!written.ok())
        throw Error(u("[write_file] path=") + written.path + u(" error=") + written.error);
    co_return written.path;
}

void DesktopPdfExportService::setEnvironmentForTesting(const QString &fontFolder, const QProcessEnvironment &environment)
{
    g_override.fontFolder = fontFolder;
    if (environment.isEmpty())
        g_override.environment.reset();
    else
        g_override.environment = environment;
}
