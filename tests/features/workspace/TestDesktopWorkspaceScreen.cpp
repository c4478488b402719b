#include "core/Clock.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/sections/AiNotesPanelStandIn.h"
#include "features/workspace/presentation/sections/DialogStandIn.h"
#include "features/workspace/presentation/sections/RecordingDetailStandIn.h"
#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/sections/SettingsPanelStandIn.h"
#include "features/workspace/presentation/sections/SharePanelStandIn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/MembershipStorageCard.h"
#include "features/workspace/presentation/widgets/shell/NavItem.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/state/WorkspaceLoader.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "services/cloud/CloudChangeError.h"
#include "core/async/FinishedTask.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include "RunTask.h"
#include "SeamScope.h"
#include "state/FakeWorkspaceServices.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

BackendUser demoUser()
{
    json::Json record = json::Json::object();
    record["id"] = "u1";
    record["email"] = "demo@velmora.example";
    record["user_metadata"] = {{"full_name", "김하늘"}};
    return *BackendUser::fromJson(record);
}

DesktopCloudRecording recording(const char *id, const char *name)
{
    json::Json row = json::Json::object();
    row["id"] = id;
    row["file_name"] = name;
    return DesktopCloudRecording::fromRow(row);
}

QStringList titles(const RecordingsSection *section)
{
    const RecordingList *list = section->main()->column()->list();
    QStringList out;
    for (int i = 0; i < list->cardCount(); ++i)
        out << list->card(i)->title();
    return out;
}

// The bin of the card of the chosen recording.
RecordingDeleteButton *deleteButtonOf(const RecordingsSection *section)
{
    const RecordingList *list = section->main()->column()->list();
    for (int i = 0; i < list->cardCount(); ++i)
        if (list->card(i)->isSelected())
            return list->card(i)->deleteButton();
    return nullptr;
}

} // namespace

class TestDesktopWorkspaceScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sectionPanels_data();
    void sectionPanels();
    void refreshKeepsThePanelAndItsChoice();
    void shareRequestWaitsForTheSharePanel();
    void deletion_data();
    void deletion();
    void kickNoticeThenClose();
    void billingDialogOnceThenThePoll();
    void legalBookSizedFromTheWindow_data();
    void legalBookSizedFromTheWindow();
    void closingStopsEverything();

private:
    void settle();
    [[nodiscard]] WorkspaceBody *body() const { return m_screen->body(); }
    [[nodiscard]] WorkspaceSectionHost *sections() const { return body()->sections(); }
    [[nodiscard]] DialogCard *dialog() const { return qobject_cast<DialogCard *>(m_overlay->topDialog()); }
    void press(const QString &label);

    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeWorkspaceServices> m_fake;
    std::unique_ptr<QWidget> m_page;
    OverlayHost *m_overlay = nullptr;
    DesktopWorkspaceScreen *m_screen = nullptr;
    int m_closes = 0;
    int m_signOuts = 0;
};

void TestDesktopWorkspaceScreen::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeWorkspaceServices>();
    m_fake->answers.recordings = {recording("a", "회의 A.mp3"), recording("b", "회의 B.mp3")};
    m_closes = 0;
    m_signOuts = 0;
    m_page = std::make_unique<QWidget>();
    m_page->resize(1450, 890);
    auto *layout = new QVBoxLayout(m_page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new DesktopWorkspaceScreen(demoUser(),
                                          {.signOut = [this]() -> QCoro::Task<> {
                                               ++m_signOuts;
                                               return async::finishedTask();
                                           },
                                           .close = [this]() { ++m_closes; }},
                                          m_fake);
    layout->addWidget(m_screen);
    m_overlay = new OverlayHost(m_page.get());
    m_page->show();
    settle();
}

void TestDesktopWorkspaceScreen::cleanup()
{
    m_page.reset();
    m_fake.reset();
    m_clockScope.reset();
}

void TestDesktopWorkspaceScreen::settle()
{
    m_fake->answerEverything();
    FakeWorkspaceServices::pump();
}

void TestDesktopWorkspaceScreen::press(const QString &label)
{
    QVERIFY(dialog());
    for (QWidget *button : dialog()->buttons())
        if (auto *b = qobject_cast<DesktopButtonBase *>(button); b && b->label() == label) {
            b->click();
            FakeWorkspaceServices::pump();
            return;
        }
    QFAIL(qPrintable(u"no button "_s + label));
}

void TestDesktopWorkspaceScreen::sectionPanels_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("made");       // panels made, the opening's included
    QTest::addColumn<int>("reloads");    // data reloads after the opening
    QTest::addColumn<QString>("panel");  // class on screen; empty for none
    QTest::addColumn<int>("mcpFocus");
    QTest::newRow("the shown section chosen again: updated in place, and reloaded")
        << QStringList{u"recordings"_s} << 1 << 1 << u"RecordingsSection"_s << 0;
    QTest::newRow("another section: its panel made anew")
        << QStringList{u"aiNotes"_s} << 2 << 1 << u"AiNotesPanelStandIn"_s << 0;
    QTest::newRow("back again: the first panel made anew, from its opening state")
        << QStringList{u"shares"_s, u"recordings"_s} << 3 << 2 << u"RecordingsSection"_s << 0;
    QTest::newRow("AI connect twice: settings made once, the focus raised twice, no reload")
        << QStringList{u"aiConnect"_s, u"aiConnect"_s} << 2 << 0 << u"SettingsPanelStandIn"_s << 2;
    QTest::newRow("the admin section shows nothing for a user who is none")
        << QStringList{u"admin"_s} << 1 << 1 << QString() << 0;
    QTest::newRow("a 15 s refresh changes no panel")
        << QStringList{u"refresh"_s, u"refresh"_s} << 1 << 2 << u"RecordingsSection"_s << 0;
}

void TestDesktopWorkspaceScreen::sectionPanels()
{
    QFETCH(QStringList, steps);
    QFETCH(int, made);
    QFETCH(int, reloads);
    QFETCH(QString, panel);
    QFETCH(int, mcpFocus);
    const std::map<QString, WorkspaceSection> sectionOf{{u"recordings"_s, WorkspaceSection::Recordings},
                                                        {u"aiNotes"_s, WorkspaceSection::AiNotes},
                                                        {u"shares"_s, WorkspaceSection::Shares},
                                                        {u"admin"_s, WorkspaceSection::Admin}};
    const int loadsAtOpening = m_fake->count(u"recordings"_s);
    WorkspaceSidebar *sidebar = body()->sidebar();
    for (const QString &step : steps) {
        if (step == QLatin1String("aiConnect"))
            sidebar->aiConnectItem()->click();
        else if (step == QLatin1String("refresh"))
            m_clock.advance(WorkspaceLoader::kRefreshInterval);
        else
            body()->chooseSection(sectionOf.at(step));
        settle();
    }
    QCOMPARE(sections()->panelsMade(), made);
    QCOMPARE(m_fake->count(u"recordings"_s) - loadsAtOpening, reloads);
    QCOMPARE(sections()->panel() ? QString::fromLatin1(sections()->panel()->metaObject()->className()) : QString(),
             panel);
    QCOMPARE(body()->state()->mcpFocus(), mcpFocus);
    if (auto *settings = qobject_cast<SettingsPanelStandIn *>(sections()->panel()))
        QCOMPARE(settings->inputs().mcpFocus, mcpFocus);
}

void TestDesktopWorkspaceScreen::refreshKeepsThePanelAndItsChoice()
{
    auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list);
    QCOMPARE(list->selectedId(), u"a"_s);  // the first recording chosen at once
    list->select(u"b"_s);
    QCOMPARE(list->detail()->recording()->id(), u"b"_s);
    QCOMPARE(list->detail()->heading()->text(), u"회의 B"_s);
    const int opened = list->detail()->openedRecordings();

    // A refresh brings new objects of the same recordings, and one more at the top.
    m_fake->answers.recordings = {recording("c", "새 녹음.mp3"), recording("a", "회의 A.mp3"),
                                  recording("b", "회의 B.mp3")};
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    QCOMPARE(sections()->panel(), list);
    QCOMPARE(titles(list), (QStringList{u"새 녹음"_s, u"회의 A"_s, u"회의 B"_s}));
    QCOMPARE(list->selectedId(), u"b"_s);
    QCOMPARE(list->detail()->openedRecordings(), opened);  // the pane was handed the same recording: no reload
    QCOMPARE(body()->sidebar()->navItem(WorkspaceSection::Recordings)->count(), std::optional(u"3"_s));
}

void TestDesktopWorkspaceScreen::shareRequestWaitsForTheSharePanel()
{
    auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list);
    list->detail()->shareButton()->click();
    settle();
    auto *share = qobject_cast<SharePanelStandIn *>(sections()->panel());
    QVERIFY(share);
    QCOMPARE(body()->state()->section(), WorkspaceSection::Shares);
    const SharePanelStandIn::Request first = share->composerRequest();
    QVERIFY(first);
    QCOMPARE(first->sourceId(), u"a"_s);
    QCOMPARE(first->title(), u"회의 A"_s);

    // Leaving and coming back offers the same request again.
    body()->chooseSection(WorkspaceSection::Recordings);
    settle();
    body()->chooseSection(WorkspaceSection::Shares);
    settle();
    share = qobject_cast<SharePanelStandIn *>(sections()->panel());
    QCOMPARE(share->composerRequest(), first);

    // Once the panel made a link of it, it is not offered again.
    share->inputs().onRequestUsed(first);
    settle();
    QVERIFY(!body()->state()->pendingShare());
    body()->chooseSection(WorkspaceSection::Recordings);
    settle();
    // Sharing the same recording again is a new request, which the panel tells from the one it used.
    qobject_cast<RecordingsSection *>(sections()->panel())->detail()->shareButton()->click();
    settle();
    share = qobject_cast<SharePanelStandIn *>(sections()->panel());
    QVERIFY(share->composerRequest());
    QVERIFY(share->composerRequest() != first);
    // A used report of an older request does not clear the newer one.
    share->inputs().onRequestUsed(first);
    QVERIFY(body()->state()->pendingShare());
}

void TestDesktopWorkspaceScreen::deletion_data()
{
    QTest::addColumn<QString>("answer");  // the confirmation: a button's label, or "barrier"
    QTest::addColumn<QString>("failure"); // the delete call's: empty for success
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("failedText");
    const QStringList both{u"회의 A"_s, u"회의 B"_s};
    QTest::newRow("confirmed: gone once the reload answers") << u"삭제"_s << QString() << QStringList{u"회의 B"_s}
                                                             << QString();
    QTest::newRow("cancelled: nothing deleted") << u"취소"_s << QString() << both << QString();
    QTest::newRow("a click outside: nothing deleted") << u"barrier"_s << QString() << both << QString();
    QTest::newRow("refused: the backend's message, without its prefix, and no reload")
        << u"삭제"_s << u"권한이 없습니다."_s << both << u"권한이 없습니다."_s;
}

void TestDesktopWorkspaceScreen::deletion()
{
    QFETCH(QString, answer);
    QFETCH(QString, failure);
    QFETCH(QStringList, after);
    QFETCH(QString, failedText);
    auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list && deleteButtonOf(list) && deleteButtonOf(list)->isVisible());
    deleteButtonOf(list)->click();
    FakeWorkspaceServices::pump();
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"클라우드 녹음 삭제"_s);
    QCOMPARE(dialog()->textLabel()->text(),
             u"회의 A 녹음을 삭제할까요?\n삭제하면 데스크톱 클라우드 목록에서 사라집니다."_s);
    if (answer == QLatin1String("barrier"))
        QTest::mouseClick(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    else
        press(answer);
    FakeWorkspaceServices::pump();
    const int reloadsBefore = m_fake->count(u"recordings"_s);
    if (answer != u"삭제"_s) {
        QCOMPARE(m_overlay->openDialogs(), 0);
        QVERIFY(m_fake->deleted.isEmpty());
    } else {
        QCOMPARE(m_fake->deleted, QStringList{u"a"_s});
        const auto call = m_fake->last(u"delete"_s);
        if (failure.isEmpty()) {
            m_fake->answers.recordings = {recording("b", "회의 B.mp3")};
            call->answer(true);
        } else {
            call->error = std::make_exception_ptr(CloudChangeError(failure));
            call->settled = true;
            call->done.complete();
        }
        settle();
    }
    QCOMPARE(m_fake->count(u"recordings"_s) - reloadsBefore, answer == u"삭제"_s && failure.isEmpty() ? 1 : 0);
    QCOMPARE(titles(list), after);
    if (!failedText.isEmpty()) {
        QVERIFY(dialog());
        QCOMPARE(dialog()->titleLabel()->text(), u"삭제 실패"_s);
        QCOMPARE(dialog()->textLabel()->text(), failedText);
    }
}

void TestDesktopWorkspaceScreen::kickNoticeThenClose()
{
    m_fake->signOutFails = true;  // the backend's end failing still closes: the session here is gone
    (void)startTask(m_fake->kick());
    FakeWorkspaceServices::pump();
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"다른 기기에서 로그인했습니다"_s);
    QTest::mouseClick(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    FakeWorkspaceServices::pump();
    QVERIFY(dialog());  // a click outside does not close it
    QCOMPARE(m_closes, 0);
    press(u"확인"_s);
    QCOMPARE(m_closes, 1);
    QCOMPARE(m_signOuts, 0);  // signed out by the kick itself, not a second time
}

void TestDesktopWorkspaceScreen::closingStopsEverything()
{
    QCOMPARE(body()->sidebar()->nameLabel()->fullText(), u"김하늘"_s);
    QCOMPARE(body()->sidebar()->nameLabel()->textFormat(), Qt::PlainText);
    QVERIFY(m_fake->watching);
    m_screen->closeWorkspace();
    QVERIFY(!m_fake->watching);
    QCOMPARE(m_fake->liveSubscriptions, 0);
    m_fake->log.clear();
    m_clock.advance(std::chrono::minutes(5));
    body()->chooseSection(WorkspaceSection::AiNotes);
    settle();
    QCOMPARE(m_fake->log, QStringList());
}

void TestDesktopWorkspaceScreen::billingDialogOnceThenThePoll()
{
    m_fake->log.clear();
    emit body()->sidebar()->membershipCard()->billingChosen();
    emit body()->sidebar()->membershipCard()->billingChosen();  // a double click
    FakeWorkspaceServices::pump();
    QCOMPARE(m_fake->log, QStringList{u"billing"_s});  // read again before the dialog, once
    m_fake->last(u"billing"_s)->answer(DesktopMembershipBillingStatus::fallback());
    QCOMPARE(m_overlay->openDialogs(), 1);
    QVERIFY(body()->isBillingOpen());
    QVERIFY(!body()->loader()->isPolling());

    // Closed by a click outside: the poll starts with its first tick at once.
    QTest::mouseClick(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    FakeWorkspaceServices::pump();
    QCOMPARE(m_overlay->openDialogs(), 0);
    QVERIFY(body()->loader()->isPolling());
    QCOMPARE(m_fake->count(u"sync"_s), 1);
    settle();

    // And again through its own close button.
    emit body()->sidebar()->membershipCard()->billingChosen();
    settle();
    auto *dialog = qobject_cast<DialogStandIn *>(m_overlay->topDialog());
    QVERIFY(dialog);
    dialog->closeButton()->click();
    FakeWorkspaceServices::pump();
    QCOMPARE(m_overlay->openDialogs(), 0);
    QCOMPARE(m_fake->count(u"sync"_s), 2);
}

void TestDesktopWorkspaceScreen::legalBookSizedFromTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("book");
    QTest::newRow("the design size") << QSize(1450, 890) << QSize(1298, 774);
    QTest::newRow("a smaller window, not the scaled canvas") << QSize(1100, 700) << QSize(948, 584);
}

void TestDesktopWorkspaceScreen::legalBookSizedFromTheWindow()
{
    QFETCH(QSize, window);
    QFETCH(QSize, book);
    m_page->resize(window);
    FakeWorkspaceServices::pump();
    QCOMPARE(m_page->size(), window);
    auto shown = startTask(body()->showLegalBook());
    auto *dialog = qobject_cast<DialogStandIn *>(m_overlay->topDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), book);
    QCOMPARE(dialog->closeButton()->toolTip(), u"닫기"_s);
    dialog->closeButton()->click();
    FakeWorkspaceServices::pump();
    QVERIFY(shown->done);
}

QTEST_MAIN(TestDesktopWorkspaceScreen)
#include "TestDesktopWorkspaceScreen.moc"
