/*
 * Checks how MciAudioDevice turns load, play, pause, seek, state and dispose into MCI command
 * strings, and how it reads the replies. The device sends its commands through a function given to
 * it, so most tests pass in FakeMci, set its replies, and compare the exact commands in order.
 * Many clear the recorded list after load, so that just the call under test is judged. The last
 * two tests use the real MCI, one with a missing file and one with a wave file written on the
 * spot.
 */
#include "WinTest.h"

#include "MciAudioDevice.h"
#include "WideText.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using host::win::MciAudioDevice;

namespace {

// Stands in for MCI: records every command and answers from a table (success with "" when a command is not in it).
struct FakeMci
{
    std::vector<std::wstring> sent;
    // Looked up by the exact command text. A reply stays in force until it is replaced, so a test
    // can change the state between calls.
    std::map<std::wstring, MciAudioDevice::Reply> replies;

    MciAudioDevice::Sender sender()
    {
        // The function keeps a pointer to this object, so the FakeMci has to outlive the device.
        // The tests declare it first, which destroys it last.
        return [this](const std::wstring &command) {
            sent.push_back(command);
            const auto reply = replies.find(command);
            return reply == replies.end() ? MciAudioDevice::Reply{} : reply->second;
        };
    }
    void mode(const std::wstring &text) { replies[L"status velmora_audio mode"] = {0, text}; }
};

using Commands = std::vector<std::wstring>;

// One string for the whole list, so a failed comparison can show all commands with their order.
std::string joined(const Commands &commands)
{
    std::string out;
    for (const std::wstring &command : commands)
        out += wintest::describe(command) + "; ";
    return out;
}

void checkSent(const FakeMci &mci, const Commands &expected)
{
    WT_EQ(joined(mci.sent), joined(expected));
}

// The three queries in the order in which both load and state send them.
const std::wstring kStatusAll[] = {L"status velmora_audio position", L"status velmora_audio length",
                                   L"status velmora_audio mode"};

} // namespace

WT_TEST(loadOpensAndReportsTheState)
{
    FakeMci mci;
    mci.replies[L"status velmora_audio position"] = {0, L"0"};
    mci.replies[L"status velmora_audio length"] = {0, L"183250"};
    mci.mode(L"stopped");
    MciAudioDevice device(mci.sender());
    const auto state = device.load("C:\\Users\\김하늘\\AppData\\Local\\Temp\\rec 1.m4a");
    WT_CHECK(state.has_value());
    // The reply "183250" can be taken as milliseconds because the time format is set before the
    // length is asked for.
    WT_EQ(state->durationMs, std::int64_t(183250));
    WT_EQ(state->isPlaying, false);
    // The path is quoted because it contains a space, and its UTF-8 bytes arrive as wide text.
    checkSent(mci, {L"open \"C:\\Users\\김하늘\\AppData\\Local\\Temp\\rec 1.m4a\" type mpegvideo alias velmora_audio",
                    L"set velmora_audio time format milliseconds", kStatusAll[0], kStatusAll[1], kStatusAll[2]});
}

WT_TEST(loadFallsBackAndFails)
{
    struct Row
    {
        const char *name;
        bool typedOpenFails;
        bool plainOpenFails;
        bool opened;
    };
    const Row table[] = {
        {"MPEG media opens at once", false, false, true},
        {"the second form is tried when MPEG media fails", true, false, true},
        {"neither form opens: nothing is open afterwards", true, true, false},
    };
    wintest::rows(table, [](const Row &row) {
        FakeMci mci;
        const std::wstring typed = L"open \"https://cdn.example/a.mp3\" type mpegvideo alias velmora_audio";
        const std::wstring plain = L"open \"https://cdn.example/a.mp3\" alias velmora_audio";
        // A reply whose first field is not 0 counts as failure.
        if (row.typedOpenFails)
            mci.replies[typed] = {263, L""};
        if (row.plainOpenFails)
            mci.replies[plain] = {263, L""};
        MciAudioDevice device(mci.sender());
        WT_EQ(device.load("https://cdn.example/a.mp3").has_value(), row.opened);
        // Drops the open attempts. The play below then shows whether the device believes it is
        // open: one command if so, none if not.
        mci.sent.clear();
        device.play();
        checkSent(mci, row.opened ? Commands{L"play velmora_audio"} : Commands{});
    });
}

WT_TEST(aSecondLoadClosesTheFirstEvenWhenItFails)
{
    FakeMci mci;
    MciAudioDevice device(mci.sender());
    WT_CHECK(device.load("a.mp3").has_value());
    device.play();
    mci.sent.clear();
    mci.replies[L"open \"b.mp3\" type mpegvideo alias velmora_audio"] = {263, L""};
    mci.replies[L"open \"b.mp3\" alias velmora_audio"] = {263, L""};
    WT_CHECK(!device.load("b.mp3").has_value());
    // Both files would use the same alias, so the first has to be closed before the second is
    // opened, even though that open then fails.
    checkSent(mci, {L"close velmora_audio", L"open \"b.mp3\" type mpegvideo alias velmora_audio",
                    L"open \"b.mp3\" alias velmora_audio"});
    mci.sent.clear();
    device.dispose();
    // The first file was closed already and the second never opened, so there is nothing left to
    // close.
    checkSent(mci, {});
}

WT_TEST(anAddressThatWouldEndItsQuotesIsRefused)
{
    struct Row
    {
        const char *name;
        const char *url;
    };
    // The address is placed between quotes in the open command. The first row would give open
    // "a.mp3" alias other", with the added words outside the quotes.
    const Row table[] = {
        {"a double quote would add words to the command", "a.mp3\" alias other"},
        {"a line break", "a.mp3\nclose all"},
        {"empty", ""},
    };
    wintest::rows(table, [](const Row &row) {
        FakeMci mci;
        MciAudioDevice device(mci.sender());
        WT_CHECK(!device.load(row.url).has_value());
        // Refusal comes before any command is sent, not as an error from MCI.
        checkSent(mci, {});
    });
}

WT_TEST(seekKeepsPlayingOrPaused)
{
    struct Row
    {
        const char *name;
        std::int64_t position;
        std::wstring mode;
        Commands expected;
    };
    // MCI's seek leaves the device stopped at the new place, so the mode is asked first and play
    // follows just when it was playing. The last row is above 4294967296, so a 32-bit position
    // would be cut.
    const Row table[] = {
        {"while playing it plays on from the new place", 1500, L"playing",
         {L"status velmora_audio mode", L"seek velmora_audio to 1500", L"play velmora_audio"}},
        {"while paused it stays paused", 1500, L"paused", {L"status velmora_audio mode", L"seek velmora_audio to 1500"}},
        {"a negative position seeks to the start", -5, L"paused",
         {L"status velmora_audio mode", L"seek velmora_audio to 0"}},
        {"a position past 32 bits is sent whole", 5000000000, L"stopped",
         {L"status velmora_audio mode", L"seek velmora_audio to 5000000000"}},
    };
    wintest::rows(table, [](const Row &row) {
        FakeMci mci;
        MciAudioDevice device(mci.sender());
        WT_CHECK(device.load("a.mp3").has_value());
        // Set after load, so that the mode seek asks for is the row's and not the empty default.
        mci.mode(row.mode);
        mci.sent.clear();
        device.seek(row.position);
        checkSent(mci, row.expected);
    });
}

WT_TEST(stateReadsTheStatusQueries)
{
    struct Row
    {
        const char *name;
        MciAudioDevice::Reply position;
        MciAudioDevice::Reply length;
        MciAudioDevice::Reply mode;
        MciAudioDevice::State expected;
    };
    // Reading stops at the first character that is not a digit: "  42ms" gives 42 and "abc" gives
    // 0. In the last row the error code wins over the text, so 999 and "playing" are ignored.
    const Row table[] = {
        {"playing", {0, L"1200"}, {0, L"60000"}, {0, L"playing"}, {1200, 60000, true}},
        {"paused is not playing", {0, L"1200"}, {0, L"60000"}, {0, L"paused"}, {1200, 60000, false}},
        {"stopped is not playing", {0, L"0"}, {0, L"60000"}, {0, L"stopped"}, {0, 60000, false}},
        {"another case of playing is not playing", {0, L"1"}, {0, L"2"}, {0, L"Playing"}, {1, 2, false}},
        {"the leading number of a text is read", {0, L"  42ms"}, {0, L"abc"}, {0, L"playing"}, {42, 0, true}},
        {"failed queries read as 0 and not playing", {277, L"999"}, {277, L"999"}, {277, L"playing"}, {0, 0, false}},
    };
    wintest::rows(table, [](const Row &row) {
        FakeMci mci;
        MciAudioDevice device(mci.sender());
        WT_CHECK(device.load("a.mp3").has_value());
        mci.replies[L"status velmora_audio position"] = row.position;
        mci.replies[L"status velmora_audio length"] = row.length;
        mci.replies[L"status velmora_audio mode"] = row.mode;
        mci.sent.clear();
        WT_CHECK(device.state() == row.expected);
        checkSent(mci, {kStatusAll[0], kStatusAll[1], kStatusAll[2]});
    });
}

WT_TEST(nothingIsSentWhileClosed)
{
    FakeMci mci;
    MciAudioDevice device(mci.sender());
    device.play();
    device.pause();
    device.seek(1000);
    // A closed device answers with the default state and sends no status queries for it.
    WT_CHECK(device.state() == MciAudioDevice::State{});
    device.dispose();
    checkSent(mci, {});
    WT_CHECK(device.load("a.mp3").has_value());
    mci.sent.clear();
    device.dispose();
    // The second dispose finds the device closed already, so exactly one close is expected.
    device.dispose();
    checkSent(mci, {L"close velmora_audio"});
}

WT_TEST(theSystemDeviceRefusesAMissingFile)
{
    // The real MCI: a file that does not exist opens in neither form, with or without an audio device.
    MciAudioDevice device;
    // The default constructor talks to the system's MCI instead of a recorder.
    WT_CHECK(!device.load("C:\\velmora-tests\\no such recording.mp3").has_value());
    WT_CHECK(device.state() == MciAudioDevice::State{});
}

namespace {

// A mono 16-bit PCM WAV of `ms` milliseconds of a quiet tone at 8 kHz.
std::string waveFile(int ms)
{
    // 3000 ms give 24000 samples and 48000 bytes. The product is taken in 32 bits, so ms must stay
    // below about 536870.
    const std::uint32_t rate = 8000, samples = rate * std::uint32_t(ms) / 1000, data = samples * 2;
    std::string out;
    // Writes the low byte first, as WAV requires, whatever the machine's own order: 8000 becomes
    // 40 1F 00 00 in hex.
    auto u32 = [&out](std::uint32_t v) { for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&out](std::uint16_t v) { out += char(v & 0xff); out += char(v >> 8); };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // bytes a second
    u16(2);         // bytes a frame
    u16(16);        // bits a sample
    out += "data";
    u32(data);
    // The sign changes every 10 samples, so a full wave takes 20 and sounds at 400 Hz. The cast
    // stores -600 as 64936, its two's complement form.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(std::uint16_t((i / 10) % 2 ? 600 : -600));
    return out;
}

} // namespace

WT_TEST(theSystemDevicePlaysAWaveFile)
{
    // The real MCI on a file of our own: opened, its length read, played and paused, its state read, closed.
    wchar_t folder[MAX_PATH] = {};
    WT_CHECK(GetTempPathW(MAX_PATH, folder) > 0);
    const std::wstring path = std::wstring(folder) + L"velmora-mci-round-trip.wav";
    {
        const std::string bytes = waveFile(3000);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        WT_CHECK(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WT_CHECK(WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size());
        // Opened without sharing, so the handle has to be closed before MCI can open the file.
        CloseHandle(file);
    }
    std::vector<std::wstring> sent;
    const MciAudioDevice::Sender system = MciAudioDevice::systemSender();
    // Passes each command on to the real MCI and keeps a copy, so the final close can be checked.
    MciAudioDevice device([&](const std::wstring &command) {
        sent.push_back(command);
        return system(command);
    });
    const auto opened = device.load(host::win::toUtf8(path));
    WT_CHECK(opened.has_value());
    // Leaves 100 ms either way around the 3000 ms written, as the system may not report the length
    // exactly.
    WT_CHECK(opened->durationMs >= 2900 && opened->durationMs <= 3100);
    WT_EQ(opened->isPlaying, false);
    device.play();
    bool playing = false;
    // The mode may not read as playing at once. The sleeps add up to about 2 seconds at most, less
    // than the 3 seconds of sound.
    for (int i = 0; i < 100 && !playing; ++i) {
        playing = device.state().isPlaying;
        if (!playing)
            Sleep(20);
    }
    WT_CHECK(playing);
    device.pause();
    const MciAudioDevice::State paused = device.state();
    WT_EQ(paused.isPlaying, false);
    WT_EQ(paused.durationMs, opened->durationMs);
    WT_CHECK(paused.positionMs >= 0 && paused.positionMs <= paused.durationMs);
    device.dispose();
    WT_EQ(wintest::describe(sent.back()), wintest::describe(std::wstring(L"close velmora_audio")));
    WT_CHECK(device.state() == MciAudioDevice::State{});
    // Deleted after dispose, since a file that MCI still holds open might not be removable.
    DeleteFileW(path.c_str());
}
