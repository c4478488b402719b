#pragma once

// What the detail pane's look tests share: the app's own fonts, demo recording 1's AI result as the devbackend's
// seed holds it, and a shot taken once the fades have ended and saved under screenshots/ of the build.

#include "DemoSeed.h"
#include "theme/DesktopTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <optional>

namespace detail_look {

/// Applies the theme with the app's fonts from the build's assets; false when the fonts are not there.
inline bool applyAppFonts()
{
    using namespace Qt::StringLiterals;
    const QString fonts = qEnvironmentVariable("VELMORA_BIN_DIR") + u"/data/app_assets/assets/fonts/"_s;
    if (!QFile::exists(fonts + u"NanumGothic-Regular.ttf"_s))
        return false;
    buildDesktopTheme().apply(*qApp, fonts + u"NanumGothic-Regular.ttf"_s, fonts + u"NanumGothic-Bold.ttf"_s);
    return true;
}

/// Demo recording 1's AI result (row "ai-0001" of the seed), or nothing when the seed cannot be read.
inline std::optional<DesktopCloudAiResult> demoResult()
{
    return demo_seed::aiResult(
        qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/devbackend/seed/tables/cloud_recording_ai_results.json"),
        QLatin1StringView("ai-0001"));
}

/// The widget as it looks once laid out and its fades and turns have ended; saved as screenshots/<name>.png.
inline QImage shoot(QWidget *widget, const QString &name)
{
    using namespace Qt::StringLiterals;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QTest::qWait(220);
    const QImage shot = widget->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + u"/screenshots"_s;
    QDir().mkpath(folder);
    shot.save(folder + u'/' + name + u".png"_s);
    return shot;
}

} // namespace detail_look
