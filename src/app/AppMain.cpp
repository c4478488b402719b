#include "app/AppMain.h"

#include "app/VelmoraDesktopApp.h"
#include "core/AppConstants.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"
#include "theme/DesktopTheme.h"
#include "widgets/Accessibility.h"

#include <QApplication>
#include <QLocale>

int appMain()
{
    engine::Engine *engine = engine::Engine::current();
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!engine || !engine->view() || !app)
        return 1;

    // Only en-US is supported: the toolkit's own texts stay in their built-in English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The first screen is the release gate's progress ring, without text: the fonts are registered once it is on
    // screen (the first frame is drawn with the window still hidden, the next one is the shown window's), or
    // before that when the gate's answer comes first.
    buildDesktopTheme().applyFontsLater(*app,
                                        engine->assetPath(QString::fromLatin1(app_constants::kFontRegularAsset)),
                                        engine->assetPath(QString::fromLatin1(app_constants::kFontBoldAsset)),
                                        engine->assetPath(QString::fromLatin1(app_constants::kFontExtraBoldAsset)));
    engine::EngineView *view = engine->view();
    view->runAfterNextFrame([view]() { view->runAfterNextFrame([]() { registerPendingFonts(); }); });

    // Before the first widget: one read by a screen reader before it would keep Qt's interface.
    accessibility::install();
    auto *root = new VelmoraDesktopApp;
    engine->view()->setRootWidget(root);
    if (QWidget *window = engine->view()->window(); window != root)
        window->setWindowTitle(root->windowTitle());
    return 0;
}
