#pragma once

#include "core/JsonReaders.h"
#include "services/backend/BackendUser.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// The signed-in user's profile: the profile row, the account's metadata, the picture and the account deletion.
class ProfileCalls
{
public:
    /// A picture of up to 10 MB can outlast 30 s on a slow uplink, so its upload is cut off only when nothing has
    /// moved for this long.
    static constexpr std::chrono::milliseconds kAvatarStallLimit{30'000};

    /// The user's profile row; nothing when there is none. Throws BackendError.
    [[nodiscard]] static QCoro::Task<std::optional<json::Json>> fetchUserProfile(BackendUser user);
    /// Stores the name (and the picture's address) in the profile row, then in the account's metadata; a
    /// metadata failure is left for the next save. Throws AuthException when nobody is signed in, BackendError
    /// when the row was not stored.
    [[nodiscard]] static QCoro::Task<BackendUser> updateProfile(std::optional<QString> avatarUrl, QString displayName);
    /// Lets the user pick a picture and uploads it; its public address, or nothing when none was picked. Throws
    /// AuthException (nobody signed in, a picture unreadable or past 10 MB), HostChannelError (the picker
    /// refused) or BackendError (the upload failed; Timeout when it made no progress for kAvatarStallLimit).
    [[nodiscard]] static QCoro::Task<std::optional<QString>> pickAndUploadAvatar();
    /// The bytes of the profile picture at an outside address, without the key or the token; the transfer ends
    /// as soon as it passes the picture's size limit. Throws BackendError.
    [[nodiscard]] static QCoro::Task<QByteArray> fetchPicture(QUrl url);
    /// Asks the backend to delete the account; false when nobody is signed in. Throws BackendError.
    [[nodiscard]] static QCoro::Task<bool> requestAccountDeletion();
};
