#include "MciAudioPlayer.h"

#include "AnswerLater.h"

namespace host {
namespace {

AudioPlayer::State toState(const win::MciAudioDevice::State &state)
{
    return {state.positionMs, state.durationMs, state.isPlaying};
}

} // namespace

void MciAudioPlayer::load(const QString &url, Loaded done)
{
    std::optional<State> answer;
    if (const auto opened = m_device.load(url.toStdString()))
        answer = toState(*opened);
    win::answerLater([done = std::move(done), answer] { done(answer); });
}

void MciAudioPlayer::play(Done done)
{
    m_device.play();
    win::answerLater(std::move(done));
}

void MciAudioPlayer::pause(Done done)
{
    m_device.pause();
    win::answerLater(std::move(done));
}

void MciAudioPlayer::seek(qint64 positionMs, Done done)
{
    m_device.seek(positionMs);
    win::answerLater(std::move(done));
}

void MciAudioPlayer::state(StateRead done)
{
    const State answer = toState(m_device.state());
    win::answerLater([done = std::move(done), answer] { done(answer); });
}

void MciAudioPlayer::dispose(Done done)
{
    m_device.dispose();
    win::answerLater(std::move(done));
}

std::unique_ptr<AudioPlayer> createAudioPlayer()
{
    return std::make_unique<MciAudioPlayer>();
}

} // namespace host
