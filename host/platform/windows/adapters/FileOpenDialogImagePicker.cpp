/*
 * Shows the image dialog and answers through `done` before pick() returns, with an empty string
 * when a dialog is already open.
 */
#include "FileOpenDialogImagePicker.h"

#include "platform/windows/FileOpenDialog.h"

namespace host {

FileOpenDialogImagePicker::FileOpenDialogImagePicker(QWidget *owner)
    : m_owner(owner)
{
}

void FileOpenDialogImagePicker::pick(Done done)
{
    if (m_open)
        return done(QString());
    m_open = true;
    const HWND owner = m_owner ? reinterpret_cast<HWND>(m_owner->window()->winId()) : nullptr;
    const std::wstring path = win::FileOpenDialog::pickImage(owner);
    // Cleared before `done`, so a callback that picks again gets a dialog.
    m_open = false;
    done(QString::fromStdWString(path));
}

std::unique_ptr<ImagePicker> createImagePicker(QWidget *owner)
{
    return std::make_unique<FileOpenDialogImagePicker>(owner);
}

} // namespace host
