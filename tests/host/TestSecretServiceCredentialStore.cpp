#include "NativeChannels.h"
#include "NativeServices.h"
#include "core/PendingAuthCallbacks.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "platform/linux/SecretServiceCredentialStore.h"
#include "RunTask.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using engine::Value;
using engine::ValueMap;

namespace {

// scripts/test runs the suite inside a D-Bus session with an unlocked keyring; there the store must work.
bool inTestSession()
{
    return qEnvironmentVariableIsSet("VELMORA_IN_TEST_SESSION");
}

// Keys of this run only, so parallel runs and a developer's own entries are never touched.
QString testKey(const char *name)
{
    return QStringLiteral("velmora-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name));
}

std::optional<bool> writeAndWait(host::CredentialStore &store, const QString &key, const QString &value)
{
    std::optional<bool> result;
    store.write(key, value, [&result](bool ok) { result = ok; });
    (void)QTest::qWaitFor([&result]() { return result.has_value(); }, 20000);  // nullopt when it never answered
    return result;
}

} // namespace

class TestSecretServiceCredentialStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roundTripThroughTheChannel();
    void unreachableStoreRefusesWithoutPlainTextFallback();

private:
    std::unique_ptr<host::SecretServiceCredentialStore> m_store = std::make_unique<host::SecretServiceCredentialStore>();
};

void TestSecretServiceCredentialStore::initTestCase()
{
    if (qEnvironmentVariableIsSet("VELMORA_TEST_UNREACHABLE_STORE"))
        return;  // the child run of the unreachable-store case
    const std::optional<bool> probe = writeAndWait(*m_store, testKey("probe"), QStringLiteral("probe"));
    if (probe == true) {
        bool removed = false;
        m_store->remove(testKey("probe"), [&removed](bool) { removed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(removed, 20000);
        return;
    }
    if (inTestSession())
        QFAIL("no Secret Service answered inside the test session (gnome-keyring not running or locked)");
    QSKIP("no Secret Service is reachable (no D-Bus session with an unlocked keyring); scripts/test provides one");
}

void TestSecretServiceCredentialStore::roundTripThroughTheChannel()
{
    if (qEnvironmentVariableIsSet("VELMORA_TEST_UNREACHABLE_STORE"))
        QSKIP("child run");
    engine::Messenger messenger;
    host::PendingAuthCallbacks links;
    host::NativeServices services = host::NativeServices::createDefault(nullptr);
    services.pendingLinks = &links;
    host::registerNativeChannels(messenger.host(), services);
    const engine::MethodChannel keychain(messenger.app(), QStringLiteral("velmora.ai/keychain"));
    auto call = [&keychain](const char *method, ValueMap args) {
        return awaitedValue(keychain.invoke(QString::fromLatin1(method), args)).value();
    };
    const QString key = testKey("session");
    const ValueMap byKey{{QStringLiteral("key"), key}};
    // Text the keyring must hand back byte for byte: Korean, an emoji, a zero and a newline.
    const QString session = QStringLiteral("{\"access_token\":\"녹음 🎙\",\"x\":\"a") + QChar(u'\0') +
                            QStringLiteral("b\\n\"}\n");

    QCOMPARE(call("read", byKey), Value());
    QCOMPARE(call("write", {{QStringLiteral("key"), key}, {QStringLiteral("value"), session}}), Value(true));
    QCOMPARE(call("read", byKey), Value(session));
    QCOMPARE(call("write", {{QStringLiteral("key"), key}, {QStringLiteral("value"), QString()}}), Value(true));
    QCOMPARE(call("read", byKey), Value(QString()));  // empty, not missing
    QCOMPARE(call("delete", byKey), Value(true));
    QCOMPARE(call("read", byKey), Value());
    QCOMPARE(call("delete", byKey), Value(true));  // none existed
}

void TestSecretServiceCredentialStore::unreachableStoreRefusesWithoutPlainTextFallback()
{
    if (!qEnvironmentVariableIsSet("VELMORA_TEST_UNREACHABLE_STORE")) {
        // The store's back end is chosen once per process, so the case runs in a child without a D-Bus session.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_TEST_UNREACHABLE_STORE"), QStringLiteral("1"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath(u"none"_qs));
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            env.insert(QString::fromLatin1(name), home.path());
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"unreachableStoreRefusesWithoutPlainTextFallback"_qs});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
        // Nothing may have been written anywhere in the child's home: no settings file holding the secret.
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList written;
        while (files.hasNext())
            written << files.next();
        QCOMPARE(written, QStringList());
        return;
    }
    host::SecretServiceCredentialStore store;
    QCOMPARE(writeAndWait(store, testKey("unreachable"), QStringLiteral("secret")), std::optional<bool>(false));
    std::optional<std::optional<QString>> read;
    store.read(testKey("unreachable"), [&read](std::optional<QString> value) { read = value; });
    QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 20000);
    QCOMPARE(*read, std::optional<QString>());
}

QTEST_GUILESS_MAIN(TestSecretServiceCredentialStore)
#include "TestSecretServiceCredentialStore.moc"
