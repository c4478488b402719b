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
    /// As apply(), with the fonts registered later by registerPendingFonts(). For a first screen that draws no
    /// text: registering them, which reads the system's font configuration too, is the longest step of the
    /// app's start. Text laid out before they are registered takes the system's faces.
    void applyFontsLater(QApplication &app, const QString &fontRegularPath, const QString &fontBoldPath,
                         const QString &fontExtraBoldPath = {}) const;
};

/// Registers the fonts that applyFontsLater() left, once; does nothing when none are left. Called before anything
/// with text is built after such a first screen.
void registerPendingFonts();

[[nodiscard]] DesktopTheme buildDesktopTheme();
