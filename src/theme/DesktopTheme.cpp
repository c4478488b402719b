#include "theme/DesktopTheme.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

#include <optional>
#include <utility>

DesktopTheme buildDesktopTheme()
{
    using theme::Color;
    DesktopTheme t;
    const QColor seed = theme::color(Color::Primary);
    QPalette &p = t.palette;
    p.setColor(QPalette::Window, theme::color(Color::PageBg));
    p.setColor(QPalette::WindowText, theme::color(Color::Heading));
    p.setColor(QPalette::Base, theme::color(Color::SurfaceBg));
    p.setColor(QPalette::AlternateBase, theme::color(Color::PageBg));
    p.setColor(QPalette::Text, theme::color(Color::Heading));
    p.setColor(QPalette::PlaceholderText, theme::color(Color::Hint));
    p.setColor(QPalette::Button, seed);
    p.setColor(QPalette::ButtonText, theme::color(Color::OnPrimary));
    p.setColor(QPalette::Highlight, seed);
    p.setColor(QPalette::HighlightedText, theme::color(Color::OnPrimary));
    p.setColor(QPalette::ToolTipBase, seed);
    p.setColor(QPalette::ToolTipText, theme::color(Color::OnPrimary));
    p.setColor(QPalette::Link, seed);
    p.setColor(QPalette::Mid, theme::color(Color::Stroke));

    t.defaultFont.setFamilies(theme::fontFamilies());
    t.defaultFont.setPixelSize(theme::text::BodyMedium.pixelSize);
    t.displaySmall = theme::text::DisplaySmall;
    t.titleMedium = theme::text::TitleMedium;
    t.bodyMedium = theme::text::BodyMedium;
    t.labelMedium = theme::text::LabelMedium;
    return t;
}

namespace {

// Where the weight of the font's OS/2 table (usWeightClass) lies in the file; -1 when it has none.
qint64 weightOffset(QFile &file)
{
    const QByteArray header = file.read(12);
    if (header.size() < 12)
        return -1;
    const int tables = qFromBigEndian<quint16>(header.constData() + 4);
    const QByteArray records = file.read(qint64(16) * tables);
    for (int i = 0; i + 1 <= tables && 16 * (i + 1) <= records.size(); ++i) {
        const char *record = records.constData() + 16 * i;
        if (QByteArray(record, 4) == "OS/2")
            return qint64(qFromBigEndian<quint32>(record + 8)) + 4;
    }
    return -1;
}

// Registers the font file at path as a face of the given weight. The Nanum files name their weights a step light
// (the bold face says 600, the extra bold one 700): registered as they stand, every text of weight 700 would be
// drawn in the extra bold face. The build copies them with the right weight, and such a file is registered by its
// path (about a millisecond); any other has the weight the font database reads (usWeightClass of the OS/2 table)
// set in a copy of its bytes (some eight milliseconds for a Korean face), the file itself left as it is.
void addFontOfWeight(const QString &path, quint16 weight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 at = weightOffset(file);
    QByteArray stated;
    if (at >= 0 && file.seek(at))
        stated = file.read(2);
    if (stated.size() == 2 && qFromBigEndian<quint16>(stated.constData()) == weight) {
        file.close();
        QFontDatabase::addApplicationFont(path);
        return;
    }
    if (!file.seek(0))
        return;
    QByteArray font = file.readAll();
    if (at >= 0 && at + 2 <= font.size())
        qToBigEndian<quint16>(weight, font.data() + at);
    QFontDatabase::addApplicationFontFromData(font);
}

struct FontFiles
{
    QString regular;
    QString bold;
    QString extraBold;
};

// The files applyFontsLater() left for registerPendingFonts(); the app has one UI thread.
std::optional<FontFiles> &pendingFonts()
{
    static std::optional<FontFiles> files;
    return files;
}

void registerFonts(const FontFiles &files)
{
    QFontDatabase::addApplicationFont(files.regular);
    addFontOfWeight(files.bold, QFont::Bold);
    if (!files.extraBold.isEmpty())
        addFontOfWeight(files.extraBold, QFont::ExtraBold);
}

} // namespace

void DesktopTheme::apply(QApplication &app, const QString &fontRegularPath, const QString &fontBoldPath,
                         const QString &fontExtraBoldPath) const
{
    registerFonts({fontRegularPath, fontBoldPath, fontExtraBoldPath});
    app.setPalette(palette);
    app.setFont(defaultFont);
}

void DesktopTheme::applyFontsLater(QApplication &app, const QString &fontRegularPath, const QString &fontBoldPath,
                                   const QString &fontExtraBoldPath) const
{
    pendingFonts() = FontFiles{fontRegularPath, fontBoldPath, fontExtraBoldPath};
    // A QFont names its families only: nothing is looked up in the font database until text is laid out.
    app.setPalette(palette);
    app.setFont(defaultFont);
}

void registerPendingFonts()
{
    std::optional<FontFiles> files = std::exchange(pendingFonts(), std::nullopt);
    if (files)
        registerFonts(*files);
}
