/*
 * Drives the recording detail pane through real clicks and typing against a locally launched
 * backend, then checks that what was saved can be read back. The launcher is started once for the
 * whole run, while the backend's data, the settings folder, the client and the sign-in are made
 * anew for each test. Opening a pane replaces the current window and pane, so the helpers that
 * look up the list and the dialog follow whichever pane is newest. Edits pass from a row or
 * speaker chip through a dialog on the overlay host, and the second pane has to get them from
 * outside the first pane's widgets.
 */
#include "AppDetailServices.h"
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "SeamScope.h"
#include "core/Settings.h"
#include "features/workspace/presentation/state/RecordingDetailServices.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/SpeakerChip.h"
#include "features/workspace/presentation/widgets/detail/SpeakerRoster.h"
#include "features/workspace/presentation/widgets/detail/TranscriptEditDialog.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "services/DesktopAuthService.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "services/cloud/DesktopCloudRecordingService.h"
#include "widgets/DesignCanvas.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// No audio, which is not what is tried here (and would have the devbackend speak every line first).
class WithoutAudio : public AppDetailServices
{
public:
    // Both audio calls finish at once with no value, so the pane gets neither an address to play
    // nor a local file.
    QCoro::Task<std::optional<QString>> fetchAudioUrl(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> downloadAudio(QString, QString, qint64) override { co_return std::nullopt; }
    QCoro::Task<> removeAudioFilesExcept(QString) override { co_return; }
};

} // namespace

// The demo account's weekly meeting against the devbackend: its transcript corrected in one pane and found again,
// as it was left, in a pane made afterwards.
class TestTranscriptBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void editsComeBackInANewPane();

private:
    DesktopRecordingDetailPanel *openPane();
    // Looked up afresh on each call, because the list belongs to the pane and a pointer kept
    // across a reopen would dangle.
    [[nodiscard]] TranscriptLineList *list() const { return m_pane->tabPanel()->transcript()->result()->list(); }
    [[nodiscard]] TranscriptEditDialog *dialog() const;

    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::optional<SeamScope> m_folderScope;
    std::unique_ptr<QWidget> m_window;
    // Not owned: the widget tree under m_window deletes it, so it dangles from the window's reset
    // until openPane() sets it again.
    DesktopRecordingDetailPanel *m_pane = nullptr;
    std::optional<DesktopCloudRecording> m_meeting;
};

void TestTranscriptBackend::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestTranscriptBackend::init()
{
    // Edits are stored in the backend, so without this a later test would start from an earlier
    // one's corrections.
    QVERIFY(m_emulator->reset());
    m_folder = std::make_unique<QTemporaryDir>();
    // APPDATA is pointed at the temporary folder before the client is made and anyone signs in.
    m_folderScope.emplace([this]() { qputenv("APPDATA", m_folder->path().toUtf8()); }, []() { qunsetenv("APPDATA"); });
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    // The service is handed a bare pointer, so cleanup() has to take it back before m_client is
    // destroyed.
    DesktopAuthService::setClientForTesting(m_client.get());
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(u"demo@velmora.example"_s, u"velmora1234"_s));
    QVERIFY2(signedIn.value && signedIn.value->user, signedIn.describe().constData());
    const auto recordings = runTask(DesktopCloudRecordingService().fetchActiveRecordings());
    QVERIFY2(recordings.value && !recordings.value->isEmpty(), recordings.describe().constData());
    m_meeting = recordings.value->constFirst();
    // Pins which meeting came first; the line count, speakers and names checked later hold for
    // this one only.
    QCOMPARE(m_meeting->displayTitle(), u"2026.12.15 09:30"_s);
}

void TestTranscriptBackend::cleanup()
{
    // The window goes first, and posted events are drained after it, so widgets and their deferred
    // work are finished while the client still exists.
    m_window.reset();
    positive_wait::drainPostedEvents();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // Waits for pending session writes while the temporary folder is still there to receive them.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);
    m_host.reset();
    m_folderScope.reset();
    m_folder.reset();
}

// Builds a window around a new pane and hands it the meeting once the window is up. It returns a
// pointer, so QVERIFY, which does a bare return, can't be used here and the activation result is
// dropped.
DesktopRecordingDetailPanel *TestTranscriptBackend::openPane()
{
    m_window = std::make_unique<QWidget>();
    auto *page = new QWidget;
    page->resize(DesignCanvas::designSize());
    m_pane = new DesktopRecordingDetailPanel(std::make_shared<WithoutAudio>(), {}, page);
    m_pane->setGeometry(380, 40, 700, 840);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesignCanvas(page, m_window.get()));
    // The dialogs open on this host, and dialog() finds it from the pane.
    new OverlayHost(m_window.get());
    m_window->resize(DesignCanvas::designSize());
    m_window->show();
    m_window->activateWindow();
    (void)QTest::qWaitForWindowActive(m_window.get());
    m_pane->setRecording(m_meeting);
    return m_pane;
}

TranscriptEditDialog *TestTranscriptBackend::dialog() const
{
    OverlayHost *host = OverlayHost::of(m_pane);
    // Null when there is no host, no open dialog, or a top dialog of another type, so "!dialog()"
    // serves as the sign that the edit dialog has closed.
    return host ? qobject_cast<TranscriptEditDialog *>(host->topDialog()) : nullptr;
}

void TestTranscriptBackend::editsComeBackInANewPane()
{
    openPane();
    QVERIFY(positive_wait::until([this]() { return m_pane->tabPanel()->shown() == AiTabPanel::Shown::Line; }));
    QCOMPARE(list()->lines().size(), 40);
    SpeakerRoster *roster = m_pane->tabPanel()->transcript()->roster();
    QCOMPARE(roster->countText(), u"3명"_s);

    QVERIFY(mouse_click::click(list()->rowFor(0)->editButton()));
    QVERIFY(dialog());
    // The old sentence is selected first so that typing replaces it instead of adding to it.
    dialog()->field()->selectAll();
    keyboard_walk::type(u"좋은 아침입니다. 기획 회의를 시작합니다."_s);
    QVERIFY(mouse_click::click(dialog()->saveButton()));
    QVERIFY(positive_wait::until([this]() { return !dialog(); }));

    QVERIFY(mouse_click::click(roster->chips()[1]->pencil()));
    QVERIFY(dialog());
    keyboard_walk::type(u"박 팀장"_s);
    QVERIFY(mouse_click::click(dialog()->saveButton()));
    QVERIFY(positive_wait::until([this]() { return !dialog(); }));
    QCOMPARE(list()->rowFor(1)->look().speakerName, u"박 팀장"_s);

    // A pane made afterwards, as after a restart, reads them back.
    m_window.reset();
    // Lets what the old window left queued run before a new pane is built, so the two don't
    // overlap.
    positive_wait::drainPostedEvents();
    openPane();
    QVERIFY(positive_wait::until([this]() { return m_pane->tabPanel()->shown() == AiTabPanel::Shown::Line; }));
    QCOMPARE(list()->lines().size(), 40);
    QCOMPARE(list()->rowFor(0)->line().text(), u"좋은 아침입니다. 기획 회의를 시작합니다."_s);
    QCOMPARE(list()->rowFor(1)->line().speaker(), u"박지민"_s);
    QCOMPARE(list()->rowFor(1)->look().speakerName, u"박 팀장"_s);
    QCOMPARE(m_pane->tabPanel()->transcript()->roster()->chips()[1]->display(), u"박 팀장"_s);
}

QTEST_MAIN(TestTranscriptBackend)
#include "TestTranscriptBackend.moc"
