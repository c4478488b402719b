#pragma once

#include <windows.h>

#include <string>

namespace host::win {

// The common file-open dialog for the profile picture: titled "프로필 사진 선택", one filter
// "이미지 (PNG / JPG)" (*.png;*.jpg;*.jpeg), existing file-system files only, modal to its owner.
class FileOpenDialog
{
public:
    /// The chosen file's full path; empty when the user cancelled or the dialog could not be shown.
    [[nodiscard]] static std::wstring pickImage(HWND owner);
};

} // namespace host::win
