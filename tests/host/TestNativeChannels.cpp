/*
 * Calls the host's method channels from the app's end and checks the exact answers, error texts
 * and service calls. A Rig joins the two ends: a call goes through the registered handlers to a
 * fake service, which records the request and, the picker and browser apart, answers later from
 * the event loop. Tests steer the fakes through their public fields and read their lists
 * afterwards; the app data folder is the one service that is not faked. A delivered link goes to a
 * waiting sign-in, or else is queued and pushed to the app.
 */
#include "NativeChannels.h"
#include "NativeServices.h"
#include "core/AuthBaseUrl.h"
#include "core/PendingAuthCallbacks.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "platform/AudioPlayer.h"
#include "platform/BrowserLauncher.h"
#include "platform/CredentialStore.h"
#include "platform/ImagePicker.h"
#include "platform/LocalAppDataFolder.h"
#include "RunTask.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

// Lets a Value travel through QTest's data tables: addColumn<Value> and QFETCH work by way of
// QMetaType. The macro has to stand at global scope and before the first use of the type as a
// column.
Q_DECLARE_METATYPE(engine::Value)

using engine::MethodResult;
using engine::Value;
using engine::ValueMap;

namespace {

// An in-memory store that records what it was asked and answers later, as the real one does.
class FakeCredentialStore : public host::CredentialStore
{
public:
    QMap<QString, QString> entries;
    // Filled before refuse is looked at, so a refused request still shows up as asked.
    QStringList calls;
    bool refuse = false;  // the store is unreachable: reads fail, writes and deletes are refused

    // A missing key and an unreachable store both come back as nullopt, while an entry holding ""
    // comes back as an engaged optional. keychainAnswers depends on that difference to tell null
    // from empty.
    void read(const QString &key, ReadDone done) override
    {
        calls << QStringLiteral("read ") + key;
        const std::optional<QString> value =
            refuse || !entries.contains(key) ? std::nullopt : std::optional<QString>(entries.value(key));
        // The queued call runs done from the event loop, after read() has returned. The value is
        // looked up now and captured by copy, so a change to entries before delivery does not
        // alter this answer.
        QMetaObject::invokeMethod(qApp, [done, value]() { done(value); }, Qt::QueuedConnection);
    }
    void write(const QString &key, const QString &value, Done done) override
    {
        calls << QStringLiteral("write ") + key + QLatin1Char('=') + value;
        if (!refuse)
            entries.insert(key, value);
        // The outcome is fixed at the time of the call by the init capture; flipping refuse
        // afterwards affects later requests alone.
        QMetaObject::invokeMethod(qApp, [done, ok = !refuse]() { done(ok); }, Qt::QueuedConnection);
    }
    // Answers true for a key that was never there as well: the result tells whether the store took
    // the request, not whether an entry existed.
    void remove(const QString &key, Done done) override
    {
        calls << QStringLiteral("delete ") + key;
        if (!refuse)
            entries.remove(key);
        QMetaObject::invokeMethod(qApp, [done, ok = !refuse]() { done(ok); }, Qt::QueuedConnection);
    }
};

// Picks the file it is told to, or nothing.
class TestImagePicker : public host::ImagePicker
{
public:
    // Starts as a null string, which stands for a cancelled dialog.
    QString next;
    // Unlike the store and the player, this answers inside the call, so the handler's continuation
    // runs before pick() returns.
    void pick(Done done) override { done(next); }
};

// Records the address before answering, so a start that fails is listed in opened too.
class FakeBrowser : public host::BrowserLauncher
{
public:
    QStringList opened;
    bool fails = false;
    bool open(const QString &url) override
    {
        opened << url;
        return !fails;
    }
};

// A player that answers as it is told, later, and keeps what it was asked.
class FakeAudioPlayer : public host::AudioPlayer
{
public:
    QStringList calls;
    // What load() answers; a test resets it to nullopt to play a source that cannot be opened.
    std::optional<State> loaded = State{0, 61'000, false};
    // What state() answers, kept different from loaded so that a mix-up of the two shows. The
    // duration of 3'000'000'000 is above the 32-bit limit of 2'147'483'647, so a narrowing on the
    // way to the app would change it.
    State now{1'200, 3'000'000'000, true};

    void load(const QString &url, Loaded done) override
    {
        calls << QStringLiteral("load ") + url;
        later([done, answer = loaded]() { done(answer); });
    }
    void play(Done done) override { record(QStringLiteral("play"), std::move(done)); }
    void pause(Done done) override { record(QStringLiteral("pause"), std::move(done)); }
    void seek(qint64 positionMs, Done done) override
    {
        record(QStringLiteral("seek ") + QString::number(positionMs), std::move(done));
    }
    void state(StateRead done) override
    {
        calls << QStringLiteral("state");
        later([done, answer = now]() { done(answer); });
    }
    void dispose(Done done) override { record(QStringLiteral("dispose"), std::move(done)); }

private:
    // Shared by the calls whose answer carries no value; load() and state() post their own because
    // they have a State to hand over.
    void record(const QString &call, Done done)
    {
        calls << call;
        later(std::move(done));
    }
    // Posts f to the application object, so the answer arrives only once the test spins the event
    // loop. f is taken by value and moved on, because it must outlive the call that posted it.
    template<typename F> static void later(F f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); }
};

// Lies under the base that Rig builds from the same host and port, so the host approves it. The
// closing slash lets tests append a suffix, as in kAuthBase + "a", to tell two sign-ins apart.
const QString kAuthBase = QStringLiteral("http://127.0.0.1:54321/auth/v1/");

// One host end with fake services and the app's end to call it from.
struct Rig
{
    engine::Messenger messenger;
    // Handed to the services as a plain pointer, so it has to stay in place for as long as
    // handlers may use it.
    host::PendingAuthCallbacks links;
    // The fakes are shared pointers: the services get a copy, and the test keeps its own to steer
    // and inspect the same object after registration.
    std::shared_ptr<FakeCredentialStore> store = std::make_shared<FakeCredentialStore>();
    std::shared_ptr<TestImagePicker> picker = std::make_shared<TestImagePicker>();
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    std::shared_ptr<FakeAudioPlayer> audio = std::make_shared<FakeAudioPlayer>();
    // Links that reached the app's end through auth_callback, in order of arrival.
    QStringList pushed;

    // Registers the host's handlers on one end of the messenger and plays the app on the other.
    Rig()
    {
        host::NativeServices services;
        services.credentials = store;
        services.localAppData = host::createLocalAppDataFolder();
        services.imagePicker = picker;
        services.browser = browser;
        services.audioPlayer = audio;
        services.pendingLinks = &links;
        services.authBaseUrl = host::authBaseUrl(QStringLiteral("http://127.0.0.1:54321"));
        host::registerNativeChannels(messenger.host(), services);
        // The channel object is a temporary, yet the handler goes on receiving pushes after it is
        // gone. It captures this, so a Rig must not be moved or copied while its messenger is in
        // use.
        channel("auth_callback").setHandler([this](const engine::MethodCall &call, engine::MethodResponder r) {
            pushed << call.arguments.toString();
            r.success();
        });
    }
    // A destructor's body runs before the members are destroyed, so links lets go of its callback
    // channel while messenger is still alive.
    ~Rig() { links.setCallbackChannel(std::nullopt); }

    [[nodiscard]] engine::MethodChannel channel(const char *name)
    {
        return engine::MethodChannel(messenger.app(), QStringLiteral("velmora.ai/") + QLatin1String(name));
    }
    // Waits for the answer before returning. A sign-in that needs a link first must therefore use
    // channel().invoke() directly and await the task after the link is delivered; here it would
    // block the step that answers it.
    MethodResult call(const char *name, const QString &method, const Value &args = {})
    {
        return awaitedValue(channel(name).invoke(method, args));
    }
};

ValueMap map(std::initializer_list<std::pair<QString, Value>> entries)
{
    ValueMap m;
    for (const auto &[k, v] : entries)
        m.insert(k, v);
    return m;
}

// Folds code and message into one string so a table row can hold both: "bad_args" and "key
// required" become "bad_args key required". The bracketed texts keep a success or an absent
// message from matching an expected error.
QString errorOf(const MethodResult &result)
{
    if (!result.isError())
        return QStringLiteral("<not an error>");
    return result.errorCode() + QLatin1Char(' ') + result.errorMessage().value_or(QStringLiteral("<no message>"));
}

// Writes in pieces of 1 MiB. For 10485761 bytes that is ten full pieces and then one of a single
// byte, after which left falls below zero and the loop ends; size 0 leaves an empty file. A failed
// QVERIFY here records the failure but returns from this helper alone, so the calling test goes
// on.
void writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray chunk(1024 * 1024, 'x');
    for (qint64 left = size; left > 0; left -= chunk.size())
        QVERIFY(file.write(chunk.constData(), qMin<qint64>(left, chunk.size())) > 0);
}

} // namespace

// QTest runs a slot once for each row of its _data partner, or once if it has none. Each test
// function makes a Rig of its own, so no stored entry, queued link or recorded call carries over
// to the next row.
class TestNativeChannels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keychainArguments_data();
    void keychainArguments();
    void keychainAnswers();
    void appStorageFolder();
    void profileImage_data();
    void profileImage();
    void profileImageCancelled();
    void authSessionRefusals_data();
    void authSessionRefusals();
    void signInTakesTheNextLink();
    void secondSignInReplacesTheFirst();
    void browserThatCannotStart();
    void drainAndPush();
    void audioLoad_data();
    void audioLoad();
    void audioSeekPositions_data();
    void audioSeekPositions();
    void audioStateAndControls();
    void otherMethodsNotImplemented_data();
    void otherMethodsNotImplemented();
};

void TestNativeChannels::keychainArguments_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<Value>("args");
    QTest::addColumn<QString>("error");  // empty: answered by the store
    // Empty when the store must not be asked at all.
    QTest::addColumn<QString>("storeCall");
    QTest::newRow("read") << u"read"_qs << Value(map({{u"key"_qs, u"k"_qs}})) << QString() << u"read k"_qs;
    // An empty key counts as given and is passed on; the recorded call is then "read " with its
    // trailing space, which is not the empty string that means no call.
    QTest::newRow("read, empty key is present") << u"read"_qs << Value(map({{u"key"_qs, u""_qs}})) << QString()
                                                << u"read "_qs;
    QTest::newRow("read, key as a number") << u"read"_qs << Value(map({{u"key"_qs, 5}}))
                                           << u"bad_args key required"_qs << QString();
    QTest::newRow("read, no map") << u"read"_qs << Value(u"k"_qs) << u"bad_args key required"_qs << QString();
    QTest::newRow("read, null") << u"read"_qs << Value() << u"bad_args key required"_qs << QString();
    QTest::newRow("write") << u"write"_qs << Value(map({{u"key"_qs, u"k"_qs}, {u"value"_qs, u"v"_qs}})) << QString()
                           << u"write k=v"_qs;
    QTest::newRow("write, empty value is present")
        << u"write"_qs << Value(map({{u"key"_qs, u"k"_qs}, {u"value"_qs, u""_qs}})) << QString() << u"write k="_qs;
    QTest::newRow("write, no value") << u"write"_qs << Value(map({{u"key"_qs, u"k"_qs}}))
                                     << u"bad_args key+value required"_qs << QString();
    // Bytes are not taken as text, even where they would spell a valid value.
    QTest::newRow("write, value as bytes") << u"write"_qs
                                           << Value(map({{u"key"_qs, u"k"_qs}, {u"value"_qs, QByteArray("v")}}))
                                           << u"bad_args key+value required"_qs << QString();
    QTest::newRow("write, no key") << u"write"_qs << Value(map({{u"value"_qs, u"v"_qs}}))
                                   << u"bad_args key+value required"_qs << QString();
    QTest::newRow("delete") << u"delete"_qs << Value(map({{u"key"_qs, u"k"_qs}})) << QString() << u"delete k"_qs;
    QTest::newRow("delete, key as a bool") << u"delete"_qs << Value(map({{u"key"_qs, true}}))
                                           << u"bad_args key required"_qs << QString();
}

void TestNativeChannels::keychainArguments()
{
    QFETCH(QString, method);
    QFETCH(Value, args);
    QFETCH(QString, error);
    QFETCH(QString, storeCall);
    Rig rig;
    const MethodResult result = rig.call("keychain", method, args);
    if (error.isEmpty()) {
        QVERIFY(result.isSuccess());
    } else {
        QCOMPARE(errorOf(result), error);
        QVERIFY(result.errorDetails().isNull());
    }
    // Comparing the whole list catches a missing call, a repeated one, and a store that was asked
    // although the arguments were refused.
    QCOMPARE(rig.store->calls, storeCall.isEmpty() ? QStringList() : QStringList{storeCall});
}

// Walks one key through absent, deleted, written empty and refused. The order matters: the first
// read needs a store without the entry, and the refusals at the end need one that has it.
void TestNativeChannels::keychainAnswers()
{
    Rig rig;
    const Value key = map({{u"key"_qs, u"session"_qs}});
    QCOMPARE(rig.call("keychain", u"read"_qs, key).value(), Value());  // never written
    QCOMPARE(rig.call("keychain", u"delete"_qs, key).value(), Value(true));
    QCOMPARE(rig.call("keychain", u"write"_qs, map({{u"key"_qs, u"session"_qs}, {u"value"_qs, u""_qs}})).value(),
             Value(true));
    QCOMPARE(rig.call("keychain", u"read"_qs, key).value(), Value(u""_qs));  // empty, not null
    // From here the entry still exists but cannot be reached. Write and delete answer false rather
    // than an error, and read answers null, the same as for a key that was never written.
    rig.store->refuse = true;
    QCOMPARE(rig.call("keychain", u"write"_qs, map({{u"key"_qs, u"session"_qs}, {u"value"_qs, u"x"_qs}})).value(),
             Value(false));
    QCOMPARE(rig.call("keychain", u"read"_qs, key).value(), Value());
    QCOMPARE(rig.call("keychain", u"delete"_qs, key).value(), Value(false));
}

// Runs against the real folder service, steered through environment variables. One Rig sees all
// the changes, so the folder has to be worked out at each call and not once at registration.
void TestNativeChannels::appStorageFolder()
{
#ifdef Q_OS_WIN
    QSKIP("the XDG folder rules; Windows asks the shell for its known folder (TestCredentialManager's tree)");
#endif
    QTemporaryDir home;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    // A failed QVERIFY or QCOMPARE returns from the function at once; the guard puts the variables
    // back on that way out too, so later tests do not inherit them.
    const auto restore = qScopeGuard([&]() {
        qputenv("XDG_DATA_HOME", savedData);
        qputenv("HOME", savedHome);
    });
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    Rig rig;

    const QString expected = home.filePath(QStringLiteral("data/Velmora AI"));
    QCOMPARE(rig.call("app_storage", u"applicationSupportDirectory"_qs).value(), Value(expected));
    QVERIFY(QFileInfo(expected).isDir());
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther;
    // The mask limits the comparison to the owner's bits and the read and execute bits of group
    // and others. Further flags that Qt may report, such as ReadUser, would otherwise upset an
    // exact match.
    QCOMPARE(QFileInfo(expected).permissions() & (ownerOnly | others), ownerOnly);  // the user's alone
    // A marker file: if the next call made the folder anew, it would be gone.
    QVERIFY(QFile(expected + QStringLiteral("/keep")).open(QIODevice::WriteOnly));
    // An earlier run's folder that others could read is closed to them.
    QVERIFY(QFile::setPermissions(expected, ownerOnly | others));
    QCOMPARE(rig.call("app_storage", u"applicationSupportDirectory"_qs).value(), Value(expected));
    QVERIFY(QFile::exists(expected + QStringLiteral("/keep")));  // reused, not made anew
    QCOMPARE(QFileInfo(expected).permissions() & (ownerOnly | others), ownerOnly);

    // A relative XDG_DATA_HOME is ignored; the default is under HOME.
    qputenv("XDG_DATA_HOME", "relative/data");
    // Points the fallback into the temporary folder, so the default location is not created in the
    // user's real home.
    qputenv("HOME", home.path().toUtf8());
    QCOMPARE(rig.call("app_storage", u"applicationSupportDirectory"_qs).value(),
             Value(home.filePath(QStringLiteral(".local/share/Velmora AI"))));

    // Nowhere to put it: an error, never null.
    qunsetenv("XDG_DATA_HOME");
    // Both variables have to go: with HOME still set, the default under it would be answered
    // instead of the error.
    qunsetenv("HOME");
    QCOMPARE(errorOf(rig.call("app_storage", u"applicationSupportDirectory"_qs)),
             u"app_storage_unavailable Failed to resolve LocalAppData path"_qs);
}

void TestNativeChannels::profileImage_data()
{
    QTest::addColumn<QString>("fileName");
    // In bytes; -1 means the file is not created.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("contentType");  // empty: the read error
    QTest::addColumn<QString>("extension");
    // 10485760 is 10 * 1024 * 1024, the last size that is accepted; the next row adds one byte and
    // is refused.
    QTest::newRow("exactly the limit") << u"a.png"_qs << qint64(10485760) << u"image/png"_qs << u"png"_qs;
    QTest::newRow("one byte over") << u"a.png"_qs << qint64(10485761) << QString() << QString();
    QTest::newRow("empty file") << u"a.jpg"_qs << qint64(0) << u"image/jpeg"_qs << u"jpg"_qs;
    QTest::newRow("capital PNG") << u"Photo.PNG"_qs << qint64(10) << u"image/png"_qs << u"png"_qs;
    QTest::newRow("jpeg") << u"photo.jpeg"_qs << qint64(10) << u"image/jpeg"_qs << u"jpg"_qs;
    // A name that does not end in .png is answered as JPEG; the type follows the name, since
    // writeFile fills the files with plain "x" bytes.
    QTest::newRow("gif is answered as jpeg") << u"photo.gif"_qs << qint64(10) << u"image/jpeg"_qs << u"jpg"_qs;
    // Taken from the last dot of the whole path, the ending would be "png/photo", which is not
    // "png"; taken from the file name alone there is none. JPEG is expected either way.
    QTest::newRow("no dot in the name; the folder's dot decides")
        << u"folder.png/photo"_qs << qint64(10) << u"image/jpeg"_qs << u"jpg"_qs;
    QTest::newRow("missing file") << u"gone.png"_qs << qint64(-1) << QString() << QString();
}

void TestNativeChannels::profileImage()
{
    QFETCH(QString, fileName);
    QFETCH(qint64, size);
    QFETCH(QString, contentType);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // Needed for the row whose file sits in a subfolder; QFile does not create missing parent
    // folders.
    QDir().mkpath(QFileInfo(path).path());
    if (size >= 0)
        writeFile(path, size);
    Rig rig;
    rig.picker->next = path;

    const MethodResult result = rig.call("profile_image", u"pickProfileImage"_qs);
    // A file that is too large and one that is missing end in the same error, so the empty column
    // stands for both.
    if (contentType.isEmpty()) {
        QCOMPARE(errorOf(result), u"profile_image_read_failed 이미지 파일을 읽지 못했습니다. (최대 10MB)"_qs);
        return;
    }
    QVERIFY(result.isSuccess());
    const ValueMap answer = result.value().toMap();
    // The full key list is compared, so an extra entry in the answer fails as well.
    QCOMPARE(answer.keys(), (QStringList{u"bytes"_qs, u"contentType"_qs, u"extension"_qs}));
    QVERIFY(answer.value(u"bytes"_qs).isBytes());
    QCOMPARE(answer.value(u"bytes"_qs).toBytes().size(), size);
    QCOMPARE(answer.value(u"contentType"_qs), Value(contentType));
    QCOMPARE(answer.value(u"extension"_qs), Value(extension));
}

// The picker's path is left null, and the app must see a success holding null, not an error.
void TestNativeChannels::profileImageCancelled()
{
    Rig rig;
    const MethodResult result = rig.call("profile_image", u"pickProfileImage"_qs);
    QVERIFY(result.isSuccess());
    QVERIFY(result.value().isNull());
}

void TestNativeChannels::authSessionRefusals_data()
{
    QTest::addColumn<Value>("args");
    QTest::addColumn<QString>("error");
    // The text is an approved address, but it comes bare: without a map around it the arguments
    // count as missing.
    QTest::newRow("not a map") << Value(kAuthBase) << u"invalid_auth_session_args missing arguments"_qs;
    QTest::newRow("null") << Value() << u"invalid_auth_session_args missing arguments"_qs;
    QTest::newRow("no url") << Value(map({{u"callbackScheme"_qs, u"rovedizoz"_qs}}))
                            << u"invalid_auth_session_args url required"_qs;
    QTest::newRow("url as a number") << Value(map({{u"url"_qs, 1}})) << u"invalid_auth_session_args url required"_qs;
    // An empty url passes the check for presence and fails the one for approval, hence
    // invalid_auth_session_url where an absent url gives invalid_auth_session_args.
    QTest::newRow("empty url is present, and unapproved")
        << Value(map({{u"url"_qs, u""_qs}})) << u"invalid_auth_session_url unapproved authentication URL"_qs;
    QTest::newRow("other host") << Value(map({{u"url"_qs, u"https://evil.example/auth/v1/authorize"_qs}}))
                                << u"invalid_auth_session_url unapproved authentication URL"_qs;
}

void TestNativeChannels::authSessionRefusals()
{
    QFETCH(Value, args);
    QFETCH(QString, error);
    Rig rig;
    // A sign-in that already waits is left alone by a refused call.
    auto waiting = rig.channel("auth_session").invoke(u"startAuthSession"_qs, map({{u"url"_qs, kAuthBase}}));
    // Once the browser has been asked, the host has handled the first sign-in, so the refused call
    // really meets one that waits.
    QTRY_COMPARE(rig.browser->opened.size(), 1);

    const MethodResult refused = rig.call("auth_session", u"startAuthSession"_qs, args);
    QCOMPARE(errorOf(refused), error);
    QVERIFY(refused.errorDetails().isNull());
    QCOMPARE(rig.browser->opened.size(), 1);  // nothing opened for the refused call
    // Had the refusal replaced or dropped the waiting sign-in, this link would not come back as
    // its answer.
    rig.links.deliver(u"rovedizoz://login-callback#t"_qs);
    QCOMPARE(awaitedValue(std::move(waiting)).value(), Value(u"rovedizoz://login-callback#t"_qs));
}

void TestNativeChannels::signInTakesTheNextLink()
{
    Rig rig;
    // Scheme and path are in capitals to show that approval ignores their case. The address must
    // still reach the browser unaltered, as the comparison with opened checks.
    const QString url = u"HTTP://127.0.0.1:54321/AUTH/V1/authorize?provider=google"_qs;
    auto signIn = rig.channel("auth_session").invoke(u"startAuthSession"_qs,
                                                      map({{u"url"_qs, url}, {u"callbackScheme"_qs, u"rovedizoz"_qs}}));
    QTRY_COMPARE(rig.browser->opened, QStringList{url});
    // A later call on the same channel answered: the host has handled the sign-in and sent no answer to it.
    QVERIFY(rig.call("auth_session", u"cancel"_qs).isNotImplemented());
    QVERIFY(!signIn.isReady());  // waits for the link, with no time limit of the host's own

    // The path differs from login-callback on purpose: a waiting sign-in takes the next link
    // without looking for that path.
    rig.links.deliver(u"rovedizoz://payment-return#x"_qs);
    QCOMPARE(awaitedValue(std::move(signIn)).value(), Value(u"rovedizoz://payment-return#x"_qs));
    // Gives a push that was wrongly queued the chance to arrive before pushed is checked; without
    // it the check could pass too early.
    QCoreApplication::processEvents();
    QVERIFY(rig.pushed.isEmpty());
    // The link went to the sign-in alone, so it must not be waiting in the queue for a second use.
    QCOMPARE(rig.call("auth_callback", u"takePendingAuthCallbackUrls"_qs).value(), Value(engine::ValueList()));
}

void TestNativeChannels::secondSignInReplacesTheFirst()
{
    Rig rig;
    auto first = rig.channel("auth_session").invoke(u"startAuthSession"_qs, map({{u"url"_qs, kAuthBase + u"a"_qs}}));
    QTRY_COMPARE(rig.browser->opened.size(), 1);
    auto second = rig.channel("auth_session").invoke(u"startAuthSession"_qs, map({{u"url"_qs, kAuthBase + u"b"_qs}}));

    // The replaced call is told so instead of waiting for ever; the new one gets the next link.
    const MethodResult cancelled = awaitedValue(std::move(first));
    // Only the code is fixed here, not the message. The closing space makes sure the code ends
    // there and is not the start of a longer one.
    QVERIFY(errorOf(cancelled).startsWith(u"auth_session_cancelled "_qs));
    QCOMPARE(rig.browser->opened.size(), 2);
    // The first call's cancellation has been awaited above, so the second sign-in is already the
    // one in place when this link comes.
    rig.links.deliver(u"rovedizoz://login-callback#second"_qs);
    QCOMPARE(awaitedValue(std::move(second)).value(), Value(u"rovedizoz://login-callback#second"_qs));
}

void TestNativeChannels::browserThatCannotStart()
{
    Rig rig;
    rig.browser->fails = true;
    const MethodResult failed = rig.call("auth_session", u"startAuthSession"_qs, map({{u"url"_qs, kAuthBase}}));
    QCOMPARE(errorOf(failed), u"auth_session_start_failed 기본 브라우저를 열지 못했습니다."_qs);
    // A waiter left behind by the failed start would swallow the next link for a call that has
    // been answered already. The delivery below shows the link going to the app instead.
    QVERIFY(!rig.links.hasWaiter());
    rig.links.deliver(u"rovedizoz://login-callback"_qs);
    QTRY_COMPARE(rig.pushed, QStringList{u"rovedizoz://login-callback"_qs});
}

// Without a sign-in, a link is both pushed and kept: the push does not take it off the queue. The
// first drain therefore still returns the two links in order of delivery, and the second an empty
// list, not null.
void TestNativeChannels::drainAndPush()
{
    Rig rig;
    rig.links.deliver(u"rovedizoz://login-callback#1"_qs);
    rig.links.deliver(u"rovedizoz://checkout-return"_qs);
    QTRY_COMPARE(rig.pushed.size(), 2);
    const Value both = engine::ValueList{Value(u"rovedizoz://login-callback#1"_qs), Value(u"rovedizoz://checkout-return"_qs)};
    QCOMPARE(rig.call("auth_callback", u"takePendingAuthCallbackUrls"_qs, map({{u"ignored"_qs, 1}})).value(), both);
    QCOMPARE(rig.call("auth_callback", u"takePendingAuthCallbackUrls"_qs).value(), Value(engine::ValueList()));
}

// Near misses of the served names, differing in case, longer or shorter, so that a match by prefix
// or without regard to case would be noticed.
void TestNativeChannels::otherMethodsNotImplemented_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("method");
    QTest::newRow("keychain, case differs") << u"keychain"_qs << u"Read"_qs;
    QTest::newRow("keychain, longer") << u"keychain"_qs << u"readAll"_qs;
    QTest::newRow("app_storage") << u"app_storage"_qs << u"applicationSupportDirectory2"_qs;
    QTest::newRow("profile_image") << u"profile_image"_qs << u"pick"_qs;
    QTest::newRow("auth_callback") << u"auth_callback"_qs << u"authCallback"_qs;
    QTest::newRow("auth_session") << u"auth_session"_qs << u"cancel"_qs;
    QTest::newRow("audio_player, case differs") << u"audio_player"_qs << u"Play"_qs;
    QTest::newRow("audio_player, longer") << u"audio_player"_qs << u"stateAll"_qs;
    QTest::newRow("pdf_export") << u"pdf_export"_qs << u"savePDF"_qs;
}

void TestNativeChannels::otherMethodsNotImplemented()
{
    QFETCH(QString, channel);
    QFETCH(QString, method);
    Rig rig;
    // The arguments would satisfy a keychain read, so a name matched too loosely would reach the
    // store and show in its calls. The temporary byte array lives until the end of the full
    // expression, which includes the wait for the answer.
    QVERIFY(rig.call(channel.toLatin1().constData(), method, map({{u"key"_qs, u"k"_qs}})).isNotImplemented());
    QVERIFY(rig.store->calls.isEmpty());
    QVERIFY(rig.audio->calls.isEmpty());
}

void TestNativeChannels::audioLoad_data()
{
    QTest::addColumn<Value>("args");
    QTest::addColumn<bool>("opens");   // the player can open the source
    QTest::addColumn<QString>("error"); // empty: the state map
    // The player's whole expected log; empty where the arguments are refused.
    QTest::addColumn<QStringList>("calls");
    const QString url = u"https://audio.example/a.mp3"_qs;
    QTest::newRow("an address") << Value(map({{u"url"_qs, url}})) << true << QString() << QStringList{u"load "_qs + url};
    QTest::newRow("a source the player cannot open") << Value(map({{u"url"_qs, url}})) << false
                                                     << u"audio_load_failed 오디오를 불러오지 못했습니다."_qs
                                                     << QStringList{u"load "_qs + url};
    // Argument errors are answered before anything is closed: the player is not asked at all.
    QTest::newRow("no argument map") << Value() << true << u"invalid_audio_url 재생할 녹음 주소를 확인하지 못했습니다."_qs
                                     << QStringList{};
    QTest::newRow("a text, not a map") << Value(url) << true
                                       << u"invalid_audio_url 재생할 녹음 주소를 확인하지 못했습니다."_qs << QStringList{};
    // Absence and a wrong type are told apart: no entry gives "url required", while an entry that
    // is empty, a number or null gives "url empty".
    QTest::newRow("no url entry") << Value(map({{u"path"_qs, url}})) << true << u"invalid_audio_url url required"_qs
                                  << QStringList{};
    QTest::newRow("an empty url") << Value(map({{u"url"_qs, u""_qs}})) << true << u"invalid_audio_url url empty"_qs
                                  << QStringList{};
    QTest::newRow("the url 5") << Value(map({{u"url"_qs, 5}})) << true << u"invalid_audio_url url empty"_qs
                               << QStringList{};
    QTest::newRow("a null url is there, but no text") << Value(map({{u"url"_qs, Value()}})) << true
                                                      << u"invalid_audio_url url empty"_qs << QStringList{};
}

void TestNativeChannels::audioLoad()
{
    QFETCH(Value, args);
    QFETCH(bool, opens);
    QFETCH(QString, error);
    QFETCH(QStringList, calls);
    Rig rig;
    if (!opens)
        rig.audio->loaded.reset();
    const MethodResult result = rig.call("audio_player", u"load"_qs, args);
    // Checked ahead of the error branch, so it also holds for the rows that return early.
    QCOMPARE(rig.audio->calls, calls);
    if (!error.isEmpty()) {
        QCOMPARE(errorOf(result), error);
        QVERIFY(result.errorDetails().isNull());
        return;
    }
    QVERIFY(result.isSuccess());
    // The numbers go as 64-bit integers, the flag as a bool.
    QCOMPARE(result.value(), Value(map({{u"positionMs"_qs, std::int64_t(0)},
                                        {u"durationMs"_qs, std::int64_t(61'000)},
                                        {u"isPlaying"_qs, false}})));
}

void TestNativeChannels::audioSeekPositions_data()
{
    QTest::addColumn<Value>("args");
    QTest::addColumn<QString>("call");
    QTest::newRow("a 32-bit integer") << Value(map({{u"positionMs"_qs, 1500}})) << u"seek 1500"_qs;
    // 2'147'483'647 ms is a little under 25 days, so this position of about 34.7 days fits only in
    // 64 bits.
    QTest::newRow("a 64-bit integer past 24 days") << Value(map({{u"positionMs"_qs, std::int64_t(3'000'000'000)}}))
                                                   << u"seek 3000000000"_qs;
    QTest::newRow("a negative position seeks to 0") << Value(map({{u"positionMs"_qs, -5}})) << u"seek 0"_qs;
    // Not rounded or converted: a double falls back to 0 even when its value is whole.
    QTest::newRow("the double 1500.0 is no integer: 0") << Value(map({{u"positionMs"_qs, 1500.0}})) << u"seek 0"_qs;
    QTest::newRow("a text is no integer: 0") << Value(map({{u"positionMs"_qs, u"1500"_qs}})) << u"seek 0"_qs;
    QTest::newRow("no map seeks to 0") << Value(1500) << u"seek 0"_qs;
}

// Unlike load, seek has no argument error: what cannot be read as a position becomes 0, the player
// is still asked once, and the app gets a null success.
void TestNativeChannels::audioSeekPositions()
{
    QFETCH(Value, args);
    QFETCH(QString, call);
    Rig rig;
    const MethodResult result = rig.call("audio_player", u"seek"_qs, args);
    QVERIFY(result.isSuccess());
    QVERIFY(result.value().isNull());
    QCOMPARE(rig.audio->calls, QStringList{call});
}

void TestNativeChannels::audioStateAndControls()
{
    Rig rig;
    const MethodResult state = rig.call("audio_player", u"state"_qs, map({{u"ignored"_qs, 1}}));
    QCOMPARE(state.value(), Value(map({{u"positionMs"_qs, std::int64_t(1'200)},
                                       {u"durationMs"_qs, std::int64_t(3'000'000'000)},
                                       {u"isPlaying"_qs, true}})));
    // dispose comes twice because a repeat must be passed on to the player and answered just like
    // the first.
    for (const QString &method : {u"play"_qs, u"pause"_qs, u"dispose"_qs, u"dispose"_qs}) {
        const MethodResult result = rig.call("audio_player", method);
        QVERIFY(result.isSuccess());
        QVERIFY(result.value().isNull());
    }
    QCOMPARE(rig.audio->calls, (QStringList{u"state"_qs, u"play"_qs, u"pause"_qs, u"dispose"_qs, u"dispose"_qs}));
}

// Creates a QCoreApplication without a GUI. The fakes need it, since they post their answers to
// qApp.
QTEST_GUILESS_MAIN(TestNativeChannels)
#include "TestNativeChannels.moc"
