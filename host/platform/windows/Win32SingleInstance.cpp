#include "Win32SingleInstance.h"

#include "CopyDataHandOver.h"

namespace host::win {

Win32SingleInstance::Names Win32SingleInstance::productNames()
{
    return {
        L"Local\\com.velmora.ai.desktop.windows.SingleInstance",
        L"Local\\com.velmora.ai.desktop.windows.SingleInstance.Ready",
        L"APP_RUNNER_WIN32_WINDOW",
        L"Velmora AI",
        kReadyWaitMs,
    };
}

Win32SingleInstance::Win32SingleInstance(Names names)
    : m_names(std::move(names))
{
}

Win32SingleInstance::~Win32SingleInstance()
{
    // Later starts from here on find no window at once instead of waiting for one that is going away.
    if (m_ready)
        ResetEvent(m_ready);
    if (m_window)
        DestroyWindow(m_window);
    if (m_classRegistered)
        UnregisterClassW(m_names.windowClass.c_str(), GetModuleHandleW(nullptr));
    if (m_ready)
        CloseHandle(m_ready);
    if (m_mutex)
        CloseHandle(m_mutex);
}

bool Win32SingleInstance::claim(const std::wstring &deepLink, LaterStart onLaterStart)
{
    m_ready = CreateEventW(nullptr, TRUE, FALSE, m_names.readyEvent.c_str());
    m_mutex = CreateMutexW(nullptr, FALSE, m_names.mutex.c_str());
    if (m_mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        handOver(deepLink);
        return false;
    }
    // A mutex that could not be made at all leaves this process running as the only instance it knows of.
    m_onLaterStart = std::move(onLaterStart);
    if (createReceiver() && m_ready)
        SetEvent(m_ready);
    return true;
}

bool Win32SingleInstance::createReceiver()
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Win32SingleInstance::windowProcedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = m_names.windowClass.c_str();
    m_classRegistered = RegisterClassW(&windowClass) != 0;
    m_window = CreateWindowExW(0, m_names.windowClass.c_str(), m_names.windowTitle.c_str(), 0, 0, 0, 0, 0,
                               HWND_MESSAGE, nullptr, module, this);
    return m_window != nullptr;
}

void Win32SingleInstance::handOver(const std::wstring &deepLink) const
{
    if (m_ready)
        WaitForSingleObject(m_ready, m_names.readyWaitMs);
    const HWND running =
        FindWindowExW(HWND_MESSAGE, nullptr, m_names.windowClass.c_str(), m_names.windowTitle.c_str());
    if (!running)
        return;  // the running instance has no window (yet, or any more): the link is dropped
    DWORD runningProcess = 0;
    GetWindowThreadProcessId(running, &runningProcess);
    if (runningProcess)
        AllowSetForegroundWindow(runningProcess);
    // Without a link the frame carries only its zero: the running instance comes to the front and takes nothing.
    const COPYDATASTRUCT frame = CopyDataHandOver::frameFor(deepLink);
    SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&frame));
}

LRESULT CALLBACK Win32SingleInstance::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto *self = reinterpret_cast<Win32SingleInstance *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lparam);
        if (CopyDataHandOver::isHandOver(data) && self->m_onLaterStart)
            self->m_onLaterStart(CopyDataHandOver::deepLinkOf(data).value_or(std::wstring()));
        return TRUE;  // taken, refused or no link: the sender is told the same
    }
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace host::win
