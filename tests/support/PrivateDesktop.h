#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A home of the test's own whose Desktop the document exports find: on Linux HOME with an empty XDG configuration
// (xdg-user-dir then names ~/Desktop), on Windows the profile too (the registry's Desktop is %USERPROFILE%\Desktop,
// as in a new user's profile, and reports go to the profile's Desktop). The app's own files (APPDATA, XDG's
// configuration) go to <home>/config.
namespace private_desktop {

/// Makes <home>/Desktop and gives the environment the exports are to see.
[[nodiscard]] inline QProcessEnvironment environment(const QTemporaryDir &home)
{
    QDir(home.path()).mkpath(QStringLiteral("Desktop"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
#ifdef Q_OS_WIN
    environment.insert(QStringLiteral("USERPROFILE"), QDir::toNativeSeparators(home.path()));
    environment.insert(QStringLiteral("APPDATA"), QDir::toNativeSeparators(home.filePath(QStringLiteral("config"))));
    environment.insert(QStringLiteral("SystemRoot"), qEnvironmentVariable("SystemRoot"));
#endif
    return environment;
}

/// The path a document saved there is given: the Desktop folder and the name, with the system's separators.
[[nodiscard]] inline QString file(const QTemporaryDir &home, const QString &name)
{
    return QDir::toNativeSeparators(QDir(home.filePath(QStringLiteral("Desktop"))).filePath(name));
}

} // namespace private_desktop
