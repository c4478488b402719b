#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace host::win {

// One audio source at a time through the Media Control Interface's string commands, under the device alias
// velmora_audio. The commands go through an injectable sender, so tests can stand in for the device.
//
// An address is placed between double quotes in the open command; one that holds a double quote (or a control
// character) could end the quoted part and add words of its own to the command, so it is refused as unplayable.
class MciAudioDevice
{
public:
    struct Reply
    {
        unsigned long error = 0;  // 0: the command succeeded
        std::wstring text;        // the return buffer
    };
    using Sender = std::function<Reply(const std::wstring &command)>;

    struct State
    {
        std::int64_t positionMs = 0;
        std::int64_t durationMs = 0;
        bool isPlaying = false;

        bool operator==(const State &) const = default;
    };

    /// mciSendStringW with a 128-character return buffer.
    [[nodiscard]] static Sender systemSender();

    explicit MciAudioDevice(Sender send = systemSender());

    /// Closes any earlier source, then opens `url` (a file path or an address, UTF-8) as MPEG media, else with the
    /// type MCI picks; nullopt when neither opens (nothing is open afterwards). Does not start playback.
    [[nodiscard]] std::optional<State> load(std::string_view url);
    /// Play from the current position, pause: nothing is sent while no source is open.
    void play();
    void pause();
    /// Moves to `positionMs` (negative: 0) and keeps playing if it was playing.
    void seek(std::int64_t positionMs);
    /// Position and length in milliseconds and whether the mode is exactly "playing"; 0, 0, false when closed or
    /// when a status query fails.
    [[nodiscard]] State state();
    /// Closes the source; a second dispose sends nothing.
    void dispose();

private:
    bool send(const std::wstring &command);
    std::optional<std::wstring> statusText(const wchar_t *item);
    std::int64_t statusNumber(const wchar_t *item);
    void closeLocked();

    Sender m_send;
    std::mutex m_mutex;
    bool m_open = false;
};

} // namespace host::win
