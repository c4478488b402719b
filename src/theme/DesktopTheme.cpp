#include "theme/DesktopTheme.h"

#include <QApplication>
#include <QFontDatabase>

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

void DesktopTheme::apply(QApplication &app, const QString &fontRegularPath, const QString &fontBoldPath) const
{
    QFontDatabase::addApplicationFont(fontRegularPath);
    QFontDatabase::addApplicationFont(fontBoldPath);
    app.setPalette(palette);
    app.setFont(defaultFont);
}
