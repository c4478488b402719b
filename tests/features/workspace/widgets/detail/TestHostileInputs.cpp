/*
 * Opens a recording in the real detail pane against an emulated backend and checks what the pane
 * keeps, shows and leaves alone when answers or local files are far outside the ordinary. The
 * emulator starts once; before each data row it is reset, and a new folder, client and signed-in
 * session are built around the first recording it lists. A test then sets its switch, file or
 * table row and only afterwards opens the pane, because setting the recording is what starts the
 * loading. Results are read from the pane's state and widgets, and from two watchers that record
 * background jobs and file reads.
 */
#include "AppDetailServices.h"
#include "CanvasWindow.h"
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "SeamScope.h"
#include "core/Settings.h"
#include "core/async/OffThread.h"
#include "features/workspace/data/DesktopSummaryOverrideStore.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/data/OverrideFile.h"
#include "features/workspace/data/RecordingAudioFile.h"
#include "features/workspace/domain/AiResultCut.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/AiTabs.h"
#include "features/workspace/presentation/widgets/detail/DesktopMindmapView.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/InfoNotice.h"
#include "features/workspace/presentation/widgets/detail/MindmapBranchCard.h"
#include "features/workspace/presentation/widgets/detail/MindmapForms.h"
#include "features/workspace/presentation/widgets/detail/MindmapImageView.h"
#include "features/workspace/presentation/widgets/detail/MindmapModeToggle.h"
#include "features/workspace/presentation/widgets/detail/MindmapTabView.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "features/workspace/presentation/widgets/detail/RegenerateBar.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "services/DesktopAuthService.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "services/cloud/DesktopCloudRecordingService.h"
#include "widgets/DesktopButton.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Compared for equality with the transcript page's notice and with those of the summary and
// mind-map bars, so all three must word it alike.
const QString kCut = u"AI 결과가 너무 커서 일부만 표시합니다."_s;

// The values are the tab buttons' indices: they are cast to int for button() and compared with
// selected().
enum class Tab { Transcript = 0, Summary = 1, Mindmap = 2 };

// What a hostile answer or file is, and what the pane must show of it.
struct Expected
{
    // Pressed before the checks of any row, so the views they read belong to the selected tab.
    Tab tab = Tab::Transcript;
    qsizetype lines = -1;          // transcript lines kept (-1: not looked at)
    qsizetype blocks = -1;         // summary blocks kept
    qsizetype lastBlockText = -1;  // characters of the last block
    qsizetype cards = -1;          // mind-map cards drawn
    QString leftOut;               // "외 N개" under them
    bool failedPicture = false;    // the picture's failure card
    // Unlike the counts, this has no "not looked at" value: a row that leaves it out still demands
    // that the button has an action.
    bool regenerate = true;        // "재생성" takes a press
};

} // namespace

// Lets QTest carry the type in a data column; the macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(Tab)

// Hostile answers of the devbackend (its fault switches) and hostile files in the user's folders, each met by the
// detail pane as a user opens the recording: what the bounds keep, that the notice says so, that reading is done
// off the UI thread and that a file that is not a correction is never opened or read.
class TestHostileInputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each data row, not once per function, so no row
    // sees another's switches or files.
    void init();
    void cleanup();

    void answersAreReadWithinBounds_data();
    void answersAreReadWithinBounds();
    void filesThatAreNoCorrectionAreLeftUnread_data();
    void filesThatAreNoCorrectionAreLeftUnread();
    void audioThatIsNotTheRecordingIsNotKept_data();
    void audioThatIsNotTheRecordingIsNotKept();
    void aBidiTitleShowsAsItReads();

private:
    // A test that must read the services afterwards passes its own; the others take a fresh set.
    void openPane(std::shared_ptr<AppDetailServices> services = std::make_shared<AppDetailServices>());
    [[nodiscard]] bool paneLoaded() const;
    // A failed QVERIFY leaves only this helper: the row is marked failed, but the calling test
    // goes on to its next line.
    void press(QWidget *control) { QVERIFY(mouse_click::click(control)); }
    // Valid once init() has set m_meeting, since the path is asked for by the recording's id.
    [[nodiscard]] QString transcriptFile() const { return DesktopTranscriptOverrideStore::fileFor(m_meeting->id()); }
    [[nodiscard]] QString summaryFile() const { return DesktopSummaryOverrideStore::fileFor(m_meeting->id()); }

    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Optional, so that cleanup() can end the scope at a chosen point, before the folder goes.
    std::optional<SeamScope> m_folderScope;
    std::unique_ptr<CanvasWindow> m_window;
    DesktopRecordingDetailPanel *m_pane = nullptr;
    std::optional<DesktopCloudRecording> m_meeting;
    // The jobs run off the UI thread, by name, with the thread each ran on.
    QMutex m_jobsLock;
    // Guarded by m_jobsLock, since the watcher's calls may come from other threads than the one
    // reading the list.
    QList<std::pair<QByteArray, QThread *>> m_jobs;
};

void TestHostileInputs::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestHostileInputs::init()
{
    // Drops the switches and table changes of the row before; without it a fault set there would
    // still be answered here.
    QVERIFY(m_emulator->reset());
    m_folder = std::make_unique<QTemporaryDir>();
    // Set before signing in and before a pane opens, so that whatever looks up these variables
    // from then on finds the row's own folder.
    m_folderScope.emplace(
        [this]() {
            qputenv("APPDATA", m_folder->path().toUtf8());
            qputenv("XDG_CACHE_HOME", (m_folder->path() + u"/cache"_s).toUtf8());
        },
        []() {
            qunsetenv("APPDATA");
            qunsetenv("XDG_CACHE_HOME");
        });
    m_jobs.clear();
    // Captures this and stays installed across the whole row; cleanup() takes it back.
    async::setJobWatcher([this](const char *name, QThread *thread) {
        QMutexLocker locked(&m_jobsLock);
        m_jobs.append({QByteArray(name), thread});
    });
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    // Handed over as a bare pointer while m_client keeps ownership, so cleanup() sets it to null
    // before destroying the client.
    DesktopAuthService::setClientForTesting(m_client.get());
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(u"demo@velmora.example"_s, u"velmora1234"_s));
    QVERIFY2(signedIn.value && signedIn.value->user, signedIn.describe().constData());
    const auto recordings = runTask(DesktopCloudRecordingService().fetchActiveRecordings());
    QVERIFY2(recordings.value && !recordings.value->isEmpty(), recordings.describe().constData());
    // The tests' fixed numbers, 40 transcript lines and 10 summary blocks, are this first
    // recording's.
    m_meeting = recordings.value->constFirst();
}

void TestHostileInputs::cleanup()
{
    // The order matters: the pane goes first, while its client and host still exist, and the
    // events it left posted are then run before anything they may use is taken down.
    m_window.reset();
    positive_wait::drainPostedEvents();
    async::setJobWatcher({});
    // Needed for a row that returned early on a failed check: its watcher refers to local
    // variables of the test function.
    OverrideFile::setReadWatcherForTesting({});
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // Waits for the session store's flush while the folder is still there.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);
    m_host.reset();
    // The variables are unset before the folder is deleted, so they never name a directory that is
    // gone.
    m_folderScope.reset();
    m_folder.reset();
}

// Everything the pane should meet has to be in place before this call. It returns without waiting
// for the load; callers poll for the result they need.
void TestHostileInputs::openPane(std::shared_ptr<AppDetailServices> services)
{
    m_window = std::make_unique<CanvasWindow>();
    m_pane = m_window->place(new DesktopRecordingDetailPanel(std::move(services), {}), QRect(380, 40, 700, 840));
    QVERIFY(m_window->show());
    m_pane->setRecording(m_meeting);
}

// An empty result counts as loaded too, so this only ends the wait; what arrived is for the caller
// to check.
bool TestHostileInputs::paneLoaded() const
{
    const AiTabPanel::Shown shown = m_pane->tabPanel()->shown();
    return shown == AiTabPanel::Shown::Line || shown == AiTabPanel::Shown::Empty;
}

// Each row names only the fields it is about; the test skips counts left at -1.
void TestHostileInputs::answersAreReadWithinBounds_data()
{
    QTest::addColumn<QByteArray>("switchSizes");  // the devbackend's hostile-ai-result body
    QTest::addColumn<Expected>("expected");

    // The label fixes the bound as well: 100,000 branches less 99,500 left out are 500 cards, so a
    // change of kMaxBranches needs a new text here.
    QTest::newRow("a mind map of 100,000 branches")
        << QByteArray(R"({"branches": 100000})")
        << Expected{.tab = Tab::Mindmap, .cards = AiResultCut::kMaxBranches, .leftOut = u"외 99500개"_s};
    QTest::newRow("100,000 summary blocks")
        << QByteArray(R"({"summary_blocks": 100000})")
        << Expected{.tab = Tab::Summary, .blocks = AiResultCut::kMaxSummaryBlocks};
    // The recording has 10 blocks of its own, so the long one makes 11. It is expected last, where
    // lastBlockText measures it.
    QTest::newRow("a block of 10,000,000 characters")
        << QByteArray(R"({"block_chars": 10000000})")
        << Expected{.tab = Tab::Summary, .blocks = 11, .lastBlockText = AiResultCut::kMaxText};
    // The one row that expects no action on the summary bar's button: here it is the transcript
    // itself that was cut.
    QTest::newRow("250,000 transcript lines")
        << QByteArray(R"({"lines": 250000})")
        << Expected{.tab = Tab::Transcript, .lines = AiResultCut::kMaxLines, .regenerate = false};
    QTest::newRow("a picture of 92 MB that does not decode")
        << QByteArray(R"({"picture_bytes": 92000000})") << Expected{.tab = Tab::Mindmap, .failedPicture = true};
}

void TestHostileInputs::answersAreReadWithinBounds()
{
    QFETCH(QByteArray, switchSizes);
    QFETCH(Expected, expected);
    // A null reply means the switch was not taken; going on would test the ordinary answer
    // instead.
    QVERIFY(!m_emulator->controlJson(u"/hostile-ai-result"_s, json::Json::parse(switchSizes.toStdString())).is_null());

    openPane();
    QVERIFY(positive_wait::until([this]() { return paneLoaded(); }, std::chrono::seconds(60)));
    {
        QMutexLocker locked(&m_jobsLock);
        // The test body runs on the UI thread, so a decode job recorded with the current thread
        // would have blocked the window. The lock is held for this block alone, as jobs started by
        // later presses need it in the watcher.
        const auto decode = std::find_if(m_jobs.begin(), m_jobs.end(),
                                         [](const auto &job) { return job.first == "ai-result"; });
        QVERIFY(decode != m_jobs.end());
        QVERIFY(decode->second != QThread::currentThread());
    }
    AiTabPanel *panel = m_pane->tabPanel();
    press(m_pane->tabs()->button(int(expected.tab)));
    QCOMPARE(m_pane->tabs()->selected(), int(expected.tab));

    if (expected.lines >= 0) {
        TranscriptPage *page = panel->transcript();
        QCOMPARE(page->result()->list()->lines().size(), expected.lines);
        // The notice is tested for null first, so a missing one fails the row instead of crashing
        // it.
        QVERIFY(page->cutNotice() && page->cutNotice()->isVisible());
        QCOMPARE(page->cutNotice()->text(), kCut);
        // Nothing of the cut lines can be edited, so nothing shortened is ever saved over the whole.
        TranscriptLineRow *row = page->result()->list()->rowFor(0);
        QVERIFY(row);
        QVERIFY(!row->editButton()->isEnabled());
        QVERIFY(!row->deleteButton()->isEnabled());
        QVERIFY(!m_pane->state()->transcript()->isEditable());
    }
    if (expected.blocks >= 0) {
        DesktopSummaryView *view = panel->summaryView();
        QVERIFY(view);
        // The cards come a share per turn of the event loop; thousands of them take seconds on a loaded machine.
        QVERIFY(positive_wait::until([view]() { return view->settled(); }, std::chrono::seconds(60)));
        // The blocks kept are counted in the state. The cards are compared with the view's
        // sections instead, as the two counts need not agree.
        QCOMPARE(m_pane->state()->effectiveAiResult()->summaryBlocks().size(), expected.blocks);
        QCOMPARE(view->cards().size(), view->sections().size());
        QCOMPARE(panel->summaryBar()->notice(), std::optional<QString>(kCut));
    }
    if (expected.lastBlockText >= 0)
        // Cut at the bound (the block's text is trimmed as it is read, so a cut at a blank leaves one fewer).
        QVERIFY(qAbs(m_pane->state()->effectiveAiResult()->summaryBlocks().constLast().text().size()
                     - expected.lastBlockText) <= 1);
    if (expected.cards >= 0 || expected.failedPicture) {
        MindmapForms *forms = panel->mindmapTab()->forms();
        // Wanted for the undecodable picture too: leaving it out is reported as a cut like any
        // other.
        QCOMPARE(panel->mindmapBar()->notice(), std::optional<QString>(kCut));
        if (expected.failedPicture) {
            // The image view must still exist, showing its failure card in the picture's place.
            QVERIFY(forms->imageView());
            QVERIFY(!forms->imageView()->showsPicture());
            QCOMPARE(forms->imageView()->failureCard()->title(), u"마인드맵을 표시하지 못했습니다."_s);
        } else {
            // The seed's picture comes first; "구조" leads to the branches.
            if (forms->toggle())
                press(forms->toggle()->segment(MindmapForms::Mode::Structure));
            // Fetched after the press on the toggle; without a toggle the structure is expected to
            // be there already.
            DesktopMindmapView *structure = forms->structureView();
            QVERIFY(structure);
            QCOMPARE(structure->cards().size(), expected.cards);
            QVERIFY(structure->leftOutLabel());
            QCOMPARE(structure->leftOutLabel()->accessibleName(), expected.leftOut);
            // "모두 펼치기", under the last branch, opens every branch shown, a share at a time.
            QVERIFY(mouse_click::scrollToAndClick(structure->expandAllButton()));
            QVERIFY(positive_wait::until([structure]() { return structure->settled(); }, std::chrono::seconds(60)));
            // Asks for the body as well as the open state, so a card marked open whose content was
            // never built fails.
            QVERIFY(std::all_of(structure->cards().begin(), structure->cards().end(),
                                [](MindmapBranchCard *card) { return card->isOpen() && card->body(); }));
        }
    }
    // Checked for every row, whichever tab was pressed.
    QCOMPARE(panel->summaryBar()->regenerateButton()->hasAction(), expected.regenerate);
}

void TestHostileInputs::filesThatAreNoCorrectionAreLeftUnread_data()
{
    QTest::addColumn<QString>("store");  // transcript or summary
    QTest::addColumn<QString>("kind");

    // Two stores by three kinds give six rows, or two on Windows, where only the large file is
    // made.
    for (const QString &store : {u"transcript"_s, u"summary"_s}) {
        QTest::addRow("a file of 500 MB for the %s", qPrintable(store)) << store << u"huge"_s;
#ifndef Q_OS_WIN  // FIFOs and links to devices are POSIX's
        // Opening a FIFO for reading normally blocks until a writer comes, and none ever does
        // here.
        QTest::addRow("a FIFO for the %s", qPrintable(store)) << store << u"fifo"_s;
        // The device reports a size of 0 but never reaches an end, so a limit on file size alone
        // would let it through.
        QTest::addRow("a link to /dev/zero for the %s", qPrintable(store)) << store << u"zero"_s;
#endif
    }
}

void TestHostileInputs::filesThatAreNoCorrectionAreLeftUnread()
{
    QFETCH(QString, store);
    QFETCH(QString, kind);
    const QString path = store == u"transcript"_s ? transcriptFile() : summaryFile();
    // The row's folder starts empty, so the file's parent directories have to be made first.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (kind == u"huge"_s) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 500 << 20 is 500 × 1,048,576 = 524,288,000 bytes, the size checked again at the end.
        QVERIFY(file.resize(500LL << 20));  // sparse: no disk taken
    } else {
#ifndef Q_OS_WIN
        if (kind == u"fifo"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
#endif
    }
    QList<OverrideFile::ReadReport> reads;
    QMutex readsLock;
    // Installed before the pane opens, so the first look at the file is reported. It holds
    // references to the two locals above and locks, as reports may come from another thread.
    OverrideFile::setReadWatcherForTesting([&](const OverrideFile::ReadReport &report) {
        QMutexLocker locked(&readsLock);
        reads << report;
    });

    openPane();
    QVERIFY(positive_wait::until([this]() { return paneLoaded(); }, std::chrono::seconds(30)));
    // Taken back once the load is over and before the reports are examined.
    OverrideFile::setReadWatcherForTesting({});
    // Taken as no correction: the cloud's lines and blocks, whole.
    QCOMPARE(m_pane->tabPanel()->transcript()->result()->list()->lines().size(), 40);
    // Lines and blocks are both checked in every row, so an odd file in one store must not disturb
    // the other's content either.
    QCOMPARE(m_pane->state()->effectiveAiResult()->summaryBlocks().size(), 10);
    // A refused file is not a shortened transcript: the lines must not be marked as cut.
    QVERIFY(!m_pane->state()->transcriptCut());
    {
        QMutexLocker locked(&readsLock);
        const auto read = std::find_if(reads.begin(), reads.end(), [&](const auto &r) { return r.path == path; });
        // A report must exist even though nothing was opened; otherwise a pane that never looked
        // for the file would pass.
        QVERIFY(read != reads.end());
        QVERIFY(!read->opened);
        QCOMPARE(read->bytesRead, 0);
    }
    {
        QMutexLocker locked(&m_jobsLock);
        const auto job = std::find_if(m_jobs.begin(), m_jobs.end(), [](const auto &j) { return j.first == "overrides"; });
        QVERIFY(job != m_jobs.end());
        QVERIFY(job->second != QThread::currentThread());
    }
    // Left where it was, as it was.
    const QFileInfo after(path);
    // exists() follows a link to its target, so isSymLink() also accepts a link whose target
    // cannot be found.
    QVERIFY(after.exists() || after.isSymLink());
    if (kind == u"huge"_s)
        QCOMPARE(after.size(), 500LL << 20);
}

void TestHostileInputs::audioThatIsNotTheRecordingIsNotKept_data()
{
    QTest::addColumn<QByteArray>("fault");  // the devbackend's fault body for the audio's address
    QTest::newRow("an endless body")
        << QByteArray(R"({"path": "/functions/v1/cloud-recording-audio", "kind": "endless"})");
    // Sent with status 200, so the status cannot tell the page from real audio.
    QTest::newRow("an HTML page sent as the audio")
        << QByteArray(R"({"path": "/functions/v1/cloud-recording-audio", "kind": "html", "status": 200})");
}

void TestHostileInputs::audioThatIsNotTheRecordingIsNotKept()
{
    QFETCH(QByteArray, fault);
    QVERIFY(!m_emulator->controlJson(u"/fault"_s, json::Json::parse(fault.toStdString())).is_null());
    // Kept by the test as well as the pane, so that loaded() can be read afterwards.
    auto services = std::make_shared<AppDetailServices>();
    openPane(services);
    // The player is handed the address, as for any download that does not end in a file.
    QVERIFY(positive_wait::until([&services]() { return !services->loaded().isEmpty(); }, std::chrono::seconds(60)));
    // An address under the emulator's base shows that the player was given the remote audio and
    // not a file from the cache.
    QVERIFY2(services->loaded().startsWith(m_emulator->baseUrl()), qPrintable(services->loaded()));
    QVERIFY(positive_wait::until([this]() { return !m_pane->state()->loadingAudio(); }));
    // Neither body yields a length, so the player must show its placeholder for the duration.
    QCOMPARE(m_pane->player()->durationText(), u"--:--"_s);
    const QDir cache(RecordingAudioFile::defaultFolder());
    // Hidden files count too, so a partial download under a dotted name would be found. A folder
    // that was never created lists as empty and passes.
    QVERIFY2(cache.entryList(QDir::Files | QDir::Hidden).isEmpty(), qPrintable(cache.entryList().join(u", "_s)));
}

void TestHostileInputs::aBidiTitleShowsAsItReads()
{
    // A title that would show as "exe.jpg" were its override of the writing direction kept.
    json::Json change = json::Json::object();
    change["match"] = json::Json{{"id", m_meeting->id().toStdString()}};
    // U+202E makes the text after it display from right to left, so "gpj.exe" would appear as
    // "exe.jpg".
    change["set"] = json::Json{{"file_name", "\u202Egpj.exe"}};
    QVERIFY(!m_emulator->controlJson(u"/tables/cloud_recording_objects/update"_s, change).is_null());
    // m_meeting is the copy fetched in init(), with the old name, so the list is fetched again and
    // the recording found by its id.
    const auto recordings = runTask(DesktopCloudRecordingService().fetchActiveRecordings());
    QVERIFY2(recordings.value, recordings.describe().constData());
    const auto meeting = std::find_if(recordings.value->begin(), recordings.value->end(),
                                      [this](const DesktopCloudRecording &r) { return r.id() == m_meeting->id(); });
    QVERIFY(meeting != recordings.value->end());
    m_meeting = *meeting;
    openPane();
    // Read without waiting: the title has to come from the recording handed over, not from an
    // answer that arrives later. Only the direction mark is gone; the letters and the ".exe" stay.
    QCOMPARE(m_pane->title()->fullText(), u"gpj.exe"_s);
}

QTEST_MAIN(TestHostileInputs)
#include "TestHostileInputs.moc"
