#include "MciAudioPlayer.h"

#include "AnswerLater.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <objbase.h>

#include <map>
#include <mutex>

namespace host {

// What the device's thread and the player share. The device is used on its thread only; `alive` is read and
// cleared on the UI thread only, so an answer that arrives after the player went is dropped there.
struct MciAudioPlayer::Shared
{
    enum class Load { UnderWay, Answered, GivenUp };

    explicit Shared(win::MciAudioDevice::Sender send) : device(std::move(send)) {}

    win::MciAudioDevice device;
    std::mutex mutex;  // guards the loads' outcomes, which the time limit and the open race for
    std::map<quint64, Load> loads;
    quint64 nextLoad = 0;
    bool alive = true;
};

namespace {

AudioPlayer::State toState(const win::MciAudioDevice::State &state)
{
    return {state.positionMs, state.durationMs, state.isPlaying};
}

// Runs on the UI thread later, unless the player has gone by then.
template<typename Function>
void answerIfAlive(const std::weak_ptr<MciAudioPlayer::Shared> &shared, Function answer)
{
    win::answerLater([shared, answer = std::move(answer)]() mutable {
        const std::shared_ptr<MciAudioPlayer::Shared> alive = shared.lock();
        if (alive && alive->alive)
            answer();
    });
}

} // namespace

MciAudioPlayer::MciAudioPlayer(win::MciAudioDevice::Sender send, std::chrono::milliseconds loadLimit)
    : m_shared(std::make_shared<Shared>(std::move(send))), m_thread(new QThread), m_worker(new QObject),
      m_loadLimit(loadLimit)
{
    m_worker->moveToThread(m_thread);
    // MCI's MPEG driver works through COM; the thread's event loop also pumps the device's window messages.
    connect(m_thread, &QThread::started, m_worker, []() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); });
    connect(m_thread, &QThread::finished, m_worker, []() { CoUninitialize(); });
    m_thread->setObjectName(QStringLiteral("MCI audio"));
    m_thread->start();
}

MciAudioPlayer::~MciAudioPlayer()
{
    m_shared->alive = false;
    // Whatever is open is closed on the device's thread, after the commands before it.
    onDeviceThread([](win::MciAudioDevice &device) { device.dispose(); });
    QObject *worker = m_worker;
    QThread *thread = m_thread;
    QMetaObject::invokeMethod(
        worker,
        [worker, thread]() {
            worker->deleteLater();  // deleted on its thread as that ends
            thread->quit();
        },
        Qt::QueuedConnection);
    // An open that MCI never gives up keeps its thread: the process may end without it, but not wait for it.
    if (m_thread->wait(2000))
        delete m_thread;
}

void MciAudioPlayer::onDeviceThread(std::function<void(win::MciAudioDevice &device)> work)
{
    QMetaObject::invokeMethod(
        m_worker, [shared = m_shared, work = std::move(work)]() { work(shared->device); }, Qt::QueuedConnection);
}

void MciAudioPlayer::load(const QString &url, Loaded done)
{
    quint64 ticket;
    {
        std::lock_guard lock(m_shared->mutex);
        ticket = ++m_shared->nextLoad;
        m_shared->loads[ticket] = Shared::Load::UnderWay;
    }
    ++m_loadsUnderWay;
    auto answered = std::make_shared<bool>(false);
    auto finish = [this, answered, done](std::optional<State> state) {
        if (*answered)
            return;
        *answered = true;
        done(state);
    };
    const std::weak_ptr<Shared> weak = m_shared;
    QTimer::singleShot(m_loadLimit, this, [this, ticket, finish]() {
        {
            std::lock_guard lock(m_shared->mutex);
            const auto load = m_shared->loads.find(ticket);
            if (load == m_shared->loads.end() || load->second != Shared::Load::UnderWay)
                return;  // opened in time: its answer is on the way
            load->second = Shared::Load::GivenUp;
        }
        finish(std::nullopt);
    });
    onDeviceThread([this, weak, ticket, finish, address = url.toStdString()](win::MciAudioDevice &device) {
        std::optional<win::MciAudioDevice::State> opened = device.load(address);
        const std::shared_ptr<Shared> shared = weak.lock();
        bool givenUp = false;
        if (shared) {
            std::lock_guard lock(shared->mutex);
            givenUp = shared->loads[ticket] == Shared::Load::GivenUp;
            shared->loads.erase(ticket);
        }
        if (givenUp && opened) {
            // Nobody waits for it any more: it must not play, nor be what a later "state" reports.
            device.dispose();
            opened.reset();
        }
        answerIfAlive(weak, [this, finish, opened]() {
            --m_loadsUnderWay;
            finish(opened ? std::optional<State>(toState(*opened)) : std::nullopt);
        });
    });
}

void MciAudioPlayer::play(Done done)
{
    onDeviceThread([weak = std::weak_ptr<Shared>(m_shared), done = std::move(done)](win::MciAudioDevice &device) {
        device.play();
        answerIfAlive(weak, done);
    });
}

void MciAudioPlayer::pause(Done done)
{
    onDeviceThread([weak = std::weak_ptr<Shared>(m_shared), done = std::move(done)](win::MciAudioDevice &device) {
        device.pause();
        answerIfAlive(weak, done);
    });
}

void MciAudioPlayer::seek(qint64 positionMs, Done done)
{
    onDeviceThread([weak = std::weak_ptr<Shared>(m_shared), positionMs, done = std::move(done)](win::MciAudioDevice &device) {
        device.seek(positionMs);
        answerIfAlive(weak, done);
    });
}

void MciAudioPlayer::state(StateRead done)
{
    if (m_loadsUnderWay > 0) {
        const std::weak_ptr<Shared> weak = m_shared;
        answerIfAlive(weak, [done = std::move(done)]() { done(State{}); });
        return;
    }
    onDeviceThread([weak = std::weak_ptr<Shared>(m_shared), done = std::move(done)](win::MciAudioDevice &device) {
        const State state = toState(device.state());
        answerIfAlive(weak, [done, state]() { done(state); });
    });
}

void MciAudioPlayer::dispose(Done done)
{
    onDeviceThread([weak = std::weak_ptr<Shared>(m_shared), done = std::move(done)](win::MciAudioDevice &device) {
        device.dispose();
        answerIfAlive(weak, done);
    });
}

std::unique_ptr<AudioPlayer> createAudioPlayer()
{
    return std::make_unique<MciAudioPlayer>();
}

} // namespace host
