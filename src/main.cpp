#include "app/AppMain.h"

#include <QtCore/qglobal.h>

// The app library's one entry. The host's command-line arguments reach it but the app reads none of them:
// deep links come over the auth_callback channel instead.
extern "C" Q_DECL_EXPORT int velmora_app_main(const char *projectFolder, int argc, const char *const *argv)
{
    Q_UNUSED(projectFolder);
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return appMain();
}
