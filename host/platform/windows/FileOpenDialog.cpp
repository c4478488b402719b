/*
 * Shows the shell's open dialog for one image and returns its path, with an empty string for every
 * failure or a cancel. COM is set up for the call and taken down again after it.
 */
#include "FileOpenDialog.h"

#include <objbase.h>
#include <shobjidl.h>

namespace host::win {
namespace {

// Releases a COM pointer at scope end; a pointer left null by a failed call is skipped.
template<typename T>
struct Released
{
    T *pointer = nullptr;
    ~Released()
    {
        if (pointer)
            pointer->Release();
    }
};

} // namespace

std::wstring FileOpenDialog::pickImage(HWND owner)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The path lives outside the inner block, whose end releases the item and the dialog while COM
    // is still initialised. Releasing them after CoUninitialize would be too late.
    std::wstring path;
    {
        Released<IFileOpenDialog> dialog;
        if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                       reinterpret_cast<void **>(&dialog.pointer)))) {
            const COMDLG_FILTERSPEC filter{L"이미지 (PNG / JPG)", L"*.png;*.jpg;*.jpeg"};
            dialog.pointer->SetFileTypes(1, &filter);
            dialog.pointer->SetTitle(L"프로필 사진 선택");
            FILEOPENDIALOGOPTIONS options = 0;
            // The flags are added to the dialog's existing options, so its defaults remain.
            if (SUCCEEDED(dialog.pointer->GetOptions(&options)))
                dialog.pointer->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST);
            Released<IShellItem> item;
            if (SUCCEEDED(dialog.pointer->Show(owner)) && SUCCEEDED(dialog.pointer->GetResult(&item.pointer))) {
                PWSTR chosen = nullptr;
                if (SUCCEEDED(item.pointer->GetDisplayName(SIGDN_FILESYSPATH, &chosen)) && chosen)
                    path = chosen;
                CoTaskMemFree(chosen);
            }
        }
    }
    if (SUCCEEDED(com))  // S_OK and S_FALSE both need their CoUninitialize
        CoUninitialize();
    return path;
}

} // namespace host::win
