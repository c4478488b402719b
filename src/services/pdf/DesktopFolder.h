#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The user's Desktop folder, where exported documents go, searched afresh on every save. First the folder the
// desktop session names (`xdg-user-dir DESKTOP`, which stands in for the Windows shell's own setting), when it
// exists; then ~/Desktop when it exists; then the fallbacks of the caller (the two exports have their own), which
// end in the system's temporary folder, so a save always has somewhere to go.
class DesktopFolder
{
public:
    // The profile folder is USERPROFILE, else HOME.
    enum class Fallbacks {
        Reports,    // the profile's Desktop when it exists, else the profile folder; the temporary folder without one
        PdfExport,  // OneDrive/Desktop, the profile's OneDrive/Desktop, Desktop and Documents, the first that
                    // exists; else the temporary folder
    };

    [[nodiscard]] static QCoro::Task<QString> locate(Fallbacks fallbacks,
                                                     QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    /// What the session names as its Desktop (the output of xdg-user-dir DESKTOP, trimmed); nothing when the tool
    /// cannot run, fails or prints nothing. Never fails.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> sessionDesktop(QProcessEnvironment environment);
    /// The folder when nothing the session names exists: ~/Desktop, then the caller's fallbacks.
    [[nodiscard]] static QString fallback(Fallbacks fallbacks, const QProcessEnvironment &environment);
};
