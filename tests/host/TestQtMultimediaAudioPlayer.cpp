// The Linux audio player on files the test writes: a sine WAV at 44.1 kHz, the same tone through lame as an MP3
// at 22,050 Hz, the rate whose length GStreamer learns only once the stream plays, and a WAV cut short (its header
// claims more samples than the file holds), whose length only Qt Multimedia tells. No sound server is needed:
// playback runs into GStreamer's fallback sink.

#include "FakeHttpServer.h"
#include "RunTask.h"
#include "channels/AudioPlayerChannel.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "platform/linux/LateAudioPlayer.h"
#include "platform/linux/QtMultimediaAudioPlayer.h"

#include <QCoroTask>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using host::AudioPlayer;
using host::QtMultimediaAudioPlayer;

namespace {

// Upper bound on the wait for one answer. The waits poll and return as soon as the answer is in,
// so only a player that never answers costs the full 25 seconds.
constexpr int kWaitMs = 25'000;

// A 440 Hz tone as 16-bit mono PCM in a RIFF file.
QByteArray sineWav(int rate, int ms)
{
    // The product is computed in 32 bits before the division: 44,100 Hz for 2,500 ms gives
    // 110,250,000 / 1000 = 110,250 samples. At 44.1 kHz a tone longer than about 97 seconds would
    // wrap around.
    const quint32 samples = quint32(rate) * quint32(ms) / 1000;
    QByteArray out;
    QDataStream wav(&out, QIODevice::WriteOnly);
    wav.setByteOrder(QDataStream::LittleEndian);
    wav.writeRawData("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data chunk's header, then two bytes per sample. For 110,250 samples that is 36 +
    // 220,500 = 220,536.
    wav << quint32(36 + samples * 2);
    wav.writeRawData("WAVEfmt ", 8);
    // In order: format chunk length, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample. The last three follow from 16-bit mono, so a change of sample type
    // or channel count has to change them together.
    wav << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    wav.writeRawData("data", 4);
    // This size stands at byte 40 and the samples start at byte 44. initTestCase() patches the
    // field by that offset, so a chunk added before it would break the cut-short file.
    wav << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        wav << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    return out;
}

// Every answer of one player, in the order they came.
struct Answers
{
    QStringList order;
    // Two levels: the outer optional is empty until the load is answered, the inner one is empty
    // when the answer was a failure. A wait must therefore look at the outer one alone.
    std::optional<std::optional<AudioPlayer::State>> loaded;
    std::optional<AudioPlayer::State> state;

    AudioPlayer::Loaded onLoad(const QString &name)
    {
        // The callback holds a pointer to this object, so an Answers must neither move nor go away
        // while an answer is still due.
        return [this, name](std::optional<AudioPlayer::State> s) {
            order << (s ? name + u" loaded"_s : name + u" failed"_s);
            loaded = s;
        };
    }
    AudioPlayer::Done onDone(const QString &name)
    {
        return [this, name]() { order << name; };
    }
    // Makes the call named (a load of `url`, a play, pause, dispose or, for any other name, a poll) on `player`.
    void call(AudioPlayer &player, const QString &name, const QString &url = {})
    {
        // A load made here is recorded as "second", which tells it from the "first" load that
        // aNewCallEndsAPendingLoad() has under way.
        if (name == QLatin1String("load"))
            player.load(url, onLoad(u"second"_s));
        else if (name == QLatin1String("play"))
            player.play(onDone(name));
        else if (name == QLatin1String("pause"))
            player.pause(onDone(name));
        else if (name == QLatin1String("dispose"))
            player.dispose(onDone(name));
        else
            player.state([this](AudioPlayer::State s) {
                // Recorded in the same callback as the state itself, so once "state" shows up in
                // the order and the event loop returns, `state` can be read.
                order << u"state"_s;
                state = s;
            });
    }
};

// Starts the load and runs the event loop until its callback came. An empty result means the
// player answered with a failure; no answer at all ends the program.
std::optional<AudioPlayer::State> loadNow(QtMultimediaAudioPlayer &player, const QString &url)
{
    Answers answers;
    player.load(url, answers.onLoad(u"load"_s));
    // qFatal rather than QVERIFY: QVERIFY leaves a function with a plain return, which does not
    // compile where a value is due, and returning early would leave the player a callback that
    // refers to a dead local.
    if (!QTest::qWaitFor([&]() { return answers.loaded.has_value(); }, kWaitMs))
        qFatal("the load was never answered");
    return *answers.loaded;
}

// Every use is a fresh question to the player. Inside a QTRY macro it is asked again at each
// attempt, and each attempt also runs the event loop, which lets playback move on.
AudioPlayer::State stateNow(QtMultimediaAudioPlayer &player)
{
    std::optional<AudioPlayer::State> state;
    player.state([&](AudioPlayer::State s) { state = s; });
    if (!QTest::qWaitFor([&]() { return state.has_value(); }, kWaitMs))
        qFatal("the state was never answered");
    return *state;
}

// Takes the member function as an argument, so play, pause and dispose share one wait. An answer
// given before the call returns is fine too, since the condition is tested before any waiting.
void doneNow(QtMultimediaAudioPlayer &player, void (QtMultimediaAudioPlayer::*call)(AudioPlayer::Done))
{
    bool done = false;
    (player.*call)([&]() { done = true; });
    if (!QTest::qWaitFor([&]() { return done; }, kWaitMs))
        qFatal("the call was never answered");
}

// Returns when the seek is answered, which need not mean that the position already shows it;
// several tests therefore go on polling the position for a while.
void seekNow(QtMultimediaAudioPlayer &player, qint64 ms)
{
    bool done = false;
    player.seek(ms, [&]() { done = true; });
    if (!QTest::qWaitFor([&]() { return done; }, kWaitMs))
        qFatal("the seek was never answered");
}

} // namespace

// Each test makes its own player, so an opened source or a created QMediaPlayer never carries over
// from one test or data row to the next. Only the source files and the web server are shared, all
// made once in initTestCase().
class TestQtMultimediaAudioPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lengthAtLoad_data();
    void lengthAtLoad();
    void seekBeforeTheFirstPlayHolds_data();
    void seekBeforeTheFirstPlayHolds();
    void seekKeepsPlayingOrPaused();
    void aCallDuringTheFirstPlay_data();
    void aCallDuringTheFirstPlay();
    void pausedStateTellsEveryMove();
    void failuresAnswerNothing_data();
    void failuresAnswerNothing();
    void aNewCallEndsAPendingLoad_data();
    void aNewCallEndsAPendingLoad();
    void aSilentSourceFailsWithinTheLimit();
    void disposeTwice();
    void mediaMadeAtTheFirstOpening();
    void aLatePlayerThroughTheChannel();
    void aLatePlayerWithoutItsLibrary();

private:
    // Turns the short name in a data row into a path or address. A name it does not know gives the
    // 44.1 kHz WAV, so a misspelt row would quietly test that file.
    [[nodiscard]] QString sourceNamed(const QString &name) const;

    // Holds all generated files and removes them when the test object goes. It is declared before
    // the other members and so is destroyed after them.
    QTemporaryDir m_dir;
    QString m_wav;
    QString m_mp3;
    QString m_cutShort;
    std::unique_ptr<FakeHttpServer> m_web;  // the WAV's bytes at an address
};

QString TestQtMultimediaAudioPlayer::sourceNamed(const QString &name) const
{
    if (name == QLatin1String("mp3"))
        return m_mp3;
    if (name == QLatin1String("cut short"))
        return m_cutShort;
    if (name == QLatin1String("address"))
        return m_web->baseUrl() + u"/a.wav"_s;
    return m_wav;
}

void TestQtMultimediaAudioPlayer::initTestCase()
{
    // Runs once before the tests. If a check in here fails, Qt Test runs none of them, so they may
    // rely on every source being there.
    QVERIFY(m_dir.isValid());
    m_wav = m_dir.filePath(u"sine-44100.wav"_s);
    QFile wav(m_wav);
    QVERIFY(wav.open(QIODevice::WriteOnly));
    const QByteArray tone = sineWav(44'100, 2'500);
    wav.write(tone);
    // Closing flushes the buffered bytes to disk; the players read the file by its path later on.
    wav.close();
    m_cutShort = m_dir.filePath(u"cut-short.wav"_s);
    QFile cut(m_cutShort);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // The header is changed in a copy, as the web server below hands out the unchanged tone.
    QByteArray claimed = tone;
    // The stream works on the existing bytes, so the write at byte 40 replaces four of them and
    // the file's length stays as it was.
    QDataStream size(&claimed, QIODevice::ReadWrite);
    size.setByteOrder(QDataStream::LittleEndian);
    size.device()->seek(40);  // the data chunk's size: three times what follows
    // With 220,544 bytes in all, the header claims (220,544 - 44) * 3 = 661,500 bytes, or 7.5
    // seconds, while 2.5 seconds of sound follow. A player that believed the header would be
    // caught by the length check.
    size << quint32((tone.size() - 44) * 3);
    cut.write(claimed);
    cut.close();
    // Each request gets the whole WAV with status 200, whatever it asks for. The lambda owns its
    // copy of the tone, since the server outlives this function.
    m_web = std::make_unique<FakeHttpServer>([tone](const FakeHttpServer::Request &) {
        return FakeHttpServer::Response{FakeHttpServer::Action::Answer, 200, "audio/wav", tone, {}};
    });
    // The recorder's kind of file: lame keeps the input's 22,050 Hz.
    const QString source = m_dir.filePath(u"sine-22050.wav"_s);
    QFile slow(source);
    QVERIFY(slow.open(QIODevice::WriteOnly));
    slow.write(sineWav(22'050, 3'000));
    slow.close();
    m_mp3 = m_dir.filePath(u"sine-22050.mp3"_s);
    QProcess lame;
    // Mono at 48 kbit/s. Three seconds go in, and lengthAtLoad() leaves room for the padding the
    // encoder adds.
    lame.start(u"lame"_s, {u"--quiet"_s, u"-m"_s, u"m"_s, u"-b"_s, u"48"_s, source, m_mp3});
    // waitForFinished() is also false when lame could not be started, so a machine without it
    // fails here with the hint and not later in a load.
    QVERIFY2(lame.waitForFinished(30'000) && lame.exitCode() == 0,
             "lame is needed to make the test's MP3 (scripts/setup installs it)");
}

void TestQtMultimediaAudioPlayer::lengthAtLoad_data()
{
    // mediaStarted says whether a QMediaPlayer may exist after the load: false for files measured
    // from their headers, true where Qt Multimedia had to open the source.
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("lengthMs");
    QTest::addColumn<bool>("mediaStarted");
    QTest::newRow("WAV at 44.1 kHz: its headers tell, nothing of the media started") << u"wav"_s << qint64(2'500)
                                                                                      << false;
    QTest::newRow("MP3 at 22,050 Hz: its headers tell what GStreamer learns only by playing")
        << u"mp3"_s << qint64(3'000) << false;
    QTest::newRow("a WAV cut short: its headers rejected, Qt Multimedia tells") << u"cut short"_s << qint64(2'500)
                                                                                << true;
}

void TestQtMultimediaAudioPlayer::lengthAtLoad()
{
    QFETCH(QString, source);
    QFETCH(qint64, lengthMs);
    QFETCH(bool, mediaStarted);
    QtMultimediaAudioPlayer player;
    const std::optional<AudioPlayer::State> loaded = loadNow(player, sourceNamed(source));
    QVERIFY(loaded);
    // lame pads a frame or two; the length is the tone's within a tenth of a second.
    QVERIFY2(std::abs(loaded->durationMs - lengthMs) < 150, qPrintable(QString::number(loaded->durationMs)));
    // Whatever was done to find the length, the load must report the source at its start and not
    // playing.
    QCOMPARE(loaded->positionMs, 0);
    QVERIFY(!loaded->isPlaying);
    // The media player is looked up among the player's QObject children, so it has to stay
    // parented there for this check to mean anything.
    QCOMPARE(bool(player.findChild<QMediaPlayer *>()), mediaStarted);
    // Loading does not start playback, and the muted probe left nothing running.
    QTest::qWait(300);
    // Asked again after 300 ms: sound left running would by then show a position well above the 50
    // ms allowed.
    const AudioPlayer::State state = stateNow(player);
    QVERIFY(!state.isPlaying);
    QVERIFY2(state.positionMs < 50, qPrintable(QString::number(state.positionMs)));
    // No tolerance here: a poll must repeat the very length that the load reported. The check
    // after it makes sure that polling did not create the media player either.
    QCOMPARE(state.durationMs, loaded->durationMs);
    QCOMPARE(bool(player.findChild<QMediaPlayer *>()), mediaStarted);
}

void TestQtMultimediaAudioPlayer::seekBeforeTheFirstPlayHolds_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("mediaStarted");
    QTest::newRow("WAV: kept until the play") << u"wav"_s << false;
    QTest::newRow("MP3 at 22,050 Hz: kept until the play") << u"mp3"_s << false;
    QTest::newRow("a WAV cut short: sought in the opened stream") << u"cut short"_s << true;
}

void TestQtMultimediaAudioPlayer::seekBeforeTheFirstPlayHolds()
{
    QFETCH(QString, source);
    QFETCH(bool, mediaStarted);
    QtMultimediaAudioPlayer player;
    QVERIFY(loadNow(player, sourceNamed(source)));
    seekNow(player, 1'500);
    // The position must show the seek although, in the first two rows, no stream is open yet; the
    // player then answers from the place it keeps for the first play.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(stateNow(player).positionMs - 1'500) < 100, 5'000);
    QVERIFY(!stateNow(player).isPlaying);
    QCOMPARE(bool(player.findChild<QMediaPlayer *>()), mediaStarted);
    doneNow(player, &QtMultimediaAudioPlayer::play);
    // Playing from 1,500 ms for 400 ms should end near 1,900. Had the seek been lost, the position
    // would be near 400, far below the 1,550 asked for.
    QTest::qWait(400);
    const AudioPlayer::State playing = stateNow(player);
    QVERIFY(playing.isPlaying);
    // Playback went on from the place sought, not from the start.
    QVERIFY2(playing.positionMs > 1'550, qPrintable(QString::number(playing.positionMs)));
}

void TestQtMultimediaAudioPlayer::seekKeepsPlayingOrPaused()
{
    QtMultimediaAudioPlayer player;
    QVERIFY(loadNow(player, m_mp3));
    doneNow(player, &QtMultimediaAudioPlayer::play);
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).isPlaying, 5'000);
    // From 2,000 ms the wait of 200 ms ends near 2,200, still short of the tone's 3,000, so the
    // end of the recording cannot stop the playback and spoil the check.
    seekNow(player, 2'000);
    QTest::qWait(200);
    AudioPlayer::State state = stateNow(player);
    QVERIFY(state.isPlaying);
    QVERIFY2(state.positionMs >= 2'000, qPrintable(QString::number(state.positionMs)));

    doneNow(player, &QtMultimediaAudioPlayer::pause);
    // The same seek while paused: after 200 ms the place must still be about 500, which also shows
    // that the seek did not start playback.
    seekNow(player, 500);
    QTest::qWait(200);
    state = stateNow(player);
    QVERIFY(!state.isPlaying);
    QVERIFY2(std::abs(state.positionMs - 500) < 100, qPrintable(QString::number(state.positionMs)));
    // A negative place is the start.
    seekNow(player, -5);
    // Coming from 500 ms, the position must fall below 50, so an ignored negative seek fails as
    // well.
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).positionMs < 50, 5'000);
}

void TestQtMultimediaAudioPlayer::aCallDuringTheFirstPlay_data()
{
    // `order` holds the expected answers, and its size is also how many the test waits for.
    // `lengthMs` is 0 where the call closes the source.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<qint64>("lengthMs");
    QTest::newRow("a pause: the file kept as it was") << u"pause"_s << QStringList{u"play"_s, u"pause"_s} << false
                                                      << qint64(3'000);
    QTest::newRow("a dispose: closed") << u"dispose"_s << QStringList{u"play"_s, u"dispose"_s} << false << qint64(0);
    QTest::newRow("a poll waits for the start and tells playing") << u"state"_s << QStringList{u"play"_s, u"state"_s}
                                                                  << true << qint64(3'000);
}

void TestQtMultimediaAudioPlayer::aCallDuringTheFirstPlay()
{
    // The first play of a file read from its headers opens it in Qt Multimedia, which takes a moment: what the
    // user does meanwhile must neither be lost nor lose the recording.
    QFETCH(QString, call);
    QFETCH(QStringList, order);
    QFETCH(bool, playing);
    QFETCH(qint64, lengthMs);
    QtMultimediaAudioPlayer player;
    QVERIFY(loadNow(player, m_mp3));
    // A place other than 0 is set first, so that the test can tell a kept position from a restart.
    seekNow(player, 1'000);
    Answers answers;
    player.play(answers.onDone(u"play"_s));
    // Made right after play() with no turn of the event loop in between, so the opening that the
    // play began is still under way.
    answers.call(player, call);
    QVERIFY(QTest::qWaitFor([&]() { return answers.order.size() == order.size(); }, kWaitMs));
    QCOMPARE(answers.order, order);
    // For the poll it is the answer given during the start that counts, since a later question
    // would hide a premature "not playing". The other calls bring no state, so it is asked for
    // now.
    const AudioPlayer::State now = answers.state ? *answers.state : stateNow(player);
    QCOMPARE(now.isPlaying, playing);
    QVERIFY2(std::abs(now.durationMs - lengthMs) < 150, qPrintable(QString::number(now.durationMs)));
    // A disposed player has no place to keep and nothing to play on, so the remaining checks do
    // not apply.
    if (call == QLatin1String("dispose"))
        return;
    // The seek to 1,000 ms must have survived the opening, and less than 300 ms may have played
    // since.
    QVERIFY2(now.positionMs >= 1'000 && now.positionMs < 1'300, qPrintable(QString::number(now.positionMs)));
    // A play afterwards goes on from the kept place.
    doneNow(player, &QtMultimediaAudioPlayer::play);
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).isPlaying && stateNow(player).positionMs > 1'100, 5'000);
}

void TestQtMultimediaAudioPlayer::pausedStateTellsEveryMove()
{
    // While paused the player answers from what it read last; every seek, play and pause must still show at once.
    QtMultimediaAudioPlayer player;
    QVERIFY(loadNow(player, m_mp3));
    // Asked three times in a row, so both the first answer and the repeated ones are checked.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(stateNow(player).positionMs, qint64(0));
    seekNow(player, 1'500);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(stateNow(player).positionMs - 1'500) < 100, 5'000);
    QTest::qWait(300);
    // After another 300 ms the sought place must still stand; an older reading must not come back
    // over it.
    QVERIFY2(std::abs(stateNow(player).positionMs - 1'500) < 100, qPrintable(QString::number(stateNow(player).positionMs)));

    doneNow(player, &QtMultimediaAudioPlayer::play);
    // 1,700 lies beyond the 1,500 sought plus its tolerance of 100, so only real playback reaches
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).isPlaying && stateNow(player).positionMs > 1'700, 5'000);
    doneNow(player, &QtMultimediaAudioPlayer::pause);
    QTRY_VERIFY_WITH_TIMEOUT(!stateNow(player).isPlaying, 5'000);
    const AudioPlayer::State paused = stateNow(player);
    QVERIFY2(paused.positionMs > 1'700, qPrintable(QString::number(paused.positionMs)));
    QVERIFY2(std::abs(paused.durationMs - 3'000) < 150, qPrintable(QString::number(paused.durationMs)));
    QTest::qWait(300);
    // Compared exactly: a paused position may not drift even by a millisecond.
    QCOMPARE(stateNow(player).positionMs, paused.positionMs);

    // Back to the start while paused, then a play from there moves again.
    seekNow(player, 0);
    // The position has to drop from above 1,700 to under 100 before the play, or the check for 200
    // below would be met by the old place.
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).positionMs < 100, 5'000);
    doneNow(player, &QtMultimediaAudioPlayer::play);
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).isPlaying && stateNow(player).positionMs > 200, 5'000);
}

void TestQtMultimediaAudioPlayer::failuresAnswerNothing_data()
{
    // Rows without "://" are file names in the temporary directory; the others are passed to the
    // player as they stand.
    QTest::addColumn<QString>("source");
    QTest::newRow("a missing path") << u"missing.mp3"_s;
    QTest::newRow("bytes that are no audio") << u"page.mp3"_s;
    QTest::newRow("a double quote in the address") << u"https://audio.example/a\".mp3"_s;
    QTest::newRow("a control character in the address") << u"https://audio.example/a\n.mp3"_s;
    QTest::newRow("a scheme other than a file or the web") << u"ftp://audio.example/a.mp3"_s;
}

void TestQtMultimediaAudioPlayer::failuresAnswerNothing()
{
    QFETCH(QString, source);
    // Written anew for every row, though only the row naming page.mp3 loads it: an HTML page
    // behind an audio file's name.
    QFile page(m_dir.filePath(u"page.mp3"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!doctype html><html><body>로그인이 필요합니다</body></html>");
    page.close();
    const QString url = source.contains(u"://") ? source : m_dir.filePath(source);
    QtMultimediaAudioPlayer player;
    // An earlier source is closed even when the new one fails.
    QVERIFY(loadNow(player, m_wav));
    QVERIFY(!loadNow(player, url));
    // Playing what failed plays nothing, though the media player would say it plays.
    doneNow(player, &QtMultimediaAudioPlayer::play);
    QTest::qWait(200);
    // The WAV loaded before was 2,500 ms long, so a length of 0 shows that it was closed and that
    // the play did not bring it back.
    const AudioPlayer::State state = stateNow(player);
    QCOMPARE(state.positionMs, 0);
    QCOMPARE(state.durationMs, 0);
    QVERIFY(!state.isPlaying);
}

void TestQtMultimediaAudioPlayer::aNewCallEndsAPendingLoad_data()
{
    // `next` is the call made while the first load is pending. A load, pause or dispose ends that
    // load as failed, and its answer must come before the new call's own; a poll or a play waits
    // for it to finish.
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("another load: the first fails, the second loads")
        << u"load"_s << QStringList{u"first failed"_s, u"second loaded"_s};
    QTest::newRow("a pause: the load fails, then the pause") << u"pause"_s << QStringList{u"first failed"_s, u"pause"_s};
    QTest::newRow("a dispose: the load fails, then the dispose") << u"dispose"_s
                                                                 << QStringList{u"first failed"_s, u"dispose"_s};
    QTest::newRow("a poll waits for the load") << u"state"_s << QStringList{u"first loaded"_s, u"state"_s};
    QTest::newRow("a play waits for the load") << u"play"_s << QStringList{u"first loaded"_s, u"play"_s};
}

void TestQtMultimediaAudioPlayer::aNewCallEndsAPendingLoad()
{
    QFETCH(QString, next);
    QFETCH(QStringList, order);
    QtMultimediaAudioPlayer player;
    Answers answers;
    // A file whose headers tell nothing, so that its load is under way in Qt Multimedia when the next call comes.
    player.load(m_cutShort, answers.onLoad(u"first"_s));
    // The WAV is used only by the "load" row; the other calls ignore the address.
    answers.call(player, next, m_wav);
    QVERIFY(QTest::qWaitFor([&]() { return answers.order.size() == order.size(); }, kWaitMs));
    QCOMPARE(answers.order, order);
    if (next == QLatin1String("state")) {
        // Answered once the source was open, with its length.
        QVERIFY(answers.state->durationMs > 2'400);
    }
    // Waiting for the load is not enough: the play that was held back must really start the sound
    // afterwards.
    if (next == QLatin1String("play"))
        QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).isPlaying, 5'000);
    // The ended load must leave nothing open. Had the cut-short file opened after all, its length
    // of about 2,500 would show here.
    if (next == QLatin1String("pause") || next == QLatin1String("dispose"))
        QCOMPARE(stateNow(player).durationMs, 0);
}

void TestQtMultimediaAudioPlayer::aSilentSourceFailsWithinTheLimit()
{
    // The server takes the request and leaves it hanging, so neither data nor an error reaches the
    // player and only its own time limit can end the load.
    FakeHttpServer silent([](const FakeHttpServer::Request &) {
        return FakeHttpServer::Response{FakeHttpServer::Action::Hang, 200, "audio/mpeg", {}, {}};
    });
    // The limit is shortened to 800 ms to keep the test quick; the 10 seconds waited below leave
    // room for a slow machine.
    QtMultimediaAudioPlayer player(800ms);
    Answers answers;
    player.load(silent.baseUrl() + u"/a.mp3"_s, answers.onLoad(u"load"_s));
    QVERIFY(QTest::qWaitFor([&]() { return answers.loaded.has_value(); }, 10'000));
    QCOMPARE(answers.order, QStringList{u"load failed"_s});
    QCOMPARE(stateNow(player).durationMs, 0);
}

void TestQtMultimediaAudioPlayer::disposeTwice()
{
    QtMultimediaAudioPlayer player;
    QVERIFY(loadNow(player, m_wav));
    doneNow(player, &QtMultimediaAudioPlayer::dispose);
    // The second dispose finds nothing to close and must still answer, or doneNow() ends the
    // program.
    doneNow(player, &QtMultimediaAudioPlayer::dispose);
    const AudioPlayer::State state = stateNow(player);
    QCOMPARE(state.durationMs, 0);
    QVERIFY(!state.isPlaying);
    // A play after it has nothing to play.
    doneNow(player, &QtMultimediaAudioPlayer::play);
    QVERIFY(!stateNow(player).isPlaying);
}


void TestQtMultimediaAudioPlayer::mediaMadeAtTheFirstOpening()
{
    QtMultimediaAudioPlayer player;
    // Until a source is opened nothing of the media back end exists, and every call answers as for a closed source.
    const AudioPlayer::State closed = stateNow(player);
    QCOMPARE(closed.positionMs, 0);
    QCOMPARE(closed.durationMs, 0);
    QVERIFY(!closed.isPlaying);
    // With no source open each call must still be answered, because the caller waits for it, and
    // none of them may create the media player. That is checked once, after the failed loads
    // below.
    doneNow(player, &QtMultimediaAudioPlayer::play);
    doneNow(player, &QtMultimediaAudioPlayer::pause);
    seekNow(player, 1'000);
    doneNow(player, &QtMultimediaAudioPlayer::dispose);
    QVERIFY(!loadNow(player, u"ftp://audio.example/a.mp3"_s));  // refused before anything is made
    QVERIFY(!loadNow(player, m_dir.filePath(u"missing.wav"_s)));
    QVERIFY(!player.findChild<QMediaPlayer *>());

    // Files whose headers tell their length wait for their first play.
    QVERIFY(loadNow(player, m_wav));
    // Replacing one unopened file by another does not open either of them.
    QVERIFY(loadNow(player, m_mp3));
    QVERIFY(!player.findChild<QMediaPlayer *>());
    doneNow(player, &QtMultimediaAudioPlayer::play);
    // The count is taken once the play is answered, so the QMediaPlayer must exist by then.
    QCOMPARE(player.findChildren<QMediaPlayer *>().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).isPlaying, 5'000);
    QVERIFY(loadNow(player, m_wav));
    doneNow(player, &QtMultimediaAudioPlayer::play);
    QTRY_VERIFY_WITH_TIMEOUT(stateNow(player).isPlaying, 5'000);
    QCOMPARE(player.findChildren<QMediaPlayer *>().size(), 1);  // made once, kept for every later source

    // An address has no headers to read here: it is opened at its load, which answers with its length.
    QtMultimediaAudioPlayer web;
    const std::optional<AudioPlayer::State> loaded = loadNow(web, sourceNamed(u"address"_s));
    QVERIFY(loaded);
    QVERIFY2(std::abs(loaded->durationMs - 2'500) < 150, qPrintable(QString::number(loaded->durationMs)));
    QCOMPARE(web.findChildren<QMediaPlayer *>().size(), 1);
}

void TestQtMultimediaAudioPlayer::aLatePlayerThroughTheChannel()
{
    // The program's player as the app reaches it over the channel: the late one, which loads the player's library
    // from where the program finds it at its first recording.
    const QString library = QDir(qEnvironmentVariable("VELMORA_BIN_DIR")).filePath(QString::fromLatin1(host::kAudioMediaLibrary));
    engine::Messenger messenger;
    // Shared ownership: the channel is given the player, and the test keeps its own pointer to ask
    // isMade() between calls.
    auto player = std::make_shared<host::LateAudioPlayer>(host::LateAudioPlayer::fromLibrary(library));
    host::AudioPlayerChannel::registerOn(messenger.host(), player);
    engine::MethodChannel channel(messenger.app(), u"velmora.ai/audio_player"_s);
    // One round trip from the app's side: invokes the method and waits for the host's answer, so
    // the calls below run strictly one after another.
    const auto call = [&](const QString &method, const engine::Value &arguments = {}) {
        return awaitedValue(channel.invoke(method, arguments), std::chrono::milliseconds(kWaitMs));
    };
    const auto stateOf = [&]() {
        const engine::MethodResult result = call(u"state"_s);
        return result.value().toMap();
    };
    // Play and dispose before any load must succeed without loading the library, which isMade()
    // confirms after the poll.
    QVERIFY(!call(u"play"_s).isError());
    QVERIFY(!call(u"dispose"_s).isError());
    QCOMPARE(stateOf().value(u"isPlaying"_s), engine::Value(false));
    QVERIFY(!player->isMade());

    engine::ValueMap load;
    load.insert(u"url"_s, m_mp3);
    const engine::MethodResult loaded = call(u"load"_s, engine::Value(load));
    QVERIFY(!loaded.isError());
    QVERIFY2(loaded.value().toMap().value(u"durationMs"_s).toInt() > 2'500,
             qPrintable(QString::number(loaded.value().toMap().value(u"durationMs"_s).toInt())));
    QCOMPARE(loaded.value().toMap().value(u"positionMs"_s).toInt(), 0);
    // The first load is what creates the real player; its length above could not have been told
    // without it.
    QVERIFY(player->isMade());

    QVERIFY(!call(u"play"_s).isError());
    QTRY_VERIFY_WITH_TIMEOUT(stateOf().value(u"isPlaying"_s) == engine::Value(true), 5'000);
    QTRY_VERIFY_WITH_TIMEOUT(stateOf().value(u"positionMs"_s).toInt() > 0, 5'000);
    QVERIFY(!call(u"pause"_s).isError());
    QTRY_VERIFY_WITH_TIMEOUT(stateOf().value(u"isPlaying"_s) == engine::Value(false), 5'000);
    engine::ValueMap seek;
    // The position goes over the channel as a 64-bit integer, hence the explicit type.
    seek.insert(u"positionMs"_s, std::int64_t(1'500));
    QVERIFY(!call(u"seek"_s, engine::Value(seek)).isError());
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(stateOf().value(u"positionMs"_s).toInt() - 1'500) < 100, 5'000);
    QCOMPARE(stateOf().value(u"isPlaying"_s), engine::Value(false));
    QVERIFY(!call(u"dispose"_s).isError());
    QCOMPARE(stateOf().value(u"durationMs"_s).toInt(), 0);
}

void TestQtMultimediaAudioPlayer::aLatePlayerWithoutItsLibrary()
{
    // No file has this path, so the real player can never be created. The calls must be answered
    // all the same, or an app waiting on them would hang.
    host::LateAudioPlayer player(host::LateAudioPlayer::fromLibrary(m_dir.filePath(u"no_such_library"_s)));
    Answers answers;
    // The helpers above accept only a QtMultimediaAudioPlayer, so the calls are made directly and
    // one after another, which also tests that their answers keep the order of the calls.
    player.load(m_wav, answers.onLoad(u"load"_s));
    player.play(answers.onDone(u"play"_s));
    player.state([&](AudioPlayer::State s) { answers.state = s; answers.order << u"state"_s; });
    // The inner parentheses keep the commas of the list from splitting the macro's arguments. Once
    // this holds, the poll was answered and `state` has a value.
    QTRY_COMPARE(answers.order, (QStringList{u"load failed"_s, u"play"_s, u"state"_s}));
    QVERIFY(!answers.state->isPlaying);
}

// Runs the tests under a QCoreApplication: there is an event loop for the players and the server,
// and no display is needed.
QTEST_GUILESS_MAIN(TestQtMultimediaAudioPlayer)
#include "TestQtMultimediaAudioPlayer.moc"
