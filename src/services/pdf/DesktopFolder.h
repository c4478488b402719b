#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The user's Desktop folder, where exported documents go, searched afresh on every save, by the desktop's own
// rules:
// - Windows: an AI-note PDF goes to the Desktop the shell's registry names (the `Desktop` value of User Shell
//   Folders, read with `reg query`, its %VARIABLES% expanded) when that folder exists; a report never asks the
//   registry. Then the caller's fallbacks.
// - Linux: the folder the desktop session names (`xdg-user-dir DESKTOP`) for both, when it exists; then ~/Desktop
//   when it exists; then the caller's fallbacks.
// The fallbacks end in the system's temporary folder, so a save always has somewhere to go.
class DesktopFolder
{
public:
    // The profile folder is USERPROFILE, else HOME.
    enum class Fallbacks {
        Reports,    // the profile's Desktop when it exists, else the profile folder; the temporary folder without one
        PdfExport,  // OneDrive/Desktop, the profile's OneDrive/Desktop, Desktop and Documents, the first that
                    // exists; else the temporary folder
    };
    enum class Rules { Windows, Xdg };

    /// The rules of the system the program was built for.
    [[nodiscard]] static Rules hostRules();

    [[nodiscard]] static QCoro::Task<QString> locate(Fallbacks fallbacks,
                                                     QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                                                     Rules rules = hostRules());

    /// What the session names as its Desktop (the output of xdg-user-dir DESKTOP, trimmed); nothing when the tool
    /// cannot run, fails or prints nothing. Never fails.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> sessionDesktop(QProcessEnvironment environment);
    /// What the registry names as the Desktop (`reg query "HKCU\...\User Shell Folders" /v Desktop`, read by
    /// registryValue); nothing when the tool cannot run, fails or names none. Never fails.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> registryDesktop(QProcessEnvironment environment);
    /// The value of the first "Desktop  REG_SZ|REG_EXPAND_SZ  <value>" line of reg's output, trimmed, with every
    /// %NAME% replaced by that variable of `environment` (the name compared without regard to case; one not set
    /// stays as written).
    [[nodiscard]] static std::optional<QString> registryValue(const QString &output,
                                                              const QProcessEnvironment &environment);
    /// The folder when nothing the system names exists: under the Xdg rules ~/Desktop first, then the caller's
    /// fallbacks.
    [[nodiscard]] static QString fallback(Fallbacks fallbacks, const QProcessEnvironment &environment,
                                          Rules rules = hostRules());
};
