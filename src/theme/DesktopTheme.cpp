#include "theme/DesktopTheme.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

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

// Registers the font file at path as a face of the given weight. The Nanum files name their weights a step light
// (the bold face says 600, the extra bold one 700): registered as they stand, every text of weight 700 would be
// drawn in the extra bold face. The weight the font database reads (usWeightClass of the OS/2 table) is set in a
// copy of the bytes; the file itself is left as it is.
void addFontOfWeight(const QString &path, quint16 weight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray font = file.readAll();
    const auto u16 = [&font](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
    const auto u32 = [&font](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
    if (font.size() >= 12) {
        const int tables = u16(4);
        for (int i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
            const qsizetype record = 12 + 16 * i;
            const quint32 offset = u32(record + 8);
            if (font.mid(record, 4) == "OS/2" && offset + 6 <= quint32(font.size())) {
                qToBigEndian<quint16>(weight, font.data() + offset + 4);
                break;
            }
        }
    }
    QFontDatabase::addApplicationFontFromData(font);
}

} // namespace

void DesktopTheme::apply(QApplication &app, const QString &fontRegularPath, const QString &fontBoldPath,
                         const QString &fontExtraBoldPath) const
{
    QFontDatabase::addApplicationFont(fontRegularPath);
    addFontOfWeight(fontBoldPath, QFont::Bold);
    if (!fontExtraBoldPath.isEmpty())
        addFontOfWeight(fontExtraBoldPath, QFont::ExtraBold);
    app.setPalette(palette);
    app.setFont(defaultFont);
}
