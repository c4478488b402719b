#pragma once

#include "platform/UrlSchemeRegistration.h"

#include <QString>

namespace host {

// A desktop entry `velmora-ai.desktop` in $XDG_DATA_HOME/applications for x-scheme-handler/rovedizoz, whose Exec
// starts the program by its absolute path with the link as one argument, made the user's default handler in
// $XDG_CONFIG_HOME/mimeapps.list. Other content of mimeapps.list is kept. The entry names the program's icon,
// written in its seven sizes into $XDG_DATA_HOME/icons/hicolor/<N>x<N>/apps, and the window's class, so docks
// and task switchers show the program as itself; it stays out of the menus (NoDisplay), as a URL handler does.
class XdgUrlSchemeRegistration : public UrlSchemeRegistration
{
public:
    static constexpr char kDesktopFileName[] = "velmora-ai.desktop";
    static constexpr char kMimeType[] = "x-scheme-handler/rovedizoz";
    static constexpr char kIconName[] = "velmora-ai";

    /// `programPath` is the executable's absolute path; `windowClass` the class half of its windows' WM_CLASS
    /// (none: no StartupWMClass line).
    explicit XdgUrlSchemeRegistration(QString programPath, QString windowClass = {});

    void registerScheme() override;

    /// The Exec value that runs `programPath` with the link: the path as one argument (quoted only when it holds
    /// a character the freedesktop desktop-entry rules reserve), then "%u".
    /// Empty for a path that a desktop entry cannot carry (not absolute, or with control characters).
    [[nodiscard]] static QString execLine(const QString &programPath);
    /// `mimeapps.list` with the default for kMimeType set to kDesktopFileName, everything else as it was.
    [[nodiscard]] static QByteArray withDefaultHandler(const QByteArray &mimeappsList);

private:
    QString m_programPath;
    QString m_windowClass;
};

} // namespace host
