#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/Settings.h"
#include "features/workspace/data/RecordingAudioFile.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/state/WorkspaceLoader.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/admin/DesktopAdminWorkspacePanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"
#include "features/workspace/presentation/widgets/notes/NoteDocumentPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"
#include "features/workspace/presentation/widgets/settings/DesktopSettingsWorkspacePanel.h"
#include "features/workspace/presentation/widgets/settings/SmallDangerButton.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/NavItem.h"
#include "features/workspace/presentation/widgets/shell/ProfileAvatar.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The workspace against the devbackend's demo data, headless: what a signed-in user sees first, grabbed as a
// picture (written beside the test's build folder for a look) and checked for the demo account's data.
class TestDesktopWorkspaceScreenBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void demoWorkspaceFilledFromTheBackend();
    void firstRecordingsAudioBeforeAnyPlay();
    void usageChangeShowsWithoutAClick();
    void administratorSeesTheDirectory();
    void accountDeletionSignsOutAndCloses();
    void noteSharedFromItsSection();

private:
    DesktopWorkspaceScreen *openDemo(DesktopWorkspaceScreen::Exits exits = {});
    bool pressInTop(const QString &label) const;

    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<QWidget> m_page;
    BackendUser m_user;
};

void TestDesktopWorkspaceScreenBackend::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestDesktopWorkspaceScreenBackend::init()
{
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(u"demo@velmora.example"_s, u"velmora1234"_s));
    QVERIFY2(signedIn.value && signedIn.value->user, signedIn.describe().constData());
    m_user = *signedIn.value->user;
}

void TestDesktopWorkspaceScreenBackend::cleanup()
{
    m_page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DesktopSingleDeviceGuard::instance().stop();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // The client goes first, so no renewal of its own starts another save while the last ones end.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_host.reset();
}

// "공유" pressed in the shown note, through the canvas as a user clicks: the shares section opens with the note as
// the pending request, and the notes section that handled the click goes without a crash.
void TestDesktopWorkspaceScreenBackend::noteSharedFromItsSection()
{
    DesktopWorkspaceScreen *screen = openDemo();
    WorkspaceState *state = screen->body()->state();
    QVERIFY(positive_wait::until([state]() { return !state->recordings().isEmpty(); }));
    QVERIFY(mouse_click::click(screen->body()->sidebar()->navItem(WorkspaceSection::AiNotes)));
    auto *notes = qobject_cast<DesktopAiNotesWorkspacePanel *>(screen->body()->sections()->panel());
    QVERIFY(notes);
    QVERIFY(positive_wait::until([notes]() { return notes->document()->note() != nullptr; }));
    QCOMPARE(state->aiNoteCount(), 6);
    const QString id = *notes->document()->note()->id();
    QVERIFY(mouse_click::click(notes->document()->shareButton()));
    positive_wait::drainPostedEvents();
    QCOMPARE(state->section(), WorkspaceSection::Shares);
    QVERIFY(state->pendingShare());
    QCOMPARE(state->pendingShare()->sourceId(), id);
    QCOMPARE(state->pendingShare()->sourceType(), DesktopShareSourceType::aiNote);
}

DesktopWorkspaceScreen *TestDesktopWorkspaceScreenBackend::openDemo(DesktopWorkspaceScreen::Exits exits)
{
    m_page = std::make_unique<QWidget>();
    m_page->resize(1450, 890);
    auto *layout = new QVBoxLayout(m_page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *screen = new DesktopWorkspaceScreen(m_user, std::move(exits));
    layout->addWidget(screen);
    new OverlayHost(m_page.get());
    m_page->show();
    return screen;
}

void TestDesktopWorkspaceScreenBackend::demoWorkspaceFilledFromTheBackend()
{
    DesktopWorkspaceScreen *screen = openDemo();
    WorkspaceState *state = screen->body()->state();
    QVERIFY(positive_wait::until([state]() { return !state->recordings().isEmpty() && state->usage(); }));
    QVERIFY(positive_wait::until([state]() { return !state->productLoading(); }));
    QCOMPARE(screen->nameLabel()->fullText(), u"김하늘"_s);
    QCOMPARE(state->user().email, u"demo@velmora.example"_s);
    // The demo profile's picture, fetched from the devbackend's avatars bucket.
    ProfileAvatar *avatar = screen->body()->sidebar()->avatar();
    QVERIFY(positive_wait::until([avatar]() { return !avatar->picture().isNull(); }));
    QVERIFY(avatar->address()->startsWith(m_emulator->baseUrl()));
    QCOMPARE(avatar->picture().size(), QSize(128, 128));
    QVERIFY(!state->isAdmin());
    auto *list = qobject_cast<RecordingsSection *>(screen->body()->sections()->panel());
    QVERIFY(list);
    QCOMPARE(list->main()->column()->list()->cardCount(), state->recordings().size());
    QCOMPARE(list->selectedId(), state->recordings().front().id());
    QCOMPARE(list->detail()->title()->fullText(), state->recordings().front().displayTitle());

    const QImage shot = m_page->grab().toImage();
    QCOMPARE(shot.size(), QSize(1450, 890));
    shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(u"workspace-demo.png"_s));
    // Not a blank page: the white box and the page around it differ.
    QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() / 2) != shot.pixelColor(1, 1));
}

void TestDesktopWorkspaceScreenBackend::firstRecordingsAudioBeforeAnyPlay()
{
    // The first recording's audio is downloaded from the devbackend into the user's own folder and handed to the
    // host's player by path; its length shows before any play, and nothing plays.
    m_host->audioDurationMs = 33'000;
    DesktopWorkspaceScreen *screen = openDemo();
    WorkspaceState *state = screen->body()->state();
    QVERIFY(positive_wait::until([state]() { return !state->recordings().isEmpty(); }));
    auto *list = qobject_cast<RecordingsSection *>(screen->body()->sections()->panel());
    QVERIFY(list);
    PlayerPreview *player = list->detail()->player();
    QVERIFY(positive_wait::until([player]() { return player->durationText() == u"00:33"_s; }, std::chrono::seconds(60)));
    const QStringList loads = m_host->audioCalls().filter(QRegularExpression(u"^load "_s));
    QCOMPARE(loads.size(), 1);
    const QString path = loads.front().mid(5);
    QCOMPARE(QFileInfo(path).fileName(), RecordingAudioFile::fileNameFor(state->recordings().front().id()));
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(RecordingAudioFile::defaultFolder()).absoluteFilePath());
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(m_host->audioCalls().mid(m_host->audioCalls().indexOf(u"pause"_s)), (QStringList{u"pause"_s, u"load "_s + path}));
    QVERIFY(!m_host->audioPlaying);
    QCOMPARE(player->positionText(), u"00:00"_s);
    // Another section lets the audio go.
    screen->body()->chooseSection(WorkspaceSection::Settings);
    QVERIFY(positive_wait::until([this]() { return m_host->audioCalls().endsWith(u"dispose"_s); }));
    QVERIFY(!m_host->audioOpen);
}

void TestDesktopWorkspaceScreenBackend::usageChangeShowsWithoutAClick()
{
    DesktopWorkspaceScreen *screen = openDemo();
    WorkspaceState *state = screen->body()->state();
    QVERIFY(positive_wait::until([state]() { return state->usage().has_value(); }));
    QVERIFY(!state->usage()->unlimited());
    // The realtime UPDATE of the usage row reloads the data; the 15 s refresh is far away.
    json::Json change = json::Json::object();
    change["match"] = {{"user_id", m_user.id.toStdString()}};
    change["set"] = {{"unlimited", true}};
    QElapsedTimer sinceUpdate;
    QVERIFY(positive_wait::until(
        [&]() {
            // The channel joins a moment after opening and an update before that reaches nobody: repeat it each
            // second until one lands, well inside the 15 s refresh.
            if (!sinceUpdate.isValid() || sinceUpdate.elapsed() > 1000) {
                (void)m_emulator->controlJson(u"/tables/ai_usage_accounts/update"_s, change);
                sinceUpdate.start();
            }
            return state->usage() && state->usage()->unlimited();
        },
        std::chrono::seconds(12)));
}

void TestDesktopWorkspaceScreenBackend::administratorSeesTheDirectory()
{
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(u"admin@velmora.example"_s, u"velmora1234"_s));
    QVERIFY2(signedIn.value && signedIn.value->user, signedIn.describe().constData());
    m_user = *signedIn.value->user;
    DesktopWorkspaceScreen *screen = openDemo();
    WorkspaceState *state = screen->body()->state();
    QVERIFY(positive_wait::until([state]() { return state->isAdmin(); }));
    QVERIFY(screen->body()->sidebar()->navItem(WorkspaceSection::Admin)->isVisible());
    screen->body()->chooseSection(WorkspaceSection::Admin);
    auto *directory = qobject_cast<DesktopAdminWorkspacePanel *>(screen->body()->sections()->panel());
    QVERIFY(directory);
    QVERIFY(positive_wait::until([directory]() { return !directory->rowWidgets().isEmpty(); }));
}

bool TestDesktopWorkspaceScreenBackend::pressInTop(const QString &label) const
{
    auto *card = m_page ? m_page->findChild<OverlayHost *>()->topDialog() : nullptr;
    auto *dialog = qobject_cast<DialogCard *>(card);
    if (!dialog)
        return false;
    for (QWidget *button : dialog->buttons())
        if (auto *b = qobject_cast<DesktopButtonBase *>(button); b && b->label() == label)
            return mouse_click::click(b);
    return false;
}

void TestDesktopWorkspaceScreenBackend::accountDeletionSignsOutAndCloses()
{
    // The app's exits: the sign-out clears the session (and may fail at the backend's end); closing removes the
    // page. Here the close is only counted.
    int closes = 0;
    DesktopWorkspaceScreen *screen =
        openDemo({.signOut = []() -> QCoro::Task<> { return DesktopAuthService::signOut(); },
                  .close = [&closes]() { ++closes; }});
    screen->body()->chooseSection(WorkspaceSection::Settings);
    auto *settings = qobject_cast<DesktopSettingsWorkspacePanel *>(screen->body()->sections()->panel());
    QVERIFY(settings);
    QVERIFY(mouse_click::click(settings->deleteButton()));
    QVERIFY(positive_wait::until([this]() { return pressInTop(u"삭제 요청"_s); }));
    // The backend's answer, then the notice; the session is still there until it is read.
    QVERIFY(positive_wait::until([this]() { return pressInTop(u"확인"_s); }, std::chrono::seconds(10)));
    QVERIFY(positive_wait::until([&closes]() { return closes == 1; }, std::chrono::seconds(10)));
    QVERIFY(!DesktopAuthService::currentUser());

    // The devbackend holds the deletion: the administrator's directory lists the demo account as scheduled.
    const json::Json admin = m_emulator->signIn(u"admin@velmora.example"_s, u"velmora1234"_s);
    const auto listed = m_emulator->sendJson(
        "POST", u"/rest/v1/rpc/admin_list_users"_s,
        json::Json{{"p_search", "demo@velmora.example"}, {"p_filter", "pending_delete"}},
        DevBackendLauncher::bearer(QString::fromStdString(admin.value("access_token", std::string()))));
    QCOMPARE(listed.status, 200);
    QCOMPARE(listed.json().size(), size_t(1));
}

QTEST_MAIN(TestDesktopWorkspaceScreenBackend)
#include "TestDesktopWorkspaceScreenBackend.moc"
