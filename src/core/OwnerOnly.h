#pragma once

#include <QFileDevice>
#include <QString>

class QFileInfo;

// The rights of what the app keeps for the user: its folders 0700 and its files 0600, also those an earlier run
// made with the umask's 0755 and 0644. What they hold (transcripts, summaries, ticked actions, audio) is the
// user's alone. On Windows the per-user folders are the user's alone already, and these rights only clear the
// read-only flag.
class OwnerOnly
{
public:
    OwnerOnly() = delete;

    static constexpr QFileDevice::Permissions kFolderRights =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    static constexpr QFileDevice::Permissions kFileRights = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    /// Makes base (with the rights the umask gives: it is not the app's, ~/.config for one) and then each folder
    /// of the relative path below it, owner-only, tightening the ones that exist. False, with the rest left
    /// alone, at the first that is a link, no folder, another user's, or whose rights cannot be set.
    [[nodiscard]] static bool makeFolders(const QString &base, const QString &relative);
    /// The entry is this user's (on Windows any entry is).
    [[nodiscard]] static bool ownedByUs(const QFileInfo &info);
};
