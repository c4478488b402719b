#include "core/RoamingFolder.h"

#include "core/AppConstants.h"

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
    QString path = base(environment) + QLatin1Char('/') + QString::fromLatin1(app_constants::kAppTitle);
    if (!subfolder.isEmpty())
        path += QLatin1Char('/') + subfolder;
    QDir().mkpath(path);
    return path;
}
