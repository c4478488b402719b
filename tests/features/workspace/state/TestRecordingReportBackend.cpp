/*
 * Drives a report save from a recording detail state to a finished PDF, with a locally launched
 * backend supplying the recording and its AI result. The backend is started once for the whole
 * class. Before each test it is reset, settings and folders are redirected, and a demo sign-in
 * supplies the first active recording. The test reads the AI result directly, saves through the
 * state, then looks for that same content in the text of the PDF. A message recorder stands in for
 * the dialogs and reveals when the save has ended and where the file is.
 */
#include "AppSeams.h"
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "FakeRecordingDetailServices.h"
#include "PdfText.h"
#include "PositiveWait.h"
#include "PrivateDesktop.h"
#include "RunTask.h"
#include "SeamScope.h"
#include "core/Settings.h"
#include "features/workspace/presentation/state/RecordingDetailDialogs.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/RecordingReport.h"
#include "features/workspace/report/DesktopReportService.h"
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"
#include "services/DesktopAuthService.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The AI result from the backend and the report rendered by its REST API; the audio answered by the fake.
class BackendReportServices : public FakeRecordingDetailServices
{
public:
    BackendReportServices()
    {
        autoAnswer = true;
        realReport = true;
    }
    // Needs the sign-in done by init(), because the request goes through the real cloud service
    // instead of the fake's stored answers.
    QCoro::Task<std::optional<DesktopCloudAiResult>> fetchAiResult(QString recordingId) override
    {
        return m_cloud.fetchAiResult(std::move(recordingId));
    }

private:
    DesktopCloudRecordingService m_cloud;
};

// Keeps each message instead of showing it, so the test can wait on titles and take the saved path
// from texts.
class Messages : public RecordingDetailDialogs
{
public:
    QStringList titles;
    QStringList texts;
    QCoro::Task<> tell(QString title, QString text) override
    {
        // Both appends run without a suspension between them, so a waiter that sees a title also
        // finds its text.
        titles << title;
        texts << text;
        co_return;
    }
};

} // namespace

// The demo account's weekly meeting reported from its pane against the devbackend: the AI result the backend has,
// rendered by the REST API, saved as a PDF on a Desktop of the test's own.
class TestRecordingReportBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void aPdfOnTheDesktop();

private:
    // Declared before m_emulator, so the certificate directory is destroyed after the backend that
    // was started with it.
    QTemporaryDir m_tls;
    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<QTemporaryDir> m_home;
    std::optional<SeamScope> m_folderScope;
    SeamScope m_settings;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<BackendClient> m_client;
    std::optional<DesktopCloudRecording> m_meeting;
};

void TestRecordingReportBackend::initTestCase()
{
    QVERIFY(m_tls.isValid());
    QVERIFY2(DevBackendLauncher::makeDevTls(m_tls.path()), "scripts/dev-tls failed");
    // Port 0 leaves the choice of port to the launched side, so the address is always read back
    // from restApiTlsBaseUrl().
    m_emulator = std::make_unique<DevBackendLauncher>(
        QStringList{u"--rest-api-tls"_s, m_tls.path(), u"--rest-api-port"_s, u"0"_s});
    QVERIFY2(m_emulator->started() && !m_emulator->restApiTlsBaseUrl().isEmpty(), qPrintable(m_emulator->startError()));
}

void TestRecordingReportBackend::cleanupTestCase()
{
    m_emulator.reset();
}

void TestRecordingReportBackend::init()
{
    // One backend process serves the whole class, so its data is put back before each test.
    QVERIFY(m_emulator->reset());
    Settings settings = Settings::load({}, {});
    settings.backendUrl = m_emulator->baseUrl();
    settings.restApiBaseUrl = m_emulator->restApiTlsBaseUrl();
    settings.devExtraCaFile = m_tls.filePath(u"ca.pem"_s);
    // Has to precede the client below, which takes its key from Settings::current(). The scope is
    // kept so that cleanup() can restore it.
    m_settings = app_seams::settings(settings);
    DesktopSuggestionAuth::resetForTesting();
    DesktopReportService::resetForTesting();

    m_home = std::make_unique<QTemporaryDir>();
    DesktopReportService::setEnvironmentForTesting(private_desktop::environment(*m_home));
    // The function reads m_home, so the directory must exist before the scope is emplaced.
    m_folderScope.emplace([this]() { qputenv("APPDATA", m_home->filePath(u"appdata"_s).toUtf8()); },
                          []() { qunsetenv("APPDATA"); });

    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    // Only a raw pointer is handed over and m_client stays the owner, which is why cleanup()
    // passes nullptr before destroying the client.
    DesktopAuthService::setClientForTesting(m_client.get());
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(u"demo@velmora.example"_s, u"velmora1234"_s));
    QVERIFY2(signedIn.value && signedIn.value->user, signedIn.describe().constData());
    const auto recordings = runTask(DesktopCloudRecordingService().fetchActiveRecordings());
    QVERIFY2(recordings.value && !recordings.value->isEmpty(), recordings.describe().constData());
    m_meeting = recordings.value->constFirst();
    QVERIFY(m_meeting->hasAiResult());
}

void TestRecordingReportBackend::cleanup()
{
    positive_wait::drainPostedEvents();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // Awaited while APPDATA still points into m_home; the directory is removed last.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);
    m_host.reset();
    DesktopReportService::setEnvironmentForTesting({});
    m_folderScope.reset();
    m_settings.restore();
    m_home.reset();
}

void TestRecordingReportBackend::aPdfOnTheDesktop()
{
    const auto expected = runTask(DesktopCloudRecordingService().fetchAiResult(m_meeting->id()));
    // The outer value says the task finished, the inner one that the recording has a result. Both
    // are checked before the double dereference below.
    QVERIFY2(expected.value && *expected.value, expected.describe().constData());
    const DesktopCloudAiResult &ai = **expected.value;
    QVERIFY(!ai.summaryBlocks().isEmpty());
    QVERIFY(ai.mindmap());
    QStringList branches;
    for (const json::Json &branch : ai.mindmap()->value("branches", json::Json::array()))
        if (branch.is_object() && branch.contains("name"))
            branches << QString::fromStdString(branch.at("name").get<std::string>());
    // With no named branch the loop at the end would check nothing and still pass.
    QVERIFY(!branches.isEmpty());
    // Takes the first line of the first block without its list marker: "- Plan A\n- Plan B" gives
    // "Plan A".
    const QString summaryLine = ai.summaryBlocks().front().text().split(u'\n').front().remove(u"- "_s).trimmed();

    auto services = std::make_shared<BackendReportServices>();
    DesktopReportChoice pdf;
    pdf.templateId = u"meeting"_s;
    services->report.choice = pdf;
    auto messages = std::make_shared<Messages>();
    RecordingDetailState state(services);
    state.report()->setDialogs(messages);
    state.open(m_meeting);
    QVERIFY(positive_wait::until([&state]() { return state.aiResult() && !state.loadingAi(); }));

    state.report()->save();
    // Waits for any message, not just the success title, so a different one fails in the next
    // comparison instead of using up the minute.
    QVERIFY(positive_wait::until([&messages]() { return !messages->titles.isEmpty(); }, std::chrono::seconds(60)));
    QCOMPARE(messages->titles, QStringList{u"PDF를 저장했습니다."_s});
    const QString path = messages->texts.front();
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_home->filePath(u"Desktop"_s)).absolutePath());
    // A colon is not allowed in a Windows file name, so the title "10:30 sync" is expected as "10
    // 30 sync.pdf".
    QCOMPARE(QFileInfo(path).fileName(), m_meeting->displayTitle().replace(u':', u' ') + u".pdf"_s);
    QVERIFY(!state.savingReport());

    const QString text = pdf_text::spaced(path);
    QVERIFY2(text.contains(m_meeting->displayTitle()), qPrintable(text));
    QVERIFY2(text.contains(summaryLine), qPrintable(summaryLine + u"\n---\n"_s + text));
    for (const QString &branch : branches)
        QVERIFY2(text.contains(branch), qPrintable(branch + u"\n---\n"_s + text));
    // The choice is kept for the next dialog.
    QVERIFY(services->log.contains(u"remember pdf"_s));
}

QTEST_MAIN(TestRecordingReportBackend)
#include "TestRecordingReportBackend.moc"
