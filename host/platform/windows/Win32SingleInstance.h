#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace host::win {

// One running instance per Windows session: a named mutex in the session's namespace, and a hidden receiver
// window that later starts hand their deep link to with WM_COPYDATA (CopyDataHandOver's frame).
//
// The receiver is a message-only window of the class APP_RUNNER_WIN32_WINDOW titled "Velmora AI", and a later
// start looks for exactly that class and title: an Explorer window on a folder named "Velmora AI" has the title
// but not the class, and never takes the link. A later start that comes while the running instance is still
// starting waits (at most readyWaitMs) on a named event that the running instance sets once its window exists,
// instead of finding no window and dropping the link. It also lets the running instance take the foreground,
// which Windows grants only to the process the user just started.
class Win32SingleInstance
{
public:
    static constexpr DWORD kReadyWaitMs = 5000;

    struct Names
    {
        std::wstring mutex;
        std::wstring readyEvent;
        std::wstring windowClass;
        std::wstring windowTitle;
        DWORD readyWaitMs = kReadyWaitMs;
    };
    /// Runs in the running instance, from its thread's message loop, for every later start: with the link, or
    /// empty when that start had none or its frame was refused. The app's window should come to the front.
    using LaterStart = std::function<void(const std::wstring &deepLink)>;

    /// The product's names; tests use their own so parallel runs never meet.
    [[nodiscard]] static Names productNames();

    explicit Win32SingleInstance(Names names = productNames());
    ~Win32SingleInstance();
    Win32SingleInstance(const Win32SingleInstance &) = delete;
    Win32SingleInstance &operator=(const Win32SingleInstance &) = delete;

    /// True: this process is the running instance and its receiver window exists on the calling thread. False:
    /// another instance runs and has been handed `deepLink` (may be empty) if its window could be found in time;
    /// the caller ends with exit code 0.
    [[nodiscard]] bool claim(const std::wstring &deepLink, LaterStart onLaterStart);

    /// The receiver window; null until claim() made this the running instance.
    [[nodiscard]] HWND receiverWindow() const { return m_window; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    bool createReceiver();
    void handOver(const std::wstring &deepLink) const;

    Names m_names;
    HANDLE m_mutex = nullptr;
    HANDLE m_ready = nullptr;
    HWND m_window = nullptr;
    bool m_classRegistered = false;
    LaterStart m_onLaterStart;
};

} // namespace host::win
