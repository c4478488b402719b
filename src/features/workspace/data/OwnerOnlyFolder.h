#pragma once

#include <QString>

// A folder of the current user's own under the cache, for files another program opens by path (a guide clip, a
// recording's audio): the shared temporary folder would let another user plant a file, or a link, under the same
// name first.
class OwnerOnlyFolder
{
public:
    OwnerOnlyFolder() = delete;

    /// "<cache folder>/Velmora AI/<name>" of the current user.
    [[nodiscard]] static QString underCache(const QString &name);
    /// Makes folder when missing and keeps it to its owner, and below the cache also the app's folders above it;
    /// false when one is a link, not a folder, another user's, or its rights cannot be set, and nothing may be
    /// written there.
    [[nodiscard]] static bool prepare(const QString &folder);
    /// Takes away a file or link standing at path, since QSaveFile writes through a link to its target; false
    /// when a folder stands there or it cannot be removed.
    [[nodiscard]] static bool clearName(const QString &path);
};
