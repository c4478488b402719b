#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace host {

// Lets the user choose one existing PNG or JPEG file for the profile picture.
class ImagePicker
{
public:
    using Done = std::function<void(const QString &path)>;

    virtual ~ImagePicker() = default;

    /// Shows the picker and runs `done` once with the chosen file's full path, or an empty path when nothing was
    /// chosen (cancelled, or the picker could not be shown). `done` may run before pick() returns.
    virtual void pick(Done done) = 0;
};

/// The file dialog, modal to `owner`, which also owns it.
[[nodiscard]] std::unique_ptr<ImagePicker> createImagePicker(QWidget *owner);

} // namespace host
