#pragma once

// A PDF's first page as poppler's pdftoppm draws it (poppler-utils, run beside wine for a Windows test), and the
// colours down one column of it: what a reader of the document sees, rather than what its content stream says.

#include "DevBackendLauncher.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace pdf_pixels {

/// The first page at 36 dpi (an A4 page is 298 x 421 pixels); a null image when it cannot be drawn.
[[nodiscard]] inline QImage firstPage(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("document.pdf"));
    QFile out(file);
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    out.close();
    // pdftoppm writes the page to its standard output when given no file to write.
    const QByteArray png = DevBackendLauncher::runPdfTool(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), file});
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

/// The longest run of rows in column x whose pixels are within 3 of colour in each channel.
struct Run
{
    int start = -1;
    int length = 0;
};
[[nodiscard]] inline Run longestRun(const QImage &image, int x, QRgb colour)
{
    const auto near = [colour](QRgb pixel) {
        return qAbs(qRed(pixel) - qRed(colour)) <= 3 && qAbs(qGreen(pixel) - qGreen(colour)) <= 3
               && qAbs(qBlue(pixel) - qBlue(colour)) <= 3;
    };
    Run best;
    Run current;
    for (int y = 0; y < image.height(); ++y) {
        if (!near(image.pixel(x, y))) {
            current = {};
            continue;
        }
        if (current.start < 0)
            current.start = y;
        if (++current.length > best.length)
            best = current;
    }
    return best;
}

} // namespace pdf_pixels
