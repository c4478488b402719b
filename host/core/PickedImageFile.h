#pragma once

#include "protocol/ProfileImage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace host {

// A picture the user chose for the profile: where it is and what the app is told it is.
class PickedImageFile
{
public:
    static constexpr qint64 kMaxBytes = protocol::profile_image::kMaxPictureBytes;

    explicit PickedImageFile(QString path);

    /// "image/png" when the extension is "png", "image/jpeg" for anything else.
    [[nodiscard]] QString contentType() const;
    /// "png" or "jpg", matching contentType().
    [[nodiscard]] QString answerExtension() const;

    /// The whole file; nullopt when it cannot be opened or read, or holds more than kMaxBytes.
    [[nodiscard]] std::optional<QByteArray> readBytes() const;

private:
    [[nodiscard]] bool isPng() const;

    QString m_path;
    QString m_extension; // after the last "." of the lower-cased full path, folder names included; empty without a dot
};

} // namespace host
