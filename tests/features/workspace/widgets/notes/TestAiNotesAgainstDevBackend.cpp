/*
 * Runs the notes section against a launched backend, so that sign-in, the cloud calls and the
 * widgets are tried together. The backend starts once for the class; init() then resets its data,
 * installs a manual clock and a new client for the whole process and signs in. openPanel() reads
 * the recordings, shows the section and waits for the first note count, which the tests take as
 * the sign that a load has ended. cleanup() takes the window down before the client and the clock.
 */
#include "DevBackendLauncher.h"
#include "FixedZone.h"
#include "MouseClick.h"
#include "NotesWindow.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"
#include "features/workspace/presentation/widgets/notes/NewNotePanel.h"
#include "features/workspace/presentation/widgets/notes/NoteDocumentPanel.h"
#include "features/workspace/presentation/widgets/notes/NotesListPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"
#include "services/cloud/DesktopCloudRecordingService.h"
#include "widgets/DesktopButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kDemoEmail = u"demo@velmora.example"_s;
} // namespace

// The AI-notes section against the devbackend's demo account: the stored notes, a creation, the closed gate of an
// account without free notes and a deletion, pressed with the mouse as a user does.
class TestAiNotesAgainstDevBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void seedNotesLoad();
    void creationListsTheNewNoteFirst();
    void accountWithoutFreeNotes();
    void deletion();

private:
    // Without a usage the section is shown as it stands before the workspace has read the
    // account's quota.
    void openPanel(std::optional<DesktopAiUsageStatus> usage = std::nullopt);
    [[nodiscard]] DialogCard *dialog() const { return qobject_cast<DialogCard *>(m_overlay->topDialog()); }
    void pressInDialog(const QString &label);

    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<BackendClient> m_client;
    NotesWindow m_window;
    // This and m_panel point into what m_window holds, so they are valid only from openPanel()
    // until cleanup().
    OverlayHost *m_overlay = nullptr;
    DesktopAiNotesWorkspacePanel *m_panel = nullptr;
    // Counts in the order the section reported them. A test that clears the list after opening can
    // then wait for exactly {7} or {5}.
    QList<int> m_counts;
    int m_reloads = 0;
};

void TestAiNotesAgainstDevBackend::initTestCase()
{
    // The zone is fixed before a date is made, because init() builds its time from a local date
    // and the cards show local days.
    fixed_zone::seoul();
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestAiNotesAgainstDevBackend::init()
{
    // Takes back what the last test wrote, so the six stored notes are there whatever the order of
    // the tests.
    QVERIFY(m_emulator->reset());
    // The demo's own day (its newest recordings), so "이번 달" holds them; the sessions stay fresh on it.
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 12, 15), QTime(18, 0)).toMSecsSinceEpoch());
    // The clock is in place before the sign-in below, so the session is made under the test's
    // time.
    Clock::setInstance(m_clock.get());
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
    const auto signedIn = runTask(m_client->signInWithPassword(kDemoEmail, u"velmora1234"_s));
    QVERIFY(signedIn.value && signedIn.value->session);
    m_counts.clear();
    m_reloads = 0;
}

void TestAiNotesAgainstDevBackend::cleanup()
{
    // The window goes first, since its panel may still use the client and the clock. Each global
    // pointer is cleared before the object behind it is destroyed.
    m_window.screen.reset();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    Clock::setInstance(nullptr);
    m_clock.reset();
}

void TestAiNotesAgainstDevBackend::openPanel(std::optional<DesktopAiUsageStatus> usage)
{
    // The recordings are read before the section is built, because they are handed in as a
    // finished list with loading off.
    const auto recordings = runTask(DesktopCloudRecordingService().fetchActiveRecordings());
    QVERIFY(recordings.value);
    DesktopAiNotesWorkspacePanel::Inputs inputs;
    inputs.recordings = *recordings.value;
    inputs.loading = false;
    inputs.onNoteCount = [this](int count) { m_counts << count; };
    inputs.onReload = [this]() -> QCoro::Task<> {
        ++m_reloads;
        co_return;
    };
    inputs.usage = std::move(usage);
    // The empty seams leave the backend at its default, so the calls reach the launched one;
    // open() replaces only the suggestions.
    QVERIFY(m_window.open(std::move(inputs), {}, QSize(1450, 890)));
    m_panel = m_window.panel;
    m_overlay = m_window.overlay;
    QVERIFY(positive_wait::until([this]() { return !m_counts.isEmpty(); }));
}

void TestAiNotesAgainstDevBackend::pressInDialog(const QString &label)
{
    QVERIFY(dialog());
    for (QWidget *button : dialog()->buttons())
        if (auto *b = qobject_cast<DesktopButtonBase *>(button); b && b->label() == label) {
            // The function returns right after the click, because the press may close the dialog
            // whose buttons the loop walks. Coming to the end of the loop means that no label
            // matched.
            QVERIFY(mouse_click::click(b));
            return;
        }
    QFAIL(qPrintable(u"no button "_s + label));
}

void TestAiNotesAgainstDevBackend::seedNotesLoad()
{
    openPanel();
    QCOMPARE(m_counts, QList<int>{6});
    NotesListPanel *list = m_panel->list();
    QCOMPARE(list->cardCount(), 6);
    QCOMPARE(list->card(0)->title(), u"이번 주 회의록"_s);
    QCOMPARE(list->card(0)->subtitle(), u"녹음 2개 · 2026.12.15 · 회의록"_s);
    QVERIFY(list->card(0)->isSelected());
    QCOMPARE(m_panel->document()->titleText(), u"이번 주 회의록"_s);
    QCOMPARE(m_panel->document()->lineText(), u"AI 완료 녹음 2개를 다시 분석한 2차 정리 문서"_s);
    // The note over a recording the list no longer holds keeps its own count.
    for (int i = 0; i < list->cardCount(); ++i)
        if (list->card(i)->title() == u"지난 주 아이디어 회의"_s)
            QVERIFY(list->card(i)->subtitle().startsWith(u"녹음 2개 · "_s));
}

void TestAiNotesAgainstDevBackend::creationListsTheNewNoteFirst()
{
    openPanel();
    // Drops the opening count of 6, so the wait below sees only what the creation reports.
    m_counts.clear();
    NewNotePanel *panel = m_panel->newNote();
    QVERIFY(!panel->cards().isEmpty());
    QVERIFY(mouse_click::click(panel->createButton()));
    // Read before the reply is waited for: the button has to change its words as soon as it is
    // pressed.
    QCOMPARE(panel->createButton()->label(), u"AI 노트 생성 중"_s);
    QVERIFY(positive_wait::until([this]() { return m_counts == QList<int>{7}; }));
    // The count and the button's words need not change in the same step, so each has its own wait.
    QVERIFY(positive_wait::until([panel]() { return panel->createButton()->label() == u"선택한 녹음으로 AI 노트 만들기"_s; }));
    QCOMPARE(m_panel->list()->cardCount(), 7);
    QCOMPARE(m_panel->list()->card(0)->title(), u"이번 달 종합 정리"_s);
    QVERIFY(m_panel->list()->card(0)->isSelected());
    QCOMPARE(m_panel->document()->titleText(), u"이번 달 종합 정리"_s);
    QCOMPARE(m_reloads, 1);  // the workspace reads its counts again
}

void TestAiNotesAgainstDevBackend::accountWithoutFreeNotes()
{
    QVERIFY(m_emulator->controlJson(u"/billing-scenario"_s, json::Json{{"email", kDemoEmail.toStdString()}, {"scenario", "free_ended"}})
                .value("ok", false));
    // The usage is read after the scenario is switched; read before, it would describe the account
    // as it was.
    const auto usage = runTask(DesktopCloudRecordingService().fetchAiUsageStatus());
    QVERIFY(usage.value);
    openPanel(*usage.value);
    NewNotePanel *panel = m_panel->newNote();
    QCOMPARE(panel->createButton()->label(), u"맴버쉽 전환 후 이용 가능"_s);
    QVERIFY(!panel->createButton()->isEnabled());
    QVERIFY(panel->blockBox()->isVisible());

    // Before the workspace has read the usage the gate stays open, and the backend's refusal names the quota.
    m_panel->setInputs([&] {
        // A copy of the present inputs with only the usage taken out, so the recordings and the
        // callbacks stay the same.
        DesktopAiNotesWorkspacePanel::Inputs inputs = m_panel->state()->inputs();
        inputs.usage.reset();
        return inputs;
    }());
    QVERIFY(!panel->blockBox()->isVisible());
    QVERIFY(mouse_click::click(panel->createButton()));
    QVERIFY(positive_wait::until([this]() { return dialog() != nullptr; }));
    QCOMPARE(dialog()->titleLabel()->text(), u"AI 노트를 생성하지 못했습니다."_s);
    QCOMPARE(dialog()->textLabel()->text(),
             u"무료 AI 노트 생성 횟수를 모두 사용했습니다.\n맴버쉽 전환 후 계속 이용할 수 있습니다."_s);
    pressInDialog(u"확인"_s);
    QCOMPARE(m_overlay->openDialogs(), 0);
    // The refused creation leaves no card behind: the six stored notes are still the whole list.
    QCOMPARE(m_panel->list()->cardCount(), 6);
}

void TestAiNotesAgainstDevBackend::deletion()
{
    openPanel();
    m_counts.clear();
    NotesListPanel *list = m_panel->list();
    // The bin of an unselected card deletes that note without showing it first.
    QVERIFY(mouse_click::click(list->card(1)->deleteButton()));
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"AI 노트를 삭제할까요?"_s);
    QCOMPARE(dialog()->textLabel()->text(), list->card(1)->title() + u"\n\n삭제하면 클라우드에 저장된 AI 노트도 함께 삭제됩니다."_s);
    pressInDialog(u"삭제"_s);
    QVERIFY(positive_wait::until([this]() { return m_counts == QList<int>{5}; }));
    QCOMPARE(list->cardCount(), 5);
    QCOMPARE(list->card(0)->title(), u"이번 주 회의록"_s);
    // Card 0 was the selected one before the deletion of card 1 and has to remain so.
    QVERIFY(list->card(0)->isSelected());
    // Asks the backend again, past the widgets, because a card can leave the list while its note
    // is still stored.
    const auto stored = runTask(DesktopCloudRecordingService().fetchAiNotes());
    QCOMPARE(stored.value->size(), 5);
}

QTEST_MAIN(TestAiNotesAgainstDevBackend)
#include "TestAiNotesAgainstDevBackend.moc"
