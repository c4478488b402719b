#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a guide clip is put so the video player can open it as a file: a folder of this user's own, not the
// shared temporary folder, where another user could have planted a file (or a link) under the same name first.
//
// A file already there is played again only when it is a plain file of this user holding exactly the clip's
// bytes; anything else (other bytes of the same length, a link, another owner's file, a folder) is taken away and
// the clip written anew all at once, so an interrupted write never leaves a half file that passes for the clip.
class GuideVideoFile
{
public:
    /// "<cache folder>/Velmora AI/guide" of the current user.
    [[nodiscard]] static QString defaultFolder();

    /// The path of `name` (its last path segment only) in `folder`, holding `bytes`. The folder is made when
    /// missing and kept to its owner; nothing when it is a link or another user's, or the file cannot be written.
    [[nodiscard]] static std::optional<QString> place(const QString &folder, const QString &name,
                                                      const QByteArray &bytes);
};
