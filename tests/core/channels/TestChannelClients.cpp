/*
 * Runs the typed channel clients against a host scripted in the same process. A client call
 * travels through the messenger to ScriptedHost, which records it and gives the scripted answer;
 * the client decodes that answer and runTask() keeps the outcome. The tables feed in well-formed,
 * wrongly typed, missing and refused answers. Keychain and storage folder turn a refusal into
 * nothing, while the picker and the player's play call throw HostChannelError. The recorded calls
 * are used to check the arguments that were sent.
 */
#include "AppSeams.h"
#include "RunTask.h"
#include "core/channels/AppStorageClient.h"
#include "core/channels/AudioPlayerClient.h"
#include "core/channels/HostChannelError.h"
#include "core/channels/KeychainClient.h"
#include "core/channels/ProfileImageClient.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "protocol/AppStorage.h"
#include "protocol/AudioPlayer.h"
#include "protocol/Keychain.h"
#include "protocol/ProfileImage.h"

#include <QTest>

#include <cmath>
#include <functional>

using engine::MethodCall;
using engine::MethodResponder;
using engine::Value;
using engine::ValueMap;

// Lets a Value be a column of the test tables and be read back with QFETCH.
Q_DECLARE_METATYPE(engine::Value)

namespace {

// How the host answers: a value, an error, or no handler at all.
enum class Answer { Value, Error, NotImplemented };

// One host channel served in process; each call is answered as the test scripted it.
class ScriptedHost
{
public:
    // The clients take no messenger as an argument, so their calls reach this host only because
    // the app's end is handed to the seam here.
    ScriptedHost() : m_scope(app_seams::hostMessenger(m_messenger.app())) {}

    // Gives the same answer to every method of the channel. The MethodChannel is a temporary, so
    // the handler has to live on in the messenger after this returns; it captures this, so the
    // host must stay in place while calls are made.
    void serve(const char *channel, Answer answer, Value value = {})
    {
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(channel))
            .setHandler([this, answer, value](const MethodCall &call, MethodResponder r) {
                // Recorded before answering, so refused calls are listed as well.
                calls << call;
                if (answer == Answer::Value)
                    r.success(value);
                else if (answer == Answer::Error)
                    r.error(QStringLiteral("host_code"), QStringLiteral("host message"));
                else
                    r.notImplemented();
            });
    }

    // In order of arrival, over all the channels this host serves.
    QList<MethodCall> calls;

private:
    engine::Messenger m_messenger;
    // Declared after m_messenger, so it is destroyed first and does not outlive the messenger it
    // was given.
    SeamScope m_scope;
};

// A null type leaves the key out of the map altogether; it is not sent as a null value.
ValueMap picture(const Value &bytes, const Value &type)
{
    ValueMap map;
    map.insert(QString::fromLatin1(protocol::profile_image::kBytes), bytes);
    if (!type.isNull())
        map.insert(QString::fromLatin1(protocol::profile_image::kContentType), type);
    return map;
}

// Takes Values instead of numbers and a flag so that a row can put the wrong kind into any field.
ValueMap playerState(const Value &position, const Value &duration, const Value &playing)
{
    ValueMap map;
    map.insert(QString::fromLatin1(protocol::audio_player::kPositionMs), position);
    map.insert(QString::fromLatin1(protocol::audio_player::kDurationMs), duration);
    map.insert(QString::fromLatin1(protocol::audio_player::kIsPlaying), playing);
    return map;
}

} // namespace

// The typed clients turn the host's answers into outcomes or HostChannelError, never into a wrong value.
class TestChannelClients : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keychainOutcomes_data();
    void keychainOutcomes();
    void keychainSendsKeyAndValue();
    void appStorageFolder_data();
    void appStorageFolder();
    void picker_data();
    void picker();
    void audioState_data();
    void audioState();
    void noStateIsNothing_data();
    void noStateIsNothing();
    void refusalsThrowHostError_data();
    void refusalsThrowHostError();
};

void TestChannelClients::keychainOutcomes_data()
{
    // The host answers every method of the row alike.
    QTest::addColumn<int>("answer");
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("readsText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");  // what write and delete report
    QTest::newRow("stored text") << int(Answer::Value) << Value(QStringLiteral("secret")) << true
                                 << QStringLiteral("secret") << false;
    // The text is no success flag either, so write and remove report false on this same answer.
    QTest::newRow("empty text is a value, not nothing") << int(Answer::Value) << Value(QString()) << true << QString()
                                                        << false;
    // A flag is not text, so read() finds nothing in the very answer that makes write and remove
    // report true.
    QTest::newRow("only the host's true is a success") << int(Answer::Value) << Value(true) << false << QString()
                                                       << true;
    QTest::newRow("null: nothing stored") << int(Answer::Value) << Value() << false << QString() << false;
    QTest::newRow("store refused with false") << int(Answer::Value) << Value(false) << false << QString() << false;
    // The refusal is absorbed here: keychainOutcomes() requires that read() ends without an error.
    // The picker and the player treat the same answer as a failure, see refusalsThrowHostError().
    QTest::newRow("store unavailable reads nothing, changes nothing") << int(Answer::Error) << Value() << false
                                                                      << QString() << false;
    QTest::newRow("no handler reads nothing, changes nothing") << int(Answer::NotImplemented) << Value() << false
                                                               << QString() << false;
}

void TestChannelClients::keychainOutcomes()
{
    QFETCH(int, answer);
    QFETCH(Value, value);
    QFETCH(bool, readsText);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    ScriptedHost host;
    host.serve(protocol::keychain::kChannel, Answer(answer), value);
    const auto read = runTask(KeychainClient::read(QStringLiteral("k")));
    QVERIFY2(read.done && !read.error, read.describe().constData());
    // Needed beside the next check, which sees the same empty string for a stored empty text and
    // for nothing stored.
    QCOMPARE(read.value->has_value(), readsText);
    QCOMPARE(read.value->value_or(QString()), text);
    const auto written = runTask(KeychainClient::write(QStringLiteral("k"), QStringLiteral("v")));
    QVERIFY2(written.value, written.describe().constData());
    QCOMPARE(*written.value, changed);
    const auto removed = runTask(KeychainClient::remove(QStringLiteral("k")));
    QVERIFY2(removed.value, removed.describe().constData());
    QCOMPARE(*removed.value, changed);
}

void TestChannelClients::keychainSendsKeyAndValue()
{
    ScriptedHost host;
    host.serve(protocol::keychain::kChannel, Answer::Value, Value(true));
    QVERIFY(runTask(KeychainClient::write(QStringLiteral("desktop_device_id"), QStringLiteral("abc"))).value);
    // One write is one call: the client neither reads first nor sends key and value separately.
    QCOMPARE(host.calls.size(), 1);
    QCOMPARE(host.calls[0].method, QString::fromLatin1(protocol::keychain::kWrite));
    QCOMPARE(host.calls[0].arguments.stringArg(QString::fromLatin1(protocol::keychain::kKey)),
             std::optional<QString>(QStringLiteral("desktop_device_id")));
    QCOMPARE(host.calls[0].arguments.stringArg(QString::fromLatin1(protocol::keychain::kValue)),
             std::optional<QString>(QStringLiteral("abc")));
}

void TestChannelClients::appStorageFolder_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected");  // empty: nothing
    QTest::newRow("path") << int(Answer::Value) << Value(QStringLiteral("/data/Velmora AI"))
                          << QStringLiteral("/data/Velmora AI");
    QTest::newRow("empty path would put files in the working folder") << int(Answer::Value) << Value(QString())
                                                                       << QString();
    QTest::newRow("not a string") << int(Answer::Value) << Value(5) << QString();
    // The client gives nothing instead of throwing: appStorageFolder() requires an unset error in
    // every row.
    QTest::newRow("host cannot name the folder") << int(Answer::Error) << Value() << QString();
}

void TestChannelClients::appStorageFolder()
{
    QFETCH(int, answer);
    QFETCH(Value, value);
    QFETCH(QString, expected);
    ScriptedHost host;
    host.serve(protocol::app_storage::kChannel, Answer(answer), value);
    const auto folder = runTask(AppStorageClient::applicationSupportDirectory());
    QVERIFY2(folder.done && !folder.error, folder.describe().constData());
    QCOMPARE(folder.value->value_or(QString()), expected);
    // The line above would also accept an optional holding an empty string; this one insists that
    // such a path comes back as nothing.
    QCOMPARE(folder.value->has_value(), !expected.isEmpty());
}

void TestChannelClients::picker_data()
{
    QTest::addColumn<Value>("answer");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("contentType");
    QTest::newRow("nothing chosen") << Value() << false << QByteArray() << QString();
    // The escape ends at the P, which is no hex digit, so these are four bytes: 0x89, P, N, G. The
    // first is not valid UTF-8 by itself and would not survive a detour through text.
    QTest::newRow("png kept as png") << Value(picture(Value(QByteArray("\x89PNG")), Value(QStringLiteral("image/png"))))
                                     << true << QByteArray("\x89PNG") << QStringLiteral("image/png");
    QTest::newRow("no type named reads as jpeg") << Value(picture(Value(QByteArray("jpg")), Value())) << true
                                                 << QByteArray("jpg") << QStringLiteral("image/jpeg");
    // The map still counts as a choice, so picked is true with empty bytes: a result being present
    // does not mean that it holds a picture.
    QTest::newRow("bytes as text are no bytes") << Value(picture(Value(QStringLiteral("jpg")), Value())) << true
                                                << QByteArray() << QStringLiteral("image/jpeg");
}

void TestChannelClients::picker()
{
    QFETCH(Value, answer);
    QFETCH(bool, picked);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, contentType);
    ScriptedHost host;
    host.serve(protocol::profile_image::kChannel, Answer::Value, answer);
    const auto out = runTask(ProfileImageClient::pick());
    QVERIFY2(out.done && !out.error, out.describe().constData());
    QCOMPARE(out.value->has_value(), picked);
    // With nothing chosen the optional is empty and must not be dereferenced below.
    if (!picked)
        return;
    QCOMPARE((*out.value)->bytes, bytes);
    QCOMPARE((*out.value)->contentType, contentType);
}

void TestChannelClients::audioState_data()
{
    QTest::addColumn<Value>("answer");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("playing");
    QTest::newRow("32-bit numbers") << Value(playerState(Value(1500), Value(60000), Value(true))) << qint64(1500)
                                    << qint64(60000) << true;
    // A signed 32-bit count of milliseconds ends at 2,147,483,647, about 24.8 days. This duration
    // is about 34.7 days and would come out as -1,294,967,296 if it were narrowed.
    QTest::newRow("64-bit duration past 24 days is not cut")
        << Value(playerState(Value(std::int64_t(5)), Value(std::int64_t(3'000'000'000)), Value(false))) << qint64(5)
        << qint64(3'000'000'000) << false;
    // Rounding would give 1501, so 1500 shows that the fraction is dropped. The text "true" must
    // not start the pane playing: only a real flag counts.
    QTest::newRow("a real is cut to its whole part, and a text is no flag")
        << Value(playerState(Value(1500.9), Value(2000), Value(QStringLiteral("true")))) << qint64(1500)
        << qint64(2000) << false;
    // The whole text has to be an integer: "2.5 s" gives 0, not the 2 it begins with.
    QTest::newRow("a text holding an integer counts; one that does not is 0")
        << Value(playerState(Value(QStringLiteral("2500")), Value(QStringLiteral("2.5 s")), Value(true)))
        << qint64(2500) << qint64(0) << true;
    // The flag stands in for the position, the null for the duration and the NaN for the playing
    // field. The flag must not read as 1 ms, and NaN, which C++ converts to true as a bool, must
    // not read as playing.
    QTest::newRow("a flag, a null and a non-number are 0")
        << Value(playerState(Value(true), Value(), Value(std::nan("")))) << qint64(0) << qint64(0) << false;
}

void TestChannelClients::audioState()
{
    QFETCH(Value, answer);
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(bool, playing);
    ScriptedHost host;
    host.serve(protocol::audio_player::kChannel, Answer::Value, answer);
    // The host answers load() and state() with the same map, so both are shown to decode it alike.
    const auto loaded = runTask(AudioPlayerClient::load(QStringLiteral("https://audio.example/a.mp3")));
    QVERIFY2(loaded.done && !loaded.error, loaded.describe().constData());
    QCOMPARE(qint64(loaded.value->position.count()), position);
    QCOMPARE(qint64(loaded.value->duration.count()), duration);
    QCOMPARE(loaded.value->playing, playing);
    QCOMPARE(host.calls[0].arguments.stringArg(QString::fromLatin1(protocol::audio_player::kUrl)),
             std::optional<QString>(QStringLiteral("https://audio.example/a.mp3")));
    const auto polled = runTask(AudioPlayerClient::state());
    QVERIFY2(polled.done && polled.value && *polled.value, polled.describe().constData());
    QCOMPARE(qint64((*polled.value)->position.count()), position);
    // The outgoing direction of the 64-bit case: the target must reach the host uncut. The reply
    // does not matter here, only that the call ends.
    QVERIFY(runTask(AudioPlayerClient::seek(std::chrono::milliseconds(3'000'000'000))).done);
    // Index 2 because load() and state() came before; an extra call added above would shift it.
    QCOMPARE(host.calls[2].arguments.toMap().value(QString::fromLatin1(protocol::audio_player::kPositionMs)).toInt(),
             std::int64_t(3'000'000'000));
}

void TestChannelClients::noStateIsNothing_data()
{
    QTest::addColumn<Value>("answer");
    QTest::newRow("null") << Value();
    QTest::newRow("an empty map") << Value(ValueMap());
    // Not a map at all, so there are no fields to look up; it has to be told apart from a state
    // whose fields are merely unreadable, which audioState() expects to become zeros.
    QTest::newRow("a list") << Value(engine::ValueList{Value(1)});
}

void TestChannelClients::noStateIsNothing()
{
    // An answer without a state is no state of 0, 0 and paused: the poll that asked leaves the pane as it was.
    QFETCH(Value, answer);
    ScriptedHost host;
    host.serve(protocol::audio_player::kChannel, Answer::Value, answer);
    const auto polled = runTask(AudioPlayerClient::state());
    QVERIFY2(polled.done && polled.value, polled.describe().constData());
    // The call itself succeeded, so the outer optional is filled; the inner one, the state, is
    // what has to be empty.
    QVERIFY(!polled.value->has_value());
}

void TestChannelClients::refusalsThrowHostError_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("code");
    QTest::newRow("host error keeps its code and message") << int(Answer::Error) << QStringLiteral("host_code");
    // The host sends no code in this case, so not_implemented is supplied on the app's side for
    // callers to tell it from a host's own error.
    QTest::newRow("no handler is a failure, not an empty answer") << int(Answer::NotImplemented)
                                                                  << QStringLiteral("not_implemented");
}

void TestChannelClients::refusalsThrowHostError()
{
    QFETCH(int, answer);
    QFETCH(QString, code);
    ScriptedHost host;
    // Both channels are served by one host, so a row tests the picker and the player against the
    // same refusal.
    host.serve(protocol::profile_image::kChannel, Answer(answer));
    host.serve(protocol::audio_player::kChannel, Answer(answer));
    const auto pick = runTask(ProfileImageClient::pick());
    const auto play = runTask(AudioPlayerClient::play());
    for (const auto *error : {&pick.error, &play.error}) {
        QVERIFY(*error);
        // An exception_ptr can be looked into only by rethrowing it. The last catch turns any
        // other type into a test failure, so it cannot escape from the test.
        try {
            std::rethrow_exception(*error);
        } catch (const HostChannelError &e) {
            QCOMPARE(e.code(), code);
            // Only the scripted error carries a message known to the test; without a handler the
            // code alone is compared.
            if (Answer(answer) == Answer::Error)
                QCOMPARE(e.message(), QStringLiteral("host message"));
        } catch (...) {
            QFAIL("not a HostChannelError");
        }
    }
}

QTEST_MAIN(TestChannelClients)
#include "TestChannelClients.moc"
