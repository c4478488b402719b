#pragma once

#include "platform/AudioPlayer.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <optional>

class QAudioOutput;
class QMediaPlayer;

namespace host {

// This player is built into a library of its own (libvelmora_audio_media.so beside the program, the only part of the
// host that links Qt Multimedia), which LateAudioPlayer loads at the first recording; its one entry makes a player.
inline constexpr char kAudioMediaLibrary[] = "velmora_audio_media";
inline constexpr char kCreateAudioMediaSymbol[] = "velmora_create_audio_media";
using CreateAudioMedia = AudioPlayer *(*)();

// The audio player over Qt Multimedia (QMediaPlayer with a QAudioOutput; GStreamer underneath on Linux).
//
// Loading. A local file whose headers give its length (TagLib reads MP3, M4A/AAC and WAV) is answered with that
// length at once, and Qt Multimedia opens it only at the first play: until then "state" answers the kept values
// (the place, the length, not playing), a seek moves the kept place and a pause changes nothing. GStreamer opens a
// source asynchronously, drops a seek made before the stream first played, and for some files (MP3 at 22,050 Hz,
// which recorders write) learns the length only once the stream has played a moment. So opening a source plays it
// muted until it has moved and its length is known, pauses it and puts it back to 0; a load of an address or of a
// file whose headers tell nothing answers only then (the length is in the answer and a seek before the user's first
// play holds), and the first play of a kept file then seeks to the kept place and plays. A source whose length is
// still unknown after kProbeLimit is answered with length 0 (the state tells it later); one not opened within
// kLoadLimit fails.
//
// Order. Calls run in the order they arrive. A "load", "pause" or "dispose" that arrives while a source is being
// opened ends that opening as failed and then runs (a pause during a kept file's first play keeps the file as it
// was); the other calls wait for it. "state" tells playing only while a
// source is open (QMediaPlayer reports playing after play() even for a source that failed).
//
// An address holding a double quote or a control character is refused, as the Windows player refuses it; so are
// schemes other than a local file, http and https.
//
// Kept state. While paused, once two readings in a row agree (a seek settles in the pipeline a moment after it is
// asked for), "state" answers those values instead of asking the pipeline again: each question reaches GStreamer,
// and the app asks four times a second. Anything that can move them (a play, pause, seek, load, close, or the
// player's own news of its position, length, status or playback state) drops them.
//
// Late media. Qt's media objects are made when a source is first opened (the first play of a kept file, or a load
// the headers could not answer): until then nothing of the media back end is started.
class QtMultimediaAudioPlayer : public QObject, public AudioPlayer
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLoadLimit{20'000};
    static constexpr std::chrono::milliseconds kProbeLimit{3'000};

    explicit QtMultimediaAudioPlayer(std::chrono::milliseconds loadLimit = kLoadLimit,
                                     std::chrono::milliseconds probeLimit = kProbeLimit, QObject *parent = nullptr);
    ~QtMultimediaAudioPlayer() override;

    void load(const QString &url, Loaded done) override;
    void play(Done done) override;
    void pause(Done done) override;
    void seek(qint64 positionMs, Done done) override;
    void state(StateRead done) override;
    void dispose(Done done) override;

    /// The address as the player opens it: a local path as a file address; invalid when it is refused.
    [[nodiscard]] static QUrl sourceFor(const QString &url);

private:
    enum class Kind { Load, Play, Pause, Seek, State, Dispose };
    struct Waiting
    {
        Kind kind;
        std::function<void()> run;
    };
    enum class Stage { None, Opening, Probing };

    void makeMedia();
    void arrive(Kind kind, std::function<void()> run);
    // What an opening does once it ends: given the loaded state or nothing, and whether a pause gave it up.
    using Then = std::function<void(std::optional<State> loaded, bool byPause)>;

    void startLoad(const QString &url, Loaded done);
    void hold(const QUrl &source, State held);
    void startHeld(Done done);
    void openSource(const QUrl &source, Then then);
    void onMediaStatus();
    void onProbeProgress();
    void finishLoad(bool opened, bool byPause = false);
    void runWaiting();
    void closeSource();
    [[nodiscard]] State currentState();
    void forget();
    template<typename Function> void answer(Function &&function);

    QMediaPlayer *m_player = nullptr;  // made by the first load
    QAudioOutput *m_output = nullptr;
    std::chrono::milliseconds m_loadLimit;
    std::chrono::milliseconds m_probeLimit;
    bool m_open = false;
    std::optional<State> m_read;  // the last paused reading
    std::optional<State> m_kept;  // two paused readings that agreed, until something can have moved them
    std::optional<QUrl> m_unstarted;  // a kept file Qt Multimedia has not opened yet
    State m_held;                     // its place and length until then
    Stage m_stage = Stage::None;
    Then m_then;
    QTimer m_loadTimer;
    QTimer m_probeTimer;
    std::deque<Waiting> m_waiting;
};

} // namespace host
