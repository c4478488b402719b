#include "services/DesktopPdfExportService.h"

#include "core/AppConstants.h"
#include "core/Utf8.h"
#include "services/pdf/DesktopFolder.h"
#include "services/pdf/NewFileWriter.h"
#include "theme/PdfStyle.h"

#include "engine/Engine.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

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

double units(double points)
{
    return points * kUnitsPerPt;
}

} // namespace

// Qt's own default resolution (the screen's logical dpi, 96 without one), exported by QtGui without a public
// declaration.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace {

// A length in a text format (a block's margin, its line spacing): the document's layout scales those from Qt's
// default resolution to the paint device's, where the page size and the painter are in device units already.
double formatUnits(double points)
{
    return points * qt_defaultDpiY() / 72.0;
}

// Registers a font file for one save and takes it away again afterwards, as nothing is kept between saves.
class LoadedFont
{
public:
    explicit LoadedFont(const QString &path) : m_id(QFontDatabase::addApplicationFont(path))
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
    int m_id;
    QString m_family;
};

QTextCharFormat charFormat(const theme::pdf::PdfTextStyle &style, const QString &family)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(style.pointSize);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setForeground(style.color());
    return format;
}

QFont font(const theme::pdf::PdfTextStyle &style, const QString &family)
{
    QFont f(family);
    f.setPointSizeF(style.pointSize);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    return f;
}

QTextBlockFormat blockFormat(double belowPt)
{
    QTextBlockFormat format;
    format.setBottomMargin(formatUnits(belowPt));
    return format;
}

QString withLineBreaks(QString text)
{
    // Each line break starts a new line of the same justified paragraph.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

void fill(QTextDocument &document, const QList<DesktopPdfSection> &sections, const QString &title,
          const QString &regular, const QString &bold)
{
    using namespace theme::pdf;
    QTextCursor cursor(&document);
    cursor.setBlockFormat(blockFormat(kTitleToBrandPt));
    cursor.setBlockCharFormat(charFormat(kTitle, bold));
    cursor.insertText(title, charFormat(kTitle, bold));
    cursor.insertBlock(blockFormat(kBrandToSectionsPt), charFormat(kBrand, bold));
    cursor.insertText(QStringLiteral("Velmora AI"), charFormat(kBrand, bold));

    for (const DesktopPdfSection &section : sections) {
        const QString heading = section.title.trimmed();
        const QString body = section.body.trimmed();
        if (!heading.isEmpty()) {
            cursor.insertBlock(blockFormat(kSectionTitleToBodyPt), charFormat(kSectionTitle, bold));
            cursor.insertText(heading, charFormat(kSectionTitle, bold));
        }
        if (!body.isEmpty()) {
            QTextBlockFormat paragraph = blockFormat(kBodyBelowPt);
            paragraph.setAlignment(Qt::AlignJustify);
            paragraph.setLineHeight(formatUnits(kBodyExtraLineSpacingPt), QTextBlockFormat::LineDistanceHeight);
            cursor.insertBlock(paragraph, charFormat(kBody, regular));
            cursor.insertText(withLineBreaks(body), charFormat(kBody, regular));
        }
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

        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        document.setDocumentMargin(0);
        document.setDefaultFont(font(kBody, regular.family()));
        document.setPageSize(QSizeF(width, flowHeight));
        fill(document, sections, title, regular.family(), bold.family());

        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("[save_bytes] the PDF writer did not start"));
        const int pages = qMax(1, document.pageCount());
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !writer.newPage())
                throw Error(QStringLiteral("[save_bytes] cannot start page %1").arg(page + 1));
            painter.save();
            painter.translate(units(kMarginPt), units(kMarginPt) - page * flowHeight);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * flowHeight, width, flowHeight);
            document.documentLayout()->draw(&painter, context);
            painter.restore();

            painter.setFont(footerFont);
            painter.setPen(kFooter.color());
            const QRectF footer(units(kMarginPt), units(kMarginPt) + height - footerHeight, width, footerHeight);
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
    QString cleaned = name.trimmed();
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
    return cleaned;
}

QCoro::Task<QString> DesktopPdfExportService::savePdf(QString fileName, QList<DesktopPdfSection> sections, QString title)
{
    const QByteArray bytes = render(sections, title, fontPath(app_constants::kFontRegularAsset),
                                    fontPath(app_constants::kFontBoldAsset));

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
