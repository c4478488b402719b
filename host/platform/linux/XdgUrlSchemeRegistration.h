#pragma once

#include "platform/UrlSchemeRegistration.h"

#include <QString>

namespace host {

// A desktop entry `velmora-ai.desktop` in $XDG_DATA_HOME/applications for x-scheme-handler/rovedizoz, whose Exec
// starts the program by its absolute path with the link as one argument, made the user's default handler in
// $XDG_CONFIG_HOME/mimeapps.list. Other content of mimeapps.list is kept.
class XdgUrlSchemeRegistration : public UrlSchemeRegistration
{
public:
    static constexpr char kDesktopFileName[] = "velmora-ai.desktop";
    static constexpr char kMimeType[] = "x-scheme-handler/rovedizoz";

    /// `programPath` is the executable's absolute path.
    explicit XdgUrlSchemeRegistration(QString programPath);

    void registerScheme() override;

    /// The Exec value that runs `programPath` with the link: the path as one argument (quoted only when it holds
    /// a character the freedesktop desktop-entry rules reserve), then "%u".
    /// Empty for a path that a desktop entry cannot carry (not absolute, or with control characters).
    [[nodiscard]] static QString execLine(const QString &programPath);
    /// `mimeapps.list` with the default for kMimeType set to kDesktopFileName, everything else as it was.
    [[nodiscard]] static QByteArray withDefaultHandler(const QByteArray &mimeappsList);

private:
    QString m_programPath;
};

} // namespace host
