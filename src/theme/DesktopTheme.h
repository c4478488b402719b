#pragma once

#include "theme/Tokens.h"

#include <QPalette>

class QApplication;

// The app-wide theme: a light palette seeded from the primary near-black, the page background and the fonts.
struct DesktopTheme
{
    QPalette palette;
    QFont defaultFont;
    theme::TextStyle displaySmall;
    theme::TextStyle titleMedium;
    theme::TextStyle bodyMedium;
    theme::TextStyle labelMedium;
    int themeAnimationMs = 200;

    /// Loads the bundled Korean fonts from the asset folder and makes this the application's look. The extra
    /// bold face draws the heaviest titles ("Velmora AI"); without it they fall back to the bold one.
    void apply(QApplication &app, const QString &fontRegularPath, const QString &fontBoldPath,
               const QString &fontExtraBoldPath = {}) const;
};

[[nodiscard]] DesktopTheme buildDesktopTheme();
