// The MCI player's own thread: every command of the table goes out there in call order, the answers come back on
// the UI thread in that order, and an open that MCI holds up (an address over a slow network) neither stops the
// window nor leaves anything open once its time is up.
#include "platform/windows/adapters/MciAudioPlayer.h"

#include <QTest>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using host::AudioPlayer;
using host::MciAudioPlayer;
using host::win::MciAudioDevice;

namespace {

// Stands in for MCI on whatever thread calls it: records each command with that thread, answers the status
// queries from a small table, and holds every open while `holdOpens` is set.
class FakeMci
{
public:
    struct Sent
    {
        std::wstring command;
        Qt::HANDLE thread;
    };

    MciAudioDevice::Sender sender()
    {
        return [this](const std::wstring &command) {
            std::unique_lock lock(m_mutex);
            m_sent.push_back({command, QThread::currentThreadId()});
            if (command.rfind(L"open ", 0) == 0) {
                m_opening = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this]() { return !m_holdOpens; });
                m_opening = false;
            }
            MciAudioDevice::Reply reply;
            if (command == L"status velmora_audio length")
                reply.text = L"4000";
            else if (command == L"status velmora_audio position")
                reply.text = L"1500";
            else if (command == L"status velmora_audio mode")
                reply.text = m_mode;
            return reply;
        };
    }

    void holdOpens(bool hold)
    {
        std::lock_guard lock(m_mutex);
        m_holdOpens = hold;
        m_changed.notify_all();
    }
    void setMode(const std::wstring &mode)
    {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
    }
    [[nodiscard]] bool opening()
    {
        std::lock_guard lock(m_mutex);
        return m_opening;
    }
    [[nodiscard]] std::vector<Sent> sent()
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    [[nodiscard]] QStringList commands()
    {
        QStringList out;
        for (const Sent &sent : sent())
            out << QString::fromStdWString(sent.command);
        return out;
    }
    void forget()
    {
        std::lock_guard lock(m_mutex);
        m_sent.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Sent> m_sent;
    std::wstring m_mode = L"paused";
    bool m_holdOpens = false;
    bool m_opening = false;
};

QString describe(const AudioPlayer::State &state)
{
    return QStringLiteral("%1/%2/%3").arg(state.positionMs).arg(state.durationMs).arg(state.isPlaying);
}

} // namespace

class TestMciAudioPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandsGoOutInCallOrderOnTheDevicesThread();
    void aHeldOpenStopsNeitherTheWindowNorStaysOpen();
    void aLoadInTimeIsAnsweredWhole();
};

void TestMciAudioPlayer::commandsGoOutInCallOrderOnTheDevicesThread()
{
    FakeMci mci;
    mci.setMode(L"playing");
    QStringList answers;
    {
        MciAudioPlayer player(mci.sender());
        // All at once, as the pane's calls come: nothing waits for an answer before the next call.
        player.load(QStringLiteral("C:\\Users\\하늘\\AppData\\Local\\cache\\Velmora AI\\audio\\velmora_audio_r1.mp3"),
                    [&](std::optional<AudioPlayer::State> state) {
                        answers << QStringLiteral("load ") + (state ? describe(*state) : QStringLiteral("failed"));
                    });
        player.play([&]() { answers << QStringLiteral("play"); });
        player.seek(2500, [&]() { answers << QStringLiteral("seek"); });
        player.pause([&]() { answers << QStringLiteral("pause"); });
        QVERIFY(answers.isEmpty());  // answered later, never inside the call
        QTRY_COMPARE(answers.size(), 4);
        // Once loaded, "state" asks the device (during the load it answers as closed without asking).
        player.state([&](AudioPlayer::State state) { answers << QStringLiteral("state ") + describe(state); });
        player.dispose([&]() { answers << QStringLiteral("dispose"); });
        QVERIFY(answers.size() == 4);
        QTRY_COMPARE(answers.size(), 6);
    }
    QCOMPARE(answers, (QStringList{u"load 1500/4000/1"_qs, u"play"_qs, u"seek"_qs, u"pause"_qs,
                                   u"state 1500/4000/1"_qs, u"dispose"_qs}));
    const QStringList status{u"status velmora_audio position"_qs, u"status velmora_audio length"_qs,
                             u"status velmora_audio mode"_qs};
    const QStringList expected =
        QStringList{u"open \"C:\\Users\\하늘\\AppData\\Local\\cache\\Velmora AI\\audio\\velmora_audio_r1.mp3\" "
                    u"type mpegvideo alias velmora_audio"_qs,
                    u"set velmora_audio time format milliseconds"_qs}
        + status
        + QStringList{u"play velmora_audio"_qs, u"status velmora_audio mode"_qs, u"seek velmora_audio to 2500"_qs,
                      u"play velmora_audio"_qs, u"pause velmora_audio"_qs}
        + status + QStringList{u"close velmora_audio"_qs};
    QCOMPARE(mci.commands(), expected);
    const std::vector<FakeMci::Sent> sent = mci.sent();
    for (const FakeMci::Sent &one : sent) {
        QCOMPARE(one.thread, sent.front().thread);
        QVERIFY2(one.thread != QThread::currentThreadId(), "a command was sent on the UI thread");
    }
}

// An address MCI opens over the network (the download failed) held the UI thread for as long as MCI took. Now the
// window goes on, "state" answers as closed meanwhile, the load fails at its limit, and what MCI opens after that
// is closed before any later command, which then finds nothing open.
void TestMciAudioPlayer::aHeldOpenStopsNeitherTheWindowNorStaysOpen()
{
    FakeMci mci;
    mci.holdOpens(true);
    MciAudioPlayer player(mci.sender(), 300ms);
    std::optional<std::optional<AudioPlayer::State>> loaded;
    player.load(QStringLiteral("https://storage.example/recordings/r1.mp3?token=abc"),
                [&](std::optional<AudioPlayer::State> state) { loaded = state; });
    QTRY_VERIFY(mci.opening());

    int states = 0;
    AudioPlayer::State during{7, 7, true};
    player.state([&](AudioPlayer::State state) {
        during = state;
        ++states;
    });
    QTRY_COMPARE(states, 1);  // answered while the open still hangs: the UI thread was free to take it
    QCOMPARE(describe(during), describe(AudioPlayer::State{}));
    bool played = false;
    player.play([&]() { played = true; });

    QTRY_VERIFY(loaded.has_value());
    QCOMPARE(loaded->has_value(), false);  // the limit ran out: audio_load_failed
    QVERIFY(mci.opening());
    QVERIFY(!played);  // it waits behind the open, in call order

    mci.holdOpens(false);
    QTRY_VERIFY(played);
    const QStringList sent = mci.commands();
    QCOMPARE(sent.value(0), u"open \"https://storage.example/recordings/r1.mp3?token=abc\" type mpegvideo alias velmora_audio"_qs);
    QVERIFY2(sent.contains(u"close velmora_audio"_qs), qPrintable(sent.join(u" | ")));
    QVERIFY2(!sent.contains(u"play velmora_audio"_qs), "the given-up source was played");

    // Nothing is open afterwards: "state" goes to the device again and answers as closed without asking it.
    mci.forget();
    AudioPlayer::State after{7, 7, true};
    bool answered = false;
    player.state([&](AudioPlayer::State state) {
        after = state;
        answered = true;
    });
    QTRY_VERIFY(answered);
    QCOMPARE(describe(after), describe(AudioPlayer::State{}));
    QCOMPARE(mci.commands(), QStringList());
}

void TestMciAudioPlayer::aLoadInTimeIsAnsweredWhole()
{
    FakeMci mci;
    MciAudioPlayer player(mci.sender(), 100ms);
    std::optional<std::optional<AudioPlayer::State>> loaded;
    player.load(QStringLiteral("C:\\a.mp3"), [&](std::optional<AudioPlayer::State> state) { loaded = state; });
    QTRY_VERIFY(loaded.has_value());
    QVERIFY(loaded->has_value());
    QCOMPARE((*loaded)->durationMs, 4000);
    // The time limit that was armed for it must not fail a load that was answered already.
    QTest::qWait(400);
    QVERIFY(loaded->has_value());
    QVERIFY(!mci.commands().contains(u"close velmora_audio"_qs));
}

QTEST_GUILESS_MAIN(TestMciAudioPlayer)
#include "TestMciAudioPlayer.moc"
