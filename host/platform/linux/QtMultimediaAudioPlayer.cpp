#include "platform/linux/QtMultimediaAudioPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMetaObject>

#include <mp4file.h>
#include <mpegfile.h>
#include <tfilestream.h>
#include <wavfile.h>

#include <algorithm>
#include <memory>

namespace host {
namespace {

bool unsafeInAddress(const QString &url)
{
    for (const QChar c : url)
        if (c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// The length a local file's own headers give (MP3, M4A/AAC, WAV, whatever its name says: the download is always
// named .mp3), or nothing when they give none.
std::optional<qint64> lengthFromHeaders(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileStream stream(name.constData(), true);
    if (!stream.isOpen())
        return std::nullopt;
    std::unique_ptr<TagLib::File> file;
    if (TagLib::RIFF::WAV::File::isSupported(&stream))
        file = std::make_unique<TagLib::RIFF::WAV::File>(&stream);
    else if (TagLib::MP4::File::isSupported(&stream))
        file = std::make_unique<TagLib::MP4::File>(&stream);
    else if (TagLib::MPEG::File::isSupported(&stream))
        file = std::make_unique<TagLib::MPEG::File>(&stream, TagLib::ID3v2::FrameFactory::instance());
    if (!file || !file->isValid() || !file->audioProperties())
        return std::nullopt;
    const int lengthMs = file->audioProperties()->lengthInMilliseconds();
    return lengthMs > 0 ? std::optional<qint64>(lengthMs) : std::nullopt;
}

} // namespace

QtMultimediaAudioPlayer::QtMultimediaAudioPlayer(std::chrono::milliseconds loadLimit,
                                                 std::chrono::milliseconds probeLimit, QObject *parent)
    : QObject(parent), m_loadLimit(loadLimit), m_probeLimit(probeLimit)
{
    m_loadTimer.setSingleShot(true);
    m_probeTimer.setSingleShot(true);
    connect(&m_loadTimer, &QTimer::timeout, this, [this]() { finishLoad(false); });
    // Still no length: the source plays all the same, and the state tells the length once it is known.
    connect(&m_probeTimer, &QTimer::timeout, this, [this]() { finishLoad(true); });
}

void QtMultimediaAudioPlayer::makeMedia()
{
    if (m_player)
        return;
    // The first QMediaPlayer of a process starts the media back end (GStreamer reads its plug-in registry, and on
    // a first run scans every plug-in), which takes from a tenth of a second to more than one: the program pays it
    // when a recording is first opened, not before its window is drawn.
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMultimediaAudioPlayer::onMediaStatus);
    connect(m_player, &QMediaPlayer::durationChanged, this, &QtMultimediaAudioPlayer::onProbeProgress);
    connect(m_player, &QMediaPlayer::positionChanged, this, &QtMultimediaAudioPlayer::onProbeProgress);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMultimediaAudioPlayer::forget);
    connect(m_player, &QMediaPlayer::durationChanged, this, &QtMultimediaAudioPlayer::forget);
    connect(m_player, &QMediaPlayer::positionChanged, this, &QtMultimediaAudioPlayer::forget);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &QtMultimediaAudioPlayer::forget);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError && m_stage != Stage::None)
            finishLoad(false);
    });
}

QtMultimediaAudioPlayer::~QtMultimediaAudioPlayer()
{
    // Nothing is answered after the player goes; the channel's answers would reach an engine that is gone.
    m_stage = Stage::None;
    m_then = nullptr;
    m_waiting.clear();
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
}

QUrl QtMultimediaAudioPlayer::sourceFor(const QString &url)
{
    if (url.isEmpty() || unsafeInAddress(url))
        return {};
    if (url.startsWith(u'/'))
        return QUrl::fromLocalFile(url);
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
                               && scheme != QLatin1String("file")))
        return {};
    return address;
}

template<typename Function> void QtMultimediaAudioPlayer::answer(Function &&function)
{
    // Every answer later, on the UI thread; queued calls on one object keep their order.
    QMetaObject::invokeMethod(this, std::forward<Function>(function), Qt::QueuedConnection);
}

void QtMultimediaAudioPlayer::arrive(Kind kind, std::function<void()> run)
{
    if (m_stage == Stage::None) {
        run();
        return;
    }
    if (kind == Kind::Load || kind == Kind::Pause || kind == Kind::Dispose) {
        // The user moved on (another recording, the pane closed): the load under way is given up. A pause during
        // a source's start keeps the source as it was before the play.
        finishLoad(false, kind == Kind::Pause);
        run();
        return;
    }
    m_waiting.push_back({kind, std::move(run)});
}

void QtMultimediaAudioPlayer::runWaiting()
{
    while (m_stage == Stage::None && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next.run();
    }
}

void QtMultimediaAudioPlayer::load(const QString &url, Loaded done)
{
    arrive(Kind::Load, [this, url, done = std::move(done)]() mutable { startLoad(url, std::move(done)); });
}

void QtMultimediaAudioPlayer::startLoad(const QString &url, Loaded done)
{
    // An earlier source is closed even when the new one then fails to open.
    closeSource();
    const QUrl source = sourceFor(url);
    if (!source.isValid() || (source.isLocalFile() && !QFileInfo(source.toLocalFile()).isFile())) {
        answer([done = std::move(done)]() { done(std::nullopt); });
        return;
    }
    if (source.isLocalFile()) {
        if (const std::optional<qint64> lengthMs = lengthFromHeaders(source.toLocalFile())) {
            hold(source, State{0, *lengthMs, false});
            answer([done = std::move(done), loaded = m_held]() { done(loaded); });
            return;
        }
    }
    openSource(source, [this, done = std::move(done)](std::optional<State> loaded, bool) mutable {
        answer([done = std::move(done), loaded]() { done(loaded); });
    });
}

void QtMultimediaAudioPlayer::hold(const QUrl &source, State held)
{
    m_unstarted = source;
    m_held = held;
    m_open = true;
}

void QtMultimediaAudioPlayer::startHeld(Done done)
{
    const QUrl source = *m_unstarted;
    const State held = m_held;
    m_unstarted.reset();
    m_open = false;
    // Opened as a load opens it, so that the kept place holds; then played from there.
    openSource(source, [this, source, held, done = std::move(done)](std::optional<State> loaded, bool byPause) {
        if (loaded) {
            if (held.positionMs > 0)
                m_player->setPosition(held.positionMs);
            m_player->play();
        } else if (byPause) {
            hold(source, held);
        }
        answer(done);
    });
}

void QtMultimediaAudioPlayer::openSource(const QUrl &source, Then then)
{
    makeMedia();
    m_stage = Stage::Opening;
    m_then = std::move(then);
    m_output->setMuted(true);
    m_loadTimer.start(m_loadLimit);
    m_player->setSource(source);
    onMediaStatus();
}

void QtMultimediaAudioPlayer::onMediaStatus()
{
    if (m_stage == Stage::None)
        return;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::InvalidMedia: finishLoad(false); break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        if (m_stage == Stage::Opening) {
            // Played muted a moment, so that the length is known and a seek holds before the user's first play.
            m_stage = Stage::Probing;
            m_probeTimer.start(m_probeLimit);
            m_player->play();
        }
        break;
    case QMediaPlayer::EndOfMedia:
        // A source shorter than the probe: it played through, its length is as known as it will be.
        if (m_stage == Stage::Probing)
            finishLoad(true);
        break;
    default: break;
    }
}

void QtMultimediaAudioPlayer::onProbeProgress()
{
    // The stream has really moved and its length is known: from here on a seek holds.
    if (m_stage == Stage::Probing && m_player->duration() > 0 && m_player->position() > 0)
        finishLoad(true);
}

void QtMultimediaAudioPlayer::finishLoad(bool opened, bool byPause)
{
    if (m_stage == Stage::None)
        return;
    const bool probed = m_stage == Stage::Probing;
    m_stage = Stage::None;
    m_loadTimer.stop();
    m_probeTimer.stop();
    Then then = std::move(m_then);
    m_then = nullptr;
    std::optional<State> loaded;
    if (opened && probed) {
        m_player->pause();
        m_player->setPosition(0);
        m_output->setMuted(false);
        m_open = true;
        forget();
        loaded = State{0, std::max<qint64>(m_player->duration(), 0), false};
    } else {
        closeSource();
    }
    if (then)
        then(loaded, byPause);
    runWaiting();
}

void QtMultimediaAudioPlayer::closeSource()
{
    m_open = false;
    m_unstarted.reset();
    forget();
    if (!m_player)
        return; // nothing was ever opened
    m_player->stop();
    m_player->setSource(QUrl());
    m_output->setMuted(false);
}

QtMultimediaAudioPlayer::State QtMultimediaAudioPlayer::currentState()
{
    if (!m_open)
        return {};
    if (m_unstarted)
        return m_held;
    if (m_kept)
        return *m_kept;
    const State now{std::max<qint64>(m_player->position(), 0), std::max<qint64>(m_player->duration(), 0),
                    m_player->playbackState() == QMediaPlayer::PlayingState};
    const bool same = m_read && m_read->positionMs == now.positionMs && m_read->durationMs == now.durationMs;
    m_read = now.isPlaying ? std::nullopt : std::optional<State>(now);
    if (!now.isPlaying && same)
        m_kept = now;
    return now;
}

void QtMultimediaAudioPlayer::forget()
{
    m_read.reset();
    m_kept.reset();
}

void QtMultimediaAudioPlayer::play(Done done)
{
    arrive(Kind::Play, [this, done = std::move(done)]() mutable {
        forget();
        if (m_unstarted) {
            startHeld(std::move(done));
            return;
        }
        if (m_open)
            m_player->play();
        answer(std::move(done));
    });
}

void QtMultimediaAudioPlayer::pause(Done done)
{
    arrive(Kind::Pause, [this, done = std::move(done)]() mutable {
        forget();
        if (m_open && !m_unstarted)
            m_player->pause();
        answer(std::move(done));
    });
}

void QtMultimediaAudioPlayer::seek(qint64 positionMs, Done done)
{
    arrive(Kind::Seek, [this, positionMs, done = std::move(done)]() mutable {
        forget();
        if (m_unstarted)
            m_held.positionMs = std::clamp<qint64>(positionMs, 0, m_held.durationMs);
        else if (m_open)
            m_player->setPosition(std::max<qint64>(positionMs, 0));
        answer(std::move(done));
    });
}

void QtMultimediaAudioPlayer::state(StateRead done)
{
    arrive(Kind::State, [this, done = std::move(done)]() mutable {
        const State now = currentState();
        answer([done = std::move(done), now]() { done(now); });
    });
}

void QtMultimediaAudioPlayer::dispose(Done done)
{
    arrive(Kind::Dispose, [this, done = std::move(done)]() mutable {
        if (m_open)
            closeSource();
        answer(std::move(done));
    });
}

} // namespace host

extern "C" Q_DECL_EXPORT host::AudioPlayer *velmora_create_audio_media()
{
    return new host::QtMultimediaAudioPlayer();
}
