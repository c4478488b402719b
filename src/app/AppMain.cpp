#include "app/AppMain.h"

#include "app/VelmoraDesktopApp.h"
#include "core/AppConstants.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"
#include "theme/DesktopTheme.h"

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
    buildDesktopTheme().apply(*app, engine->assetPath(QString::fromLatin1(app_constants::kFontRegularAsset)),
                              engine->assetPath(QString::fromLatin1(app_constants::kFontBoldAsset)),
                              engine->assetPath(QString::fromLatin1(app_constants::kFontExtraBoldAsset)));

    auto *root = new VelmoraDesktopApp;
    engine->view()->setRootWidget(root);
    if (QWidget *window = engine->view()->window(); window != root)
        window->setWindowTitle(root->windowTitle());
    return 0;
}
