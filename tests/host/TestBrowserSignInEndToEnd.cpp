// The browser sign-in from end to end in one test process: the app's real DesktopAuthService over the host's real
// channels and single-instance listener, a test browser that follows the devbackend's /authorize address, and a
// second real VELMORA_AI process started with the link the browser was sent to, as the desktop's URL handler does.
#include "NativeChannels.h"
#include "NativeServices.h"
#include "RunTask.h"
#include "SeamScope.h"
#include "core/AuthBaseUrl.h"
#include "core/channels/HostMessenger.h"
#include "services/auth/SessionStore.h"
#include "core/PendingAuthCallbacks.h"
#include "core/Settings.h"
#include "engine/BinaryMessenger.h"
#include "platform/BrowserLauncher.h"
#include "platform/CredentialStore.h"
#include "platform/ImagePicker.h"
#include "platform/linux/LocalSocketSingleInstance.h"
#include "platform/linux/XdgLocalAppDataFolder.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"
#include "DevBackendLauncher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The credential store kept in memory, answering later as the real one does.
class MemoryCredentialStore : public host::CredentialStore
{
public:
    QMap<QString, QString> entries;
    void read(const QString &key, ReadDone done) override
    {
        const std::optional<QString> value = entries.contains(key) ? std::optional(entries.value(key)) : std::nullopt;
        QMetaObject::invokeMethod(qApp, [done, value]() { done(value); }, Qt::QueuedConnection);
    }
    void write(const QString &key, const QString &value, Done done) override
    {
        entries.insert(key, value);
        QMetaObject::invokeMethod(qApp, [done]() { done(true); }, Qt::QueuedConnection);
    }
    void remove(const QString &key, Done done) override
    {
        entries.remove(key);
        QMetaObject::invokeMethod(qApp, [done]() { done(true); }, Qt::QueuedConnection);
    }
};

class NoPicker : public host::ImagePicker
{
public:
    void pick(Done done) override { done(QString()); }
};

// Starts the real program as a later start of the same user session: the running single-instance listener of this
// process is found through the shared runtime folder; everything else of the session is its own.
class LaterStarts : public QObject
{
public:
    LaterStarts(QString runtimeFolder, QString sessionFolder)
        : m_runtime(std::move(runtimeFolder)), m_session(std::move(sessionFolder))
    {
    }

    QProcess *start(const QStringList &arguments)
    {
        auto *process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString bin = qEnvironmentVariable("VELMORA_BIN_DIR");
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), bin);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const QString dir = m_session + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(dir);
            env.insert(QString::fromLatin1(name), dir);
        }
        process->setProcessEnvironment(env);
        process->start(bin + QStringLiteral("/VELMORA_AI"), arguments);
        return process;
    }

private:
    QString m_runtime;
    QString m_session;
};

// The user's browser: it loads the sign-in address, the backend (having signed the user in) redirects it to the
// app's deep link, and the desktop starts the program with that link.
class RedirectingBrowser : public host::BrowserLauncher
{
public:
    explicit RedirectingBrowser(LaterStarts *starts) : m_starts(starts) {}

    QStringList opened;
    QStringList redirectedTo;
    QPointer<QProcess> laterStart;

    bool open(const QString &url) override
    {
        opened << url;
        QNetworkRequest request{QUrl(url)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply]() {
            reply->deleteLater();
            const QString location = QString::fromUtf8(reply->rawHeader("Location"));
            redirectedTo << location;
            if (!location.isEmpty())
                laterStart = m_starts->start({location});
        });
        return true;
    }

private:
    LaterStarts *m_starts;
    QNetworkAccessManager m_network;
};

} // namespace

class TestBrowserSignInEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void googleSignInThroughSecondStart();
    void laterStartPaymentReturnReachesApp();

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_session;
    SeamScope m_dataHome;  // this instance's data folder, put back after each test
    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<LaterStarts> m_starts;
    std::unique_ptr<engine::Messenger> m_messenger;
    std::unique_ptr<host::LocalSocketSingleInstance> m_instance;
    host::PendingAuthCallbacks m_links;
    std::shared_ptr<MemoryCredentialStore> m_store;
    std::shared_ptr<RedirectingBrowser> m_browser;
};

void TestBrowserSignInEndToEnd::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestBrowserSignInEndToEnd::init()
{
    QVERIFY(QFile::setPermissions(m_runtime.path(), kOwnerOnly));
    QVERIFY(m_emulator->reset());

    // The running instance, as the host's start-up makes it: every later start's link goes to the link store.
    // Claimed before any seam is set: a failing check in init() skips cleanup().
    m_instance = std::make_unique<host::LocalSocketSingleInstance>(m_runtime.path());
    QVERIFY(m_instance->claim(QString(), [this](const QString &link) {
        if (!link.isEmpty())
            m_links.deliver(link);
    }));
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());

    m_starts = std::make_unique<LaterStarts>(m_runtime.path(), m_session.path());
    m_store = std::make_shared<MemoryCredentialStore>();
    m_browser = std::make_shared<RedirectingBrowser>(m_starts.get());
    m_dataHome = SeamScope::environment("XDG_DATA_HOME", m_session.filePath(QStringLiteral("first-data")).toUtf8());
    host::NativeServices services;
    services.credentials = m_store;
    services.localAppData = std::make_shared<host::XdgLocalAppDataFolder>();
    services.imagePicker = std::make_shared<NoPicker>();
    services.browser = m_browser;
    services.pendingLinks = &m_links;
    services.authBaseUrl = host::authBaseUrl(m_emulator->baseUrl());
    m_messenger = std::make_unique<engine::Messenger>();
    host::registerNativeChannels(m_messenger->host(), services);
    HostMessenger::setForTesting(m_messenger->app());
}

void TestBrowserSignInEndToEnd::cleanup()
{
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    DesktopAuthService::abandonBrowserSignIn();
    HostMessenger::setForTesting(nullptr);
    m_links.setCallbackChannel(std::nullopt);
    m_links.clearWaiter();
    (void)m_links.takeAll();
    m_messenger.reset();
    m_starts.reset();  // a later start still running (only after a failure) goes with it
    m_instance.reset();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    m_dataHome.restore();
}

void TestBrowserSignInEndToEnd::googleSignInThroughSecondStart()
{
    const auto out = runTask(DesktopAuthService::signInWithGoogle(), std::chrono::seconds(30));
    QVERIFY2(out.done, "the sign-in did not finish");
    QVERIFY(!out.error);
    QCOMPARE(out.value->email, QStringLiteral("google.demo@velmora.example"));

    // The browser was sent to the backend's Google sign-in and came back with the app's deep link.
    QCOMPARE(m_browser->opened.size(), 1);
    QVERIFY(m_browser->opened.constFirst().startsWith(m_emulator->baseUrl() + QStringLiteral("/auth/v1/authorize?provider=google")));
    QCOMPARE(m_browser->redirectedTo.size(), 1);
    QVERIFY(m_browser->redirectedTo.constFirst().startsWith(QLatin1String("rovedizoz://login-callback#access_token=")));

    // The later start handed its link over and ended with 0, printing nothing of it.
    QVERIFY(m_browser->laterStart);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->laterStart->state(), QProcess::NotRunning, 10'000);
    QCOMPARE(m_browser->laterStart->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_browser->laterStart->exitCode(), 0);
    const QByteArray printed = m_browser->laterStart->readAllStandardOutput() + m_browser->laterStart->readAllStandardError();
    QVERIFY2(!printed.contains("access_token") && !printed.contains("login-callback"), printed.constData());

    // The link went to the waiting sign-in only: nothing queued, and the session is the one saved.
    QCOMPARE(m_links.takeAll(), QStringList());
    QCOMPARE(m_client->currentUser().value_or(BackendUser()).email, QStringLiteral("google.demo@velmora.example"));
    QTRY_VERIFY(m_store->entries.contains(QStringLiteral("supabase_session_json")));
    const auto saved = Session::fromJsonText(m_store->entries.value(QStringLiteral("supabase_session_json")));
    QVERIFY(saved);
    QCOMPARE(saved->user.email, QStringLiteral("google.demo@velmora.example"));
    QCOMPARE(saved->refreshToken, m_client->currentSession()->refreshToken);
}

void TestBrowserSignInEndToEnd::laterStartPaymentReturnReachesApp()
{
    // No sign-in waits: the link a later start brings is pushed to the app's deep-link handler.
    int payments = 0;
    QStringList errors;
    QObject listener;
    connect(DesktopAuthService::paymentReturnStream(), &PaymentReturnEvents::paymentReturned, &listener,
            [&payments]() { ++payments; });
    const auto attached = runTask(DesktopAuthService::attachOAuthCallbackHandler(
        [&errors](const QString &message) { errors << message; }, [](const BackendUser &) {}));
    QVERIFY(attached.done && !attached.error);

    QProcess *later = m_starts->start({QStringLiteral("rovedizoz://checkout-return?session_id=cs_test")});
    QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, 10'000);
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    QTRY_COMPARE(payments, 1);
    QCOMPARE(errors, QStringList());
}

QTEST_MAIN(TestBrowserSignInEndToEnd)
#include "TestBrowserSignInEndToEnd.moc"
