#pragma once

#include <QProcessEnvironment>
#include <QString>

// The roaming application-data folder in which the app keeps what belongs to the user on this computer (local
// corrections, report preferences). On Windows that is APPDATA; the profile folder stands in when APPDATA is
// missing. Where neither is set (any Linux session) the XDG configuration folder takes their place, so a file is
// never written at the root of the file system.
class RoamingFolder
{
public:
    /// APPDATA when set and not empty, else USERPROFILE, else XDG_CONFIG_HOME, else HOME/.config.
    [[nodiscard]] static QString base(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    /// base() followed by "Velmora AI" and the given sub-folder (the app folder itself when empty), created with
    /// its parents, the app's folders owner-only (OwnerOnly); the path is given back even when it cannot be created.
    [[nodiscard]] static QString folder(const QString &subfolder = {},
                                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};
