/*
 * Turns player operations into MCI command strings for one alias and reads the replies as text.
 * Each public operation takes the mutex for its whole command sequence, so calls from several
 * threads do not mix their commands. The open flag decides whether anything is sent: load sets it
 * after a successful open, and closing clears it.
 */
#include "MciAudioDevice.h"

#include "WideText.h"

#include <windows.h>
#include <mmsystem.h>

#include <cwchar>

namespace host::win {
namespace {

constexpr wchar_t kAlias[] = L"velmora_audio";

// Spaces are allowed, because the quotes in the open command hold them together.
bool unsafeInCommand(std::wstring_view url)
{
    for (const wchar_t c : url)
        if (c == L'"' || c < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

// The reply text is copied out of the local buffer, so a Reply stays valid after the sender
// returns.
MciAudioDevice::Sender MciAudioDevice::systemSender()
{
    return [](const std::wstring &command) {
        wchar_t buffer[128] = {};
        const MCIERROR error = mciSendStringW(command.c_str(), buffer, UINT(std::size(buffer)), nullptr);
        return Reply{static_cast<unsigned long>(error), std::wstring(buffer)};
    };
}

MciAudioDevice::MciAudioDevice(Sender send)
    : m_send(std::move(send))
{
}

bool MciAudioDevice::send(const std::wstring &command)
{
    return m_send(command).error == 0;
}

std::optional<std::wstring> MciAudioDevice::statusText(const wchar_t *item)
{
    Reply reply = m_send(std::wstring(L"status ") + kAlias + L" " + item);
    if (reply.error != 0)
        return std::nullopt;
    return std::move(reply.text);
}

std::int64_t MciAudioDevice::statusNumber(const wchar_t *item)
{
    const std::optional<std::wstring> text = statusText(item);
    if (!text)
        return 0;
    // The leading decimal integer, as _wtoi reads it (spaces, a sign, digits; 0 when there are none), but 64 bits wide.
    return std::int64_t(std::wcstoll(text->c_str(), nullptr, 10));
}

// The caller must hold m_mutex. The flag is cleared whatever the close command answers, so a later
// load starts from the closed state.
void MciAudioDevice::closeLocked()
{
    if (!m_open)
        return;
    send(std::wstring(L"close ") + kAlias);
    m_open = false;
}

std::optional<MciAudioDevice::State> MciAudioDevice::load(std::string_view url)
{
    const std::wstring address = fromUtf8(url);
    {
        // The lock ends with this block because state() takes the same mutex, which is not
        // recursive; calling it from inside would deadlock.
        std::lock_guard lock(m_mutex);
        // An earlier source is closed even when the new one then fails to open.
        closeLocked();
        if (address.empty() || unsafeInCommand(address))
            return std::nullopt;
        const std::wstring quoted = L"open \"" + address + L"\"";
        // The second open is sent only when the first fails, and both use the same alias, so later
        // commands need not know which one succeeded.
        if (!send(quoted + L" type mpegvideo alias " + kAlias) && !send(quoted + L" alias " + kAlias))
            return std::nullopt;
        // Position, length and seek targets all depend on this unit, so it is set before the
        // source counts as open.
        send(std::wstring(L"set ") + kAlias + L" time format milliseconds");
        m_open = true;
    }
    return state();
}

void MciAudioDevice::play()
{
    std::lock_guard lock(m_mutex);
    if (m_open)
        send(std::wstring(L"play ") + kAlias);
}

void MciAudioDevice::pause()
{
    std::lock_guard lock(m_mutex);
    if (m_open)
        send(std::wstring(L"pause ") + kAlias);
}

void MciAudioDevice::seek(std::int64_t positionMs)
{
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return;
    // The mode must be read before the seek, which itself ends playback. A failed query gives
    // nullopt, which never equals "playing", so playback is then not resumed.
    const bool wasPlaying = statusText(L"mode") == std::optional<std::wstring>(L"playing");
    send(std::wstring(L"seek ") + kAlias + L" to " + std::to_wstring(positionMs < 0 ? 0 : positionMs));
    // MCI stops at a seek; playing again keeps the player as the user left it.
    if (wasPlaying)
        send(std::wstring(L"play ") + kAlias);
}

MciAudioDevice::State MciAudioDevice::state()
{
    std::lock_guard lock(m_mutex);
    State state;
    if (!m_open)
        return state;
    // The three queries fail independently: a source whose length cannot be read still reports its
    // position and mode.
    state.positionMs = statusNumber(L"position");
    state.durationMs = statusNumber(L"length");
    state.isPlaying = statusText(L"mode") == std::optional<std::wstring>(L"playing");
    return state;
}

void MciAudioDevice::dispose()
{
    std::lock_guard lock(m_mutex);
    closeLocked();
}

} // namespace host::win
