#pragma once

#include "platform/windows/MciAudioDevice.h"
#include "platform/AudioPlayer.h"

namespace host {

// The audio player over MCI (alias velmora_audio).
class MciAudioPlayer : public AudioPlayer
{
public:
    void load(const QString &url, Loaded done) override;
    void play(Done done) override;
    void pause(Done done) override;
    void seek(qint64 positionMs, Done done) override;
    void state(StateRead done) override;
    void dispose(Done done) override;

private:
    win::MciAudioDevice m_device;
};

} // namespace host
