#pragma once

#include "platform/windows/MciAudioDevice.h"
#include "platform/AudioPlayer.h"

#include <QObject>

#include <chrono>
#include <memory>

class QThread;

namespace host {

// The audio player over MCI (alias velmora_audio), on a thread of its own that owns the device: an address MCI
// opens over the network (the download having failed) can take MCI far longer than a window may stand still.
//
// Order. Every command (open, set, play, pause, seek, status, close) is sent on that thread in call order, and
// answers come on the UI thread in the same order, but for one exception: "state" while a load is under way
// answers at once, as a closed device does (0, 0, false), instead of waiting behind the open.
//
// Time limit. A load not done within the limit answers as failed. Its open still ends on the player's thread
// when MCI lets go; what it opened is closed there before any later command runs, so nothing is left open.
class MciAudioPlayer : public QObject, public AudioPlayer
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLoadLimit{20'000};

    explicit MciAudioPlayer(win::MciAudioDevice::Sender send = win::MciAudioDevice::systemSender(),
                            std::chrono::milliseconds loadLimit = kLoadLimit);
    ~MciAudioPlayer() override;

    void load(const QString &url, Loaded done) override;
    void play(Done done) override;
    void pause(Done done) override;
    void seek(qint64 positionMs, Done done) override;
    void state(StateRead done) override;
    void dispose(Done done) override;

    struct Shared;

private:
    /// Runs `work` on the player's thread after everything sent before it.
    void onDeviceThread(std::function<void(win::MciAudioDevice &device)> work);

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread;
    QObject *m_worker;  // lives on m_thread; commands are queued calls to it
    std::chrono::milliseconds m_loadLimit;
    int m_loadsUnderWay = 0;
};

} // namespace host
