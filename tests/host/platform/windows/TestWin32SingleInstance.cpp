/*
 * Checks that one start becomes the running instance and that later starts hand it their link
 * through WM_COPYDATA. The hand-over tests launch this executable again as the secondStart child
 * while the parent keeps dispatching messages; receiverChecksEveryFrame skips the child and sends
 * hand-built frames to the receiver window. Both sides build their names from the same run string,
 * which is how they find each other.
 */
#include "WinTest.h"

#include "CopyDataHandOver.h"
#include "Win32SingleInstance.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

using host::win::CopyDataHandOver;
using host::win::Win32SingleInstance;

namespace {

// Names of this run's own: a test never meets the real program or a parallel run.
Win32SingleInstance::Names testNames(const std::wstring &run, DWORD readyWaitMs = Win32SingleInstance::kReadyWaitMs)
{
    // The values follow the field order of Names. The window class is the same in every run, so
    // the title has to carry the run's name as well.
    return {
        L"Local\\com.velmora.ai.desktop.windows.tests.SingleInstance." + run,
        L"Local\\com.velmora.ai.desktop.windows.tests.SingleInstance.Ready." + run,
        L"APP_RUNNER_WIN32_WINDOW",
        L"Velmora AI tests " + run,
        readyWaitMs,
    };
}

std::wstring runName(const wchar_t *what)
{
    // Gives for example "claim.1234". It must hold no spaces, because runSecondStart puts it on
    // the command line without quotes.
    return std::wstring(what) + L"." + std::to_wstring(GetCurrentProcessId());
}

// Runs this executable again as the later start, dispatching this thread's messages (the hand-over is a sent
// message) until it ends; its exit code, or -1 when it did not end within the bound.
int runSecondStart(const std::wstring &run, const std::optional<std::wstring> &link, DWORD readyWaitMs = 0)
{
    // The child sees the run as its first argument, the wait as its second and the link, if there
    // is one, as its third.
    std::wstring command = L"\"" + wintest::selfPath() + L"\" --child secondStart " + run + L" "
        + std::to_wstring(readyWaitMs);
    if (link)
        command += L" \"" + *link + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. The
    // result -2 keeps a child that never started apart from -1, one that ran too long.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -2;
    CloseHandle(process.hThread);
    // One bound of 20 seconds for the whole wait. The time left is worked out anew on each pass,
    // so a stream of messages cannot stretch it.
    const ULONGLONG deadline = GetTickCount64() + 20000;
    int exitCode = -1;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            break;
        // Wakes for the child's end or for any message. Waiting on the process alone would leave
        // the child stuck in its send while the parent waits for it to end.
        const DWORD woken =
            MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, DWORD(deadline - now), QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            exitCode = int(code);
            break;
        }
        MSG message;
        // Sent messages are delivered inside PeekMessageW itself; the loop body handles posted
        // ones only.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Still -1 means the deadline passed, so the child is ended here and does not outlive the
    // test.
    if (exitCode == -1)
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return exitCode;
}

// A window with the running window's title but another class, as an Explorer window on a "Velmora AI" folder has.
struct Decoy
{
    // Static because the window procedure has no Decoy object to reach. The count therefore runs
    // on across decoys until a test resets it.
    static inline int copyDataSeen = 0;
    HWND window = nullptr;

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_COPYDATA) {
            ++copyDataSeen;
            return TRUE;
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    explicit Decoy(const std::wstring &title)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"CabinetWClass";
        RegisterClassW(&windowClass);
        // A message-only window: it never shows on the screen but can still be sent messages.
        window = CreateWindowExW(0, L"CabinetWClass", title.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    ~Decoy()
    {
        // The window goes first, since a class cannot be unregistered while a window of it exists.
        DestroyWindow(window);
        UnregisterClassW(L"CabinetWClass", GetModuleHandleW(nullptr));
    }
};

std::wstring deepLinkOfUnits(size_t units)
{
    // This start is 32 units long, so a length of 8,191 adds 8,159 times the letter a. A length
    // below 32 would cut the start itself.
    std::wstring link = L"rovedizoz://login-callback?code=";
    link.resize(units, L'a');
    return link;
}

} // namespace

// Plays the later start. Exit code 0 means claim found another instance, 3 that this process
// became the first one itself, and 2 that arguments are missing.
WT_CHILD(secondStart)
{
    if (argc < 2)
        return 2;
    Win32SingleInstance instance(testNames(argv[0], DWORD(_wtoi(argv[1]))));
    const std::wstring link = argc >= 3 ? argv[2] : L"";
    const bool running = instance.claim(link, [](const std::wstring &) {});
    return running ? 3 : 0;
}

WT_TEST(aSecondStartHandsItsLinkToTheFirst)
{
    struct Row
    {
        const char *name;
        std::optional<std::wstring> link;
        // Empty still means one call of the handler: the later start is reported, only without a
        // link.
        std::wstring received;
    };
    const Row table[] = {
        {"a sign-in return in capitals arrives as written", L"ROVEDIZOZ://LOGIN-CALLBACK?code=1",
         L"ROVEDIZOZ://LOGIN-CALLBACK?code=1"},
        {"a payment return travels the same way", L"rovedizoz://payment-return#x", L"rovedizoz://payment-return#x"},
        {"a start without a link only asks for the front", std::nullopt, L""},
        {"a text that is no deep link is not delivered", L"rovedizoz://login-callback/next", L""},
        {"a link of 8,192 units is past the receiver's limit", deepLinkOfUnits(8192), L""},
        {"a link of 8,191 units is the longest taken", deepLinkOfUnits(8191), deepLinkOfUnits(8191)},
    };
    wintest::rows(table, [](const Row &row) {
        const std::wstring run = runName(L"handover");
        const Decoy decoy(testNames(run).windowTitle);
        Decoy::copyDataSeen = 0;
        // Declared before `first`, so it is destroyed after it and outlives the handler that
        // writes into it.
        std::vector<std::wstring> received;
        Win32SingleInstance first(testNames(run));
        WT_CHECK(first.claim(L"", [&](const std::wstring &link) { received.push_back(link); }));
        WT_CHECK(first.receiverWindow() != nullptr);
        // The first instance must have claimed and made its window by now; 0 says the child stood
        // back for it.
        WT_EQ(runSecondStart(run, row.link), 0);
        WT_EQ(received.size(), size_t(1));
        WT_EQ(received.front(), row.received);
        // Found by class and title: the window that only shares the title never saw the frame.
        WT_EQ(Decoy::copyDataSeen, 0);
    });
}

WT_TEST(aSecondStartWithoutARunningWindowDropsTheLinkAndEnds)
{
    const std::wstring run = runName(L"nowindow");
    const Win32SingleInstance::Names names = testNames(run);
    // The mutex is held, as by a running instance that has not made its window yet.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, names.mutex.c_str());
    WT_CHECK(mutex != nullptr);
    WT_EQ(runSecondStart(run, L"rovedizoz://login-callback?code=1", 50), 0);
    CloseHandle(mutex);
}

WT_TEST(theFirstInstanceClaimsAndAThirdCallDoesNot)
{
    const std::wstring run = runName(L"claim");
    Win32SingleInstance first(testNames(run));
    WT_CHECK(first.claim(L"", nullptr));
    // Both objects live on one thread, and Windows lets a thread take a mutex it already owns
    // again, so the refusal cannot rest on waiting for ownership.
    Win32SingleInstance again(testNames(run, 50));
    WT_CHECK(!again.claim(L"", nullptr));
    WT_CHECK(again.receiverWindow() == nullptr);
}

WT_TEST(receiverChecksEveryFrame)
{
    struct Row
    {
        const char *name;
        ULONG_PTR id;
        std::wstring payload;  // the units sent, zero included where the row has one
        std::optional<DWORD> bytes;  // cbData when it differs from the payload's size
        // When false, lpData is null while cbData still gives the full size.
        bool withData;
        std::optional<std::wstring> laterStart;  // nullopt: not a later start at all
    };
    const std::wstring link = L"rovedizoz://login-callback?code=1";
    // The limit counts the closing zero: 8,191 units and the zero make 16,384 bytes, one unit more
    // makes 16,386. The link has 33 units, so the odd size is 34 * 2 - 1 = 67 bytes, and 66 bytes
    // end on the "1" instead of the zero.
    const Row table[] = {
        {"a well-formed frame is taken", 0x8001, link + L'\0', std::nullopt, true, link},
        {"16,384 bytes with a zero last is taken", 0x8001, deepLinkOfUnits(8191) + L'\0', std::nullopt, true,
         deepLinkOfUnits(8191)},
        {"16,386 bytes is refused", 0x8001, deepLinkOfUnits(8192) + L'\0', std::nullopt, true, L""},
        {"an odd size is refused", 0x8001, link + L'\0', DWORD((link.size() + 1) * 2 - 1), true, L""},
        {"a last unit that is not zero is refused", 0x8001, link + L'\0', DWORD(link.size() * 2), true, L""},
        {"a zero then more text delivers the text up to the zero", 0x8001,
         std::wstring(L"rovedizoz://login-callback") + L'\0' + L"more" + L'\0', std::nullopt, true,
         L"rovedizoz://login-callback"},
        {"the zero alone carries no link", 0x8001, std::wstring(1, L'\0'), std::nullopt, true, L""},
        {"no data is refused", 0x8001, link + L'\0', std::nullopt, false, L""},
        {"a text that is no deep link is refused", 0x8001, std::wstring(L"https://example.com") + L'\0',
         std::nullopt, true, L""},
        {"another identifier is not a later start", 0x8002, link + L'\0', std::nullopt, true, std::nullopt},
    };
    const std::wstring run = runName(L"checks");
    std::vector<std::wstring> received;
    Win32SingleInstance first(testNames(run));
    WT_CHECK(first.claim(L"", [&](const std::wstring &deepLink) { received.push_back(deepLink); }));
    wintest::rows(table, [&](const Row &row) {
        received.clear();
        // A copy, because lpData takes a pointer to data that is not const and the row is const.
        std::wstring payload = row.payload;
        COPYDATASTRUCT frame{};
        frame.dwData = row.id;
        frame.cbData = row.bytes.value_or(DWORD(payload.size() * sizeof(wchar_t)));
        frame.lpData = row.withData ? payload.data() : nullptr;
        // SendMessageW returns only once the window has handled the frame, so `received` can be
        // checked at once. TRUE is expected for refused frames too.
        WT_EQ(SendMessageW(first.receiverWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&frame)), LRESULT(TRUE));
        // A refused frame with the right identifier still counts as a later start and gives one
        // call with an empty link; another identifier gives no call.
        if (row.laterStart) {
            WT_EQ(received.size(), size_t(1));
            WT_EQ(received.front(), *row.laterStart);
        } else {
            WT_EQ(received.size(), size_t(0));
        }
        const std::optional<std::wstring> direct = CopyDataHandOver::deepLinkOf(&frame);
        // Compares the text only: no link and an empty link look the same here.
        WT_EQ(direct.value_or(L""), row.laterStart.value_or(L""));
    });
    received.clear();
    // A message without any frame must be answered as well, and must not reach the handler.
    WT_EQ(SendMessageW(first.receiverWindow(), WM_COPYDATA, 0, 0), LRESULT(TRUE));
    WT_EQ(received.size(), size_t(0));
}
