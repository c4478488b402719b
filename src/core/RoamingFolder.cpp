#include "core/RoamingFolder.h"

#include "core/AppConstants.h"
#include "core/OwnerOnly.h"

#include <QDir>

QString RoamingFolder::base(const QProcessEnvironment &environment)
{
    // An empty value counts as unset: it would put the files at the root.
    for (const char *name : {"APPDATA", "USERPROFILE", "XDG_CONFIG_HOME"}) {
        const QString value = environment.value(QString::fromLatin1(name));
        if (!value.isEmpty())
            return QDir::cleanPath(value);
    }
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

QString RoamingFolder::folder(const QString &subfolder, const QProcessEnvironment &environment)
{
    QString relative = QString::fromLatin1(app_constants::kAppTitle);
    if (!subfolder.isEmpty())
        relative += QLatin1Char('/') + subfolder;
    const QString root = base(environment);
    // A folder that cannot be made or kept to its owner is still named: the write that follows reports it.
    (void)OwnerOnly::makeFolders(root, relative);
    return root + QLatin1Char('/') + relative;
}
