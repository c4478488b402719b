/*
 * Forwards audio calls to a player that the first load creates, and answers them itself until
 * then. The factory passed in decides where that player comes from; createAudioPlayer gives one
 * that resolves a C function in a library beside the program. Control calls never create the
 * player, so only load pays for the library.
 */
#include "platform/linux/LateAudioPlayer.h"

#include "platform/linux/QtMultimediaAudioPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMetaObject>

namespace host {

LateAudioPlayer::LateAudioPlayer(Make make, QObject *parent) : QObject(parent), m_make(std::move(make)) {}

LateAudioPlayer::~LateAudioPlayer() = default;

// The call is queued on this object, so answers still waiting when it is destroyed are dropped.
template<typename Function> void LateAudioPlayer::answer(Function &&function)
{
    // Later, on the UI thread, as the real player answers.
    QMetaObject::invokeMethod(this, std::forward<Function>(function), Qt::QueuedConnection);
}

void LateAudioPlayer::load(const QString &url, Loaded done)
{
    // A factory that gave nothing is asked again at the next load, so one failure is not final.
    if (!m_player && m_make)
        m_player = m_make();
    if (!m_player) {
        answer([done = std::move(done)]() { done(std::nullopt); });
        return;
    }
    m_player->load(url, std::move(done));
}

void LateAudioPlayer::play(Done done)
{
    if (m_player)
        m_player->play(std::move(done));
    else
        answer(std::move(done));
}

void LateAudioPlayer::pause(Done done)
{
    if (m_player)
        m_player->pause(std::move(done));
    else
        answer(std::move(done));
}

void LateAudioPlayer::seek(qint64 positionMs, Done done)
{
    if (m_player)
        m_player->seek(positionMs, std::move(done));
    else
        answer(std::move(done));
}

void LateAudioPlayer::state(StateRead done)
{
    if (m_player)
        m_player->state(std::move(done));
    else
        answer([done = std::move(done)]() { done(State{}); });
}

void LateAudioPlayer::dispose(Done done)
{
    if (m_player)
        m_player->dispose(std::move(done));
    else
        answer(std::move(done));
}

LateAudioPlayer::Make LateAudioPlayer::fromLibrary(const QString &path)
{
    return [path]() -> std::unique_ptr<AudioPlayer> {
        // Never unloaded: the player's code runs until the program ends.
        auto *library = new QLibrary(path);
        // resolve() loads the library first if needed, so null covers both a library that cannot
        // be loaded and a missing symbol.
        const auto create = reinterpret_cast<CreateAudioMedia>(library->resolve(kCreateAudioMediaSymbol));
        if (!create) {
            qWarning("audio player: %s", qPrintable(library->errorString()));
            delete library;
            return nullptr;
        }
        // The function returns a raw pointer made with new; ownership passes to the unique_ptr
        // here.
        return std::unique_ptr<AudioPlayer>(create());
    };
}

std::unique_ptr<AudioPlayer> createAudioPlayer()
{
    return std::make_unique<LateAudioPlayer>(LateAudioPlayer::fromLibrary(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kAudioMediaLibrary))));
}

} // namespace host
