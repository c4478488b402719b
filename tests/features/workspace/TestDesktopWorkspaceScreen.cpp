/*
 * Runs a whole workspace screen over fake services, a fake cloud backend and a manual clock, and
 * checks what its panels, dialogs and loader do. init() builds a fresh page and fresh fakes before
 * a test row and cleanup() takes them down; the manual clock alone keeps its time from row to row.
 * A test sets the answers first, then acts by a click, a section choice or an advance of the
 * clock, and reads the widgets afterwards. settle() answers the open calls, while pump() alone
 * leaves them open, so that a test can look at a call on its way and answer it by hand.
 */
#include "FakeCloudBackend.h"
#include "NoteRows.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "SeamScope.h"
#include "WorkspaceTestRows.h"
#include "core/Clock.h"
#include "core/async/FinishedTask.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/WorkspaceLoader.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/billing/DesktopBillingInfoPanel.h"
#include "features/workspace/presentation/widgets/billing/MembershipBillingDialog.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DetailFooter.h"
#include "features/workspace/presentation/widgets/legal/DesktopLegalBookPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCalendarPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"
#include "features/workspace/presentation/widgets/settings/DesktopSettingsWorkspacePanel.h"
#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/ProductCard.h"
#include "features/workspace/presentation/widgets/settings/ProductLoadingCard.h"
#include "features/workspace/presentation/widgets/settings/SettingRow.h"
#include "features/workspace/presentation/widgets/settings/SmallDangerButton.h"
#include "features/workspace/presentation/widgets/settings/StatusPill.h"
#include "features/workspace/presentation/widgets/settings/SupportPanel.h"
#include "features/workspace/presentation/widgets/shell/AiQuotaBundle.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/FreeBenefitEndedNotice.h"
#include "features/workspace/presentation/widgets/shell/MembershipStorageCard.h"
#include "features/workspace/presentation/widgets/shell/NavItem.h"
#include "features/workspace/presentation/widgets/shell/ProfileAvatar.h"
#include "features/workspace/presentation/widgets/shell/UsageDetailText.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"
#include "features/workspace/presentation/widgets/notes/NotesListPanel.h"
#include "features/workspace/presentation/widgets/recordings/ListLoadFailure.h"
#include "features/workspace/presentation/widgets/share/CreateSharePanel.h"
#include "features/workspace/presentation/widgets/share/DesktopShareWorkspacePanel.h"
#include "features/workspace/presentation/widgets/share/ShareDetailPanel.h"
#include "features/workspace/presentation/widgets/share/ShareListPanel.h"
#include "features/workspace/presentation/widgets/share/ShareLinkCard.h"
#include "features/workspace/state/ShareRows.h"
#include "services/cloud/CloudChangeError.h"
#include "state/FakeWorkspaceServices.h"
#include "theme/Tokens.h"
#include "widgets/DesignCanvas.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using json::Json;

using workspace_rows::demoUser;
using workspace_rows::recording;

namespace {

// The titles are read from the cards themselves, top to bottom, so a comparison checks order and
// text together. A card shows the file name without its extension: "회의 A.mp3" is expected as "회의
// A".
QStringList titles(const RecordingsSection *section)
{
    const RecordingList *list = section->main()->column()->list();
    QStringList out;
    for (int i = 0; i < list->cardCount(); ++i)
        out << list->card(i)->title();
    return out;
}

// A membership action that failed, with or without coming to its time limit.
QCoro::Task<DesktopMembershipActionResult> unansweredAction(bool timedOut)
{
    // The message is the same for both values, so a failed action and a timed-out one differ in
    // the last flag alone. What a test sees differ afterwards therefore comes from that flag.
    co_return DesktopMembershipActionResult{QString(), u"요청을 처리하지 못했습니다."_s, false, timedOut};
}

// The bin of the card of the chosen recording.
RecordingDeleteButton *deleteButtonOf(const RecordingsSection *section)
{
    const RecordingList *list = section->main()->column()->list();
    for (int i = 0; i < list->cardCount(); ++i)
        if (list->card(i)->isSelected())
            return list->card(i)->deleteButton();
    // No card is selected, as in an empty list. The deletion test checks for null before it
    // clicks.
    return nullptr;
}

// Every paint, layout request and new child widget that reaches a widget inside the window of `inside` or inside the
// window that window is shown in (the design canvas holds its content in a scene, as a window of its own), as
// "Class event" (the application's own filter, so nothing the widgets do slips past).
class RedrawWatch : public QObject
{
public:
    // Watching starts with construction, so a test draws everything outstanding first; otherwise
    // paints left over from its own set-up would be counted as redraws.
    explicit RedrawWatch(QWidget *inside) : m_roots{inside->window()}
    {
        // The content's window is embedded in a scene, and its parents end there. The window of
        // the scene's first view is added as a second root, so that the canvas and the page around
        // it are watched too. Content shown without a canvas leaves just the one root.
        if (QGraphicsProxyWidget *proxy = m_roots.first()->graphicsProxyWidget())
            if (QGraphicsScene *scene = proxy->scene(); scene && !scene->views().isEmpty())
                m_roots << scene->views().constFirst()->window();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~RedrawWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    [[nodiscard]] const QStringList &seen() const { return m_seen; }
    /// Whether anything reached `widget` or a widget inside it.
    [[nodiscard]] bool reached(const QWidget *widget) const { return m_reached.contains(widget) || std::any_of(
            m_reached.cbegin(), m_reached.cend(), [widget](const QWidget *w) { return widget->isAncestorOf(w); }); }

protected:
    // Returns false on every path: the watch notes events and lets them through, so the widgets
    // behave as they would without it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The application's filter also sees events of plain objects such as timers and layouts.
        // Leaving them out here is what makes the cast to QWidget below valid.
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // isAncestorOf() is false for a widget and itself, hence the separate comparison with the
        // root. It also stops at window borders, so a widget in some other top-level window does
        // not count.
        if (std::none_of(m_roots.cbegin(), m_roots.cend(),
                         [widget](const QWidget *root) { return root == widget || root->isAncestorOf(widget); }))
            return false;
        const QEvent::Type type = event->type();
        // ChildAdded is sent for layouts and other plain objects as well, and those draw nothing.
        // The event goes to the parent, so the entry names the widget that gained the child, not
        // the child. The type is tested first because the cast to QChildEvent holds for child
        // events alone.
        const bool childWidget = type == QEvent::ChildAdded
            && static_cast<QChildEvent *>(event)->child()->isWidgetType();
        if (type == QEvent::Paint || type == QEvent::LayoutRequest || childWidget) {
            // The name is stored as text at the time of the event, for example "QLabel paint", so
            // the list stays readable in a failure message whatever becomes of the widget.
            m_seen << QString::fromLatin1(widget->metaObject()->className()) + u' '
                    + (type == QEvent::Paint ? u"paint"_s : type == QEvent::LayoutRequest ? u"layout"_s : u"child"_s);
            // These are plain pointers, and reached() walks up from them through their parents. A
            // test asks reached() while the recorded widgets still exist.
            m_reached.insert(widget);
        }
        return false;
    }

private:
    // One or two windows: the one that holds the content and, when that is embedded in a canvas,
    // the one that shows it.
    QList<QWidget *> m_roots;
    QStringList m_seen;
    QSet<const QWidget *> m_reached;
};

// A recording with its dates, so that reading the same row again gives an equal recording at any clock time.
DesktopCloudRecording datedRecording(const char *id, const char *name)
{
    json::Json row = json::Json::object();
    row["id"] = id;
    // A rename changes this field alone. Two rows with the same id and different names therefore
    // differ by the title and nothing else, which lets a test follow a single changed value.
    row["file_name"] = name;
    row["recorded_at"] = "2026-12-15T01:00:00Z";
    row["uploaded_at"] = "2026-12-15T01:05:00Z";
    return DesktopCloudRecording::fromRow(row);
}

// Lets every posted event, the deferred paints included, reach its widget.
void drawPending()
{
    // One round is not enough, because handling an event can post the next: a layout request moves
    // widgets, which then ask for a paint. Three rounds let such a chain run out before a test
    // looks at the result.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row; a slot
// ending in _data supplies the rows for the slot of the same name. The helpers further down are
// declared outside the slots section, so they are not run as tests.
class TestDesktopWorkspaceScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sectionPanels_data();
    void sectionPanels();
    void refreshKeepsThePanelAndItsChoice();
    void anEqualRefreshRedrawsNothing_data();
    void anEqualRefreshRedrawsNothing();
    void aChangedValueRedrawsOnlyWhatShowsIt();
    void shareRequestWaitsForTheSharePanel();
    void aSectionEnteredAgainShowsItsLastList_data();
    void aSectionEnteredAgainShowsItsLastList();
    void deletion_data();
    void deletion();
    void thePanesDeleteAsksThenDeletes();
    void kickNoticeThenClose();
    void billingDialogOnceThenThePoll();
    void legalBookSizedFromTheWindow_data();
    void legalBookSizedFromTheWindow();
    void closingStopsEverything();
    void aRegenerationOutlivesTheSection();
    void profilePictureThroughTheServices_data();
    void profilePictureThroughTheServices();
    void clicksThroughTheCanvas();
    void theWhiteBoxIsTheWholeCanvas();
    void aSmallRepaintLeavesTheWholePicture_data();
    void aSmallRepaintLeavesTheWholePicture();
    void settingsFedFromTheState();
    void settingsActionsReachTheWorkspace();
    void accountDeletionClosesTheWorkspace_data();
    void accountDeletionClosesTheWorkspace();
    void aTimedOutPaymentCallStartsThePoll_data();
    void aTimedOutPaymentCallStartsThePoll();

private:
    [[nodiscard]] DesktopSettingsWorkspacePanel *openSettings();
    /// The next loads answer an active annual web membership whose action is "맴버쉽 해제".
    void answerPaidAnnual();
    void settle();
    [[nodiscard]] WorkspaceBody *body() const { return m_screen->body(); }
    [[nodiscard]] WorkspaceSectionHost *sections() const { return body()->sections(); }
    // Null both when no dialog is open and when the top one is of another class. The billing
    // dialog and the legal book are therefore fetched from the overlay with casts of their own.
    [[nodiscard]] DialogCard *dialog() const { return qobject_cast<DialogCard *>(m_overlay->topDialog()); }
    void press(const QString &label);

    // Lives as long as the test object and is not set back by init(), so its time runs on across
    // rows. Tests count in advances from where it stands and do not rely on an absolute time.
    ManualClock m_clock;
    // Optional so that it can begin in init() and end in cleanup() at a chosen place in the order,
    // instead of with the test object.
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeWorkspaceServices> m_fake;
    std::unique_ptr<FakeCloudBackend> m_cloud;  // what the share panel's own service reaches
    // Owns the screen and the overlay as its child widgets. The two raw pointers below are valid
    // from init() until cleanup() resets the page.
    std::unique_ptr<QWidget> m_page;
    OverlayHost *m_overlay = nullptr;
    DesktopWorkspaceScreen *m_screen = nullptr;
    // Counts the calls of the close callback handed to the screen, so tests can tell "closed once"
    // from "closed twice" and from "not yet".
    int m_closes = 0;
    int m_signOuts = 0;
    // Read when the sign-out is called, not when the screen is made, so a test can still set it
    // after init() has run.
    bool m_signOutThrows = false;
};

void TestDesktopWorkspaceScreen::init()
{
    // The clock goes in before the services and the screen are made, so that what they schedule
    // runs on m_clock. The first function puts it in place and the second sets the instance back
    // to null.
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeWorkspaceServices>();
    // Two recordings for the opening load, which the settle() at the end answers. Many tests count
    // on this order: "a" is at the top and is the one chosen at the start.
    m_fake->answers.recordings = {recording("a", "회의 A.mp3"), recording("b", "회의 B.mp3")};
    m_cloud = std::make_unique<FakeCloudBackend>();
    // The fake services hand this backend on to the share and notes panels, whose lists a test
    // answers through m_cloud rather than through m_fake->answers.
    m_fake->cloud = m_cloud->backend();
    m_closes = 0;
    m_signOuts = 0;
    m_signOutThrows = false;
    m_page = std::make_unique<QWidget>();
    // This is the canvas's design size and the layout has no margins, so the canvas is shown one
    // to one unless a test resizes the page.
    m_page->resize(1450, 890);
    auto *layout = new QVBoxLayout(m_page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new DesktopWorkspaceScreen(demoUser(),
                                          {.signOut = [this]() -> QCoro::Task<> {
                                               // Counted before the possible throw, so a sign-out
                                               // that fails still counts as one that was asked for.
                                               ++m_signOuts;
                                               // The lambda is an ordinary function that returns a
                                               // task, not a coroutine. The exception therefore
                                               // leaves the call itself, before there is a task to
                                               // await, and the caller has to cope with that as
                                               // well.
                                               if (m_signOutThrows)
                                                   throw std::runtime_error("backend sign-out failed");
                                               return async::finishedTask();
                                           },
                                           .close = [this]() { ++m_closes; }},
                                          m_fake);
    layout->addWidget(m_screen);
    // Made after the layout has taken the screen in as a child of the page. Later siblings are
    // stacked above earlier ones, so dialogs lie over the workspace.
    m_overlay = new OverlayHost(m_page.get());
    m_page->show();
    // Answers the opening load, so a test starts with the two recordings on screen and no call of
    // the opening left to confuse its counts.
    settle();
}

void TestDesktopWorkspaceScreen::cleanup()
{
    // The order matters: the widgets go first, while the services and the clock they may still use
    // are there. The services go before the cloud backend they were given, and the clock is handed
    // back last.
    m_page.reset();
    m_fake.reset();
    m_cloud.reset();
    m_clockScope.reset();
}

void TestDesktopWorkspaceScreen::settle()
{
    // Answers come before the pump, so that what the answers set going reaches the widgets before
    // the test reads them. A test that needs a call to stay open calls pump() alone instead.
    m_fake->answerEverything();
    FakeWorkspaceServices::pump();
}

void TestDesktopWorkspaceScreen::press(const QString &label)
{
    // A failed QVERIFY returns from this helper alone and the calling test runs on, although it is
    // already marked as failed.
    QVERIFY(dialog());
    for (QWidget *button : dialog()->buttons())
        if (auto *b = qobject_cast<DesktopButtonBase *>(button); b && b->label() == label) {
            QVERIFY(mouse_click::click(b));
            FakeWorkspaceServices::pump();
            // The click may have closed the dialog, so the loop must not go on through its
            // buttons. Returning here also keeps the run from reaching the failure below, which is
            // for a label that no button carries.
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
        << QStringList{u"aiNotes"_s} << 2 << 1 << u"DesktopAiNotesWorkspacePanel"_s << 0;
    QTest::newRow("the shares section: its panel") << QStringList{u"shares"_s} << 2 << 1
                                                   << u"DesktopShareWorkspacePanel"_s << 0;
    // Three panels: the opening's, the shares panel and a second recordings panel, since a panel
    // is not kept when its section is left. Two section choices give two reloads.
    QTest::newRow("back again: the first panel made anew, from its opening state")
        << QStringList{u"shares"_s, u"recordings"_s} << 3 << 2 << u"RecordingsSection"_s << 0;
    // The opening's panel and one settings panel make two. The second click finds the settings on
    // screen and raises the focus number from 1 to 2 without making the page again.
    QTest::newRow("AI connect twice: settings made once, the focus raised twice, no reload")
        << QStringList{u"aiConnect"_s, u"aiConnect"_s} << 2 << 0 << u"DesktopSettingsWorkspacePanel"_s << 2;
    // The choice is accepted and reloads the data, but no panel is made for it: the count stays at
    // the opening's one and nothing is on screen.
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
    // at() throws for a name that is not listed. The steps "aiConnect" and "refresh" have no entry
    // because the loop handles them before it looks here.
    const std::map<QString, WorkspaceSection> sectionOf{{u"recordings"_s, WorkspaceSection::Recordings},
                                                        {u"aiNotes"_s, WorkspaceSection::AiNotes},
                                                        {u"shares"_s, WorkspaceSection::Shares},
                                                        {u"admin"_s, WorkspaceSection::Admin}};
    // init() has already caused the opening load. Taking its count now lets the test compare just
    // the reloads that its own steps cause.
    const int loadsAtOpening = m_fake->count(u"recordings"_s);
    WorkspaceSidebar *sidebar = body()->sidebar();
    for (const QString &step : steps) {
        if (step == QLatin1String("aiConnect"))
            QVERIFY(mouse_click::click(sidebar->aiConnectItem()));
        else if (step == QLatin1String("refresh"))
            m_clock.advance(WorkspaceLoader::kRefreshInterval);
        else
            body()->chooseSection(sectionOf.at(step));
        // Settled after every step, so the next one starts with no load open. Otherwise a step
        // could meet the reload of the step before it, and the counts would depend on how the two
        // overlap.
        settle();
    }
    QCOMPARE(sections()->panelsMade(), made);
    QCOMPARE(m_fake->count(u"recordings"_s) - loadsAtOpening, reloads);
    QCOMPARE(sections()->panel() ? QString::fromLatin1(sections()->panel()->metaObject()->className()) : QString(),
             panel);
    QCOMPARE(body()->state()->mcpFocus(), mcpFocus);
}

void TestDesktopWorkspaceScreen::refreshKeepsThePanelAndItsChoice()
{
    auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list);
    QCOMPARE(list->selectedId(), u"a"_s);  // the first recording chosen at once
    list->select(u"b"_s);
    QCOMPARE(list->detail()->recording()->id(), u"b"_s);
    QCOMPARE(list->detail()->title()->fullText(), u"회의 B"_s);
    // The number of recordings the pane has opened so far. It already includes the opening's
    // choice and the selection of "b", so the test asks that it does not grow, not that it has a
    // given value.
    const int opened = list->detail()->openedRecordings();

    // A refresh brings new objects of the same recordings, and one more at the top.
    m_fake->answers.recordings = {recording("c", "새 녹음.mp3"), recording("a", "회의 A.mp3"),
                                  recording("b", "회의 B.mp3")};
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    // Compares pointers: the refresh must update the panel that is there. An equal panel made anew
    // would lose the chosen recording and the state of the pane.
    QCOMPARE(sections()->panel(), list);
    QCOMPARE(titles(list), (QStringList{u"새 녹음"_s, u"회의 A"_s, u"회의 B"_s}));
    QCOMPARE(list->selectedId(), u"b"_s);
    QCOMPARE(list->detail()->openedRecordings(), opened);  // the pane was handed the same recording: no reload
    QCOMPARE(body()->sidebar()->navItem(WorkspaceSection::Recordings)->count(), std::optional(u"3"_s));
}

void TestDesktopWorkspaceScreen::anEqualRefreshRedrawsNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("the 15 s refresh") << u"refresh"_s;
    QTest::newRow("a realtime change of the usage account") << u"realtime"_s;
    QTest::newRow("back in the foreground") << u"foreground"_s;
}

void TestDesktopWorkspaceScreen::anEqualRefreshRedrawsNothing()
{
    QFETCH(QString, trigger);
    // Dated rows replace those of init() and are loaded and drawn before anything is watched. The
    // reload under test then meets equal values already on screen, so a redraw can come from that
    // reload alone.
    m_fake->answers.recordings = {datedRecording("a", "회의 A.mp3"), datedRecording("b", "회의 B.mp3")};
    m_fake->answers.quota = DesktopCloudStorageQuota(1'000'000, 250'000);
    m_fake->answers.product = DesktopRegisteredProduct(u"AI Orbette"_s, u"ORB-1"_s);
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    drawPending();
    auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list);
    const int opened = list->detail()->openedRecordings();

    // The same rows read again, as new objects: nothing on screen is made, laid out or painted again.
    m_fake->answers.recordings = {datedRecording("a", "회의 A.mp3"), datedRecording("b", "회의 B.mp3")};
    const int reloads = m_fake->count(u"recordings"_s);
    // Created after drawPending() and before the trigger, so it sees what the reload does and
    // nothing of the set-up.
    RedrawWatch watch(body());
    if (trigger == QLatin1String("refresh"))
        m_clock.advance(WorkspaceLoader::kRefreshInterval);
    else if (trigger == QLatin1String("realtime"))
        m_fake->usageUpdate();
    else
        body()->loader()->onApplicationStateChanged(Qt::ApplicationActive);
    settle();
    // Paints and layout requests are posted, not carried out at once. Without this the check below
    // could pass while a redraw was still waiting in the queue.
    drawPending();
    // Guards against an empty success: if the trigger started no read, nothing would be redrawn
    // either, and the next check would prove nothing.
    QCOMPARE(m_fake->count(u"recordings"_s), reloads + 1);  // it did read
    QVERIFY2(watch.seen().isEmpty(), qPrintable(watch.seen().mid(0, 12).join(u", ")));
    QCOMPARE(sections()->panel(), list);
    QCOMPARE(list->detail()->openedRecordings(), opened);
}

void TestDesktopWorkspaceScreen::aChangedValueRedrawsOnlyWhatShowsIt()
{
    m_fake->answers.recordings = {datedRecording("a", "회의 A.mp3"), datedRecording("b", "회의 B.mp3")};
    m_fake->answers.quota = DesktopCloudStorageQuota(1'000'000, 250'000);
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    drawPending();
    auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list);
    // Kept to compare as a pointer after both refreshes: the list must update the card it has, not
    // put a new one in its place.
    const RecordingCard *firstCard = list->main()->column()->list()->card(0);

    // More storage used: the sidebar's storage figures are redrawn, the recordings, the month and the pane are not.
    m_fake->answers.quota = DesktopCloudStorageQuota(1'000'000, 600'000);
    RedrawWatch watch(body());
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    drawPending();
    // The positive check comes first: it shows that the watch does catch redraws, which gives the
    // three negative checks after it their meaning.
    QVERIFY2(watch.reached(body()->sidebar()->membershipCard()), qPrintable(watch.seen().join(u", ")));
    QVERIFY2(!watch.reached(list->main()->column()), qPrintable(watch.seen().join(u", ")));
    QVERIFY2(!watch.reached(list->main()->calendar()), qPrintable(watch.seen().join(u", ")));
    QVERIFY2(!watch.reached(list->detail()), qPrintable(watch.seen().join(u", ")));
    QCOMPARE(list->main()->column()->list()->card(0), firstCard);

    // A recording renamed: its card shows the new title, in the card it had.
    m_fake->answers.recordings = {datedRecording("a", "주간 회의.mp3"), datedRecording("b", "회의 B.mp3")};
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    QCOMPARE(list->main()->column()->list()->card(0), firstCard);
    QCOMPARE(titles(list), (QStringList{u"주간 회의"_s, u"회의 B"_s}));
}

void TestDesktopWorkspaceScreen::shareRequestWaitsForTheSharePanel()
{
    // Looked up again at each use, because the panel is made anew whenever the section is entered
    // and an older pointer would point to one that has gone.
    const auto sharePanel = [this]() { return qobject_cast<DesktopShareWorkspacePanel *>(sections()->panel()); };
    const auto shareFromTheDetail = [this]() {
        auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
        QVERIFY(list);
        QVERIFY(mouse_click::click(list->detail()->footer()->shareButton()));
        settle();
    };
    const auto go = [this](WorkspaceSection section) {
        QVERIFY(mouse_click::click(body()->sidebar()->navItem(section)));
        settle();
    };
    // Put in place before the click, because the share panel reads its list from the cloud as soon
    // as its section is shown. The same goes for each later entry into the section.
    m_cloud->answer(FakeCloudBackend::value(share_rows::listAnswer({})));
    // The share button switches the section from inside its own release, which travels through the canvas's
    // scene: the panel it sits in must outlive that event, though it counts as gone from the switch on.
    QPointer<RecordingsSection> list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list);
    bool aliveAtTheSwitch = false;
    bool goneAtTheSwitch = false;
    // Runs inside the click, at the moment the section changes, which is the one time when both
    // facts can be seen. It writes to local variables by reference, so it is disconnected right
    // after the click, before a later change of section could overwrite them.
    const auto watch = connect(body()->state(), &WorkspaceState::sectionChanged, this, [&]() {
        aliveAtTheSwitch = bool(list);
        goneAtTheSwitch = retirement::isGone(list) && list && list->isHidden();
    });
    QVERIFY(mouse_click::click(list->detail()->footer()->shareButton()));
    disconnect(watch);
    QVERIFY(aliveAtTheSwitch);
    QVERIFY(goneAtTheSwitch);
    settle();
    // deleteLater() only posts an event, and events of this type have to be sent by name here.
    // Once they are, the pointer must be null: the old panel's life is extended past the click,
    // not for good.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!list);
    QCOMPARE(body()->state()->section(), WorkspaceSection::Shares);
    QVERIFY(sharePanel());
    const DesktopShareWorkspacePanel::Request first = sharePanel()->state()->pendingRequest();
    QVERIFY(first);
    QCOMPARE(first->sourceId(), u"a"_s);
    QCOMPARE(first->title(), u"회의 A"_s);
    QCOMPARE(sharePanel()->detail()->shown(), ShareDetailPanel::Shown::Pending);

    // Leaving and coming back offers the same request again, to a panel made anew.
    go(WorkspaceSection::Recordings);
    m_cloud->answer(FakeCloudBackend::value(share_rows::listAnswer({})));
    go(WorkspaceSection::Shares);
    // Requests are compared by identity, not by content. The new panel must be given the very same
    // request object, which is how the workspace later tells which request a finished link belongs
    // to.
    QCOMPARE(sharePanel()->state()->pendingRequest(), first);

    // Once its link is made the workspace drops it: back again, no pending detail, the new link listed.
    m_cloud->answer(FakeCloudBackend::value(share_rows::createdAnswer({"new"})));
    QVERIFY(mouse_click::click(sharePanel()->createPanel()->button()));
    settle();
    QVERIFY(dialog());
    // The first button of the notice that follows a created link. The workspace's pending request
    // is checked once the notice is closed.
    QVERIFY(mouse_click::click(dialog()->buttons().constFirst()));
    settle();
    QVERIFY(!body()->state()->pendingShare());
    go(WorkspaceSection::Recordings);
    m_cloud->answer(FakeCloudBackend::value(share_rows::listAnswer({{"new"}})));
    go(WorkspaceSection::Shares);
    QVERIFY(!sharePanel()->state()->pendingRequest());
    QCOMPARE(sharePanel()->detail()->shown(), ShareDetailPanel::Shown::Link);
    QCOMPARE(sharePanel()->list()->cardCount(), 1);
    QCOMPARE(sharePanel()->list()->card(0)->linkId(), u"new"_s);

    // Sharing the same recording again is a new request, which the panel takes though it is equal in value.
    go(WorkspaceSection::Recordings);
    m_cloud->answer(FakeCloudBackend::value(share_rows::listAnswer({{"new"}})));
    shareFromTheDetail();
    const DesktopShareWorkspacePanel::Request second = sharePanel()->state()->pendingRequest();
    // Same recording and same values, but a different object. If the two were compared by value,
    // sharing a recording a second time would look like a request already dealt with.
    QVERIFY(second && second != first);

    // A link made for it after its panel went does not clear the request shared after it.
    const auto creating = m_cloud->holdNext();
    QVERIFY(mouse_click::click(sharePanel()->createPanel()->button()));
    go(WorkspaceSection::Recordings);
    m_cloud->answer(FakeCloudBackend::value(share_rows::listAnswer({{"new"}})));
    shareFromTheDetail();
    const DesktopShareWorkspacePanel::Request third = body()->state()->pendingShare();
    QVERIFY(third && third != second);
    creating->settle(share_rows::createdAnswer({"late"}));
    settle();
    // The late answer belongs to the second request, so the third must survive it. Dropping
    // whatever request is pending when a link is finished would lose the one the user has just
    // made.
    QCOMPARE(body()->state()->pendingShare(), third);
    // The panel that asked for the link is gone, so its success notice must not appear over
    // another panel.
    QVERIFY(!dialog());
}

// A section left and entered again while its list cannot be read shows the list it had, not the failure; only
// a section that never read its list says so.
void TestDesktopWorkspaceScreen::aSectionEnteredAgainShowsItsLastList_data()
{
    QTest::addColumn<WorkspaceSection>("section");
    QTest::newRow("AI notes") << WorkspaceSection::AiNotes;
    QTest::newRow("shares") << WorkspaceSection::Shares;
}

void TestDesktopWorkspaceScreen::aSectionEnteredAgainShowsItsLastList()
{
    QFETCH(WorkspaceSection, section);
    const auto go = [this](WorkspaceSection to) {
        QVERIFY(mouse_click::click(body()->sidebar()->navItem(to)));
        settle();
    };
    // What the section lists, and whether it shows that its list could not be read.
    const auto shown = [this]() -> std::pair<QStringList, bool> {
        QStringList titles;
        if (auto *notes = qobject_cast<DesktopAiNotesWorkspacePanel *>(sections()->panel())) {
            // The notes list may hold cards that are hidden, so just the visible ones count as
            // listed. Failure is read in the same call, because the test must be able to see a
            // list and a failure side by side.
            for (int i = 0; i < notes->list()->cardCount(); ++i)
                if (notes->list()->card(i)->isVisible())
                    titles << notes->list()->card(i)->title();
            return {titles, notes->list()->failure()->isVisible()};
        }
        auto *shares = qobject_cast<DesktopShareWorkspacePanel *>(sections()->panel());
        // A text that none of the expected lists contains: with the wrong panel on screen the
        // comparison fails and its message says why.
        if (!shares)
            return {{u"no panel"_s}, false};
        if (!shares->list()->showsFailure())
            for (int i = 0; i < shares->list()->cardCount(); ++i)
                titles << shares->list()->card(i)->linkId();
        return {titles, shares->list()->showsFailure()};
    };
    const auto answerList = [&]() {
        if (section == WorkspaceSection::AiNotes)
            m_cloud->answer(FakeCloudBackend::value(note_rows::listAnswer({note_rows::stored("n1", "지난 노트")})));
        else
            m_cloud->answer(FakeCloudBackend::value(share_rows::listAnswer({{"l1"}})));
    };
    const auto failList = [this]() {
        // Drops answers that are still queued, so that the next read of the list meets the failure
        // and not an earlier success.
        m_cloud->answers.clear();
        m_cloud->answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Network, BackendError::Area::Functions,
                                                             u"unreachable"_s)));
    };
    const QStringList listed{section == WorkspaceSection::AiNotes ? u"지난 노트"_s : u"l1"_s};

    // The three entries build on each other: a failure with nothing read before, then a success,
    // then a failure with a list to fall back on. The same failure gives an empty list with a
    // notice the first time and the earlier list without one the last time.
    failList();
    go(section);
    QCOMPARE(shown(), (std::pair<QStringList, bool>{{}, true}));
    go(WorkspaceSection::Recordings);
    answerList();
    go(section);
    QCOMPARE(shown(), (std::pair<QStringList, bool>{listed, false}));
    go(WorkspaceSection::Recordings);
    failList();
    go(section);
    QCOMPARE(shown(), (std::pair<QStringList, bool>{listed, false}));
}

void TestDesktopWorkspaceScreen::thePanesDeleteAsksThenDeletes()
{
    // The pane's "삭제" is the list's deletion, with its confirmation, for the recording the pane shows.
    auto *list = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(list && list->detail()->recording());
    // Copied before the click, because the pane may show another recording, or none, once this one
    // is deleted.
    const QString shown = list->detail()->recording()->id();
    DesktopOutlineButton *remove = list->detail()->footer()->deleteButton();
    QVERIFY(remove->isVisible());
    QCOMPARE(remove->accessibleName(), u"삭제"_s);
    QVERIFY(mouse_click::click(remove));
    FakeWorkspaceServices::pump();
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"클라우드 녹음 삭제"_s);
    // The dialog is open but not answered, so no delete call may have gone out yet.
    QVERIFY(m_fake->deleted.isEmpty());
    press(u"삭제"_s);
    QCOMPARE(m_fake->deleted, QStringList{shown});
}

void TestDesktopWorkspaceScreen::deletion_data()
{
    QTest::addColumn<QString>("answer");  // the confirmation: a button's label, or "barrier"
    // The text is the bare reason. The notice must repeat it as it is, so the row uses the same
    // words for the failure and for the expected dialog text.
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
    QVERIFY(mouse_click::click(deleteButtonOf(list)));
    FakeWorkspaceServices::pump();
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"클라우드 녹음 삭제"_s);
    QCOMPARE(dialog()->textLabel()->text(),
             u"회의 A 녹음을 삭제할까요?\n삭제하면 데스크톱 클라우드 목록에서 사라집니다."_s);
    // Corners of 8: (4, 4) lies inside them, outside a dialog's corners of 20.
    QImage card(dialog()->size(), QImage::Format_ARGB32);
    card.fill(Qt::transparent);
    // Draws the dialog and its children but not a window background, which would fill the whole
    // rectangle and hide the rounding.
    dialog()->render(&card, {}, {}, QWidget::DrawChildren);
    // With a radius of 8 the corner's centre is (8, 8), and (4, 4) is about 5.7 away, so it is
    // inside. With a radius of 20 the centre is (20, 20) and the distance about 22.6, so the pixel
    // would be empty. (0, 0) is about 11.3 from (8, 8) and lies outside either way.
    QCOMPARE(card.pixelColor(4, 4), theme::color(theme::Color::SurfaceBg));
    QCOMPARE(card.pixelColor(0, 0).alpha(), 0);
    if (answer == QLatin1String("barrier"))
        mouse_click::click(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, QPoint(2, 2));
    else
        press(answer);
    FakeWorkspaceServices::pump();
    // Taken while the delete call is still open, so the difference further down counts the reload
    // that follows its answer and no earlier one.
    const int reloadsBefore = m_fake->count(u"recordings"_s);
    if (answer != u"삭제"_s) {
        QCOMPARE(m_overlay->openDialogs(), 0);
        QVERIFY(m_fake->deleted.isEmpty());
    } else {
        QCOMPARE(m_fake->deleted, QStringList{u"a"_s});
        const auto call = m_fake->last(u"delete"_s);
        if (failure.isEmpty()) {
            // The fake keeps returning the rows it was given, so the test takes the recording out
            // itself. The card then disappears through the reload, not through the delete call
            // alone.
            m_fake->answers.recordings = {recording("b", "회의 B.mp3")};
            call->answer(true);
        } else {
            // The error and the settled flag are set before complete(), because completing wakes
            // the waiting code, which must find the outcome in place.
            call->error = std::make_exception_ptr(CloudChangeError(failure));
            call->settled = true;
            call->done.complete();
        }
        settle();
    }
    // Just the confirmed and successful deletion reloads the list. Cancelling and a refusal leave
    // both cards without reading anything.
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
    // A refresh on its way when the other desktop takes over; without a session it would read an empty list.
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    // Pumped without answering, so the refresh stays open while the kick happens; the next line
    // makes sure that it does.
    FakeWorkspaceServices::pump();
    QVERIFY(!m_fake->pending(u"recordings"_s).empty());
    m_fake->signOutFails = true;  // the backend's end failing still closes: the session here is gone
    (void)startTask(m_fake->kick());
    FakeWorkspaceServices::pump();
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"다른 기기에서 로그인했습니다"_s);
    // Behind the notice the workspace shows what it had: the late answer is dropped and the timers start nothing.
    QVERIFY(!m_fake->watching);
    QCOMPARE(m_fake->liveSubscriptions, 0);
    // If the late answer were taken in, the list would be empty and the sidebar would count 0. The
    // checks below still expect two recordings.
    m_fake->answers.recordings = {};
    m_fake->answerEverything();
    m_fake->log.clear();
    // Three refresh intervals with nothing in the log: the timers have stopped, and it is not just
    // that a refresh was not yet due.
    m_clock.advance(WorkspaceLoader::kRefreshInterval * 3);
    FakeWorkspaceServices::pump();
    QCOMPARE(m_fake->log, QStringList());
    QCOMPARE(body()->sidebar()->navItem(WorkspaceSection::Recordings)->count(), std::optional(u"2"_s));
    QCOMPARE(titles(qobject_cast<RecordingsSection *>(sections()->panel())), (QStringList{u"회의 A"_s, u"회의 B"_s}));
    // A point near the corner of the layer behind the dialog, away from the dialog itself.
    mouse_click::click(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, QPoint(2, 2));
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
    // Plain text, so a display name that contains markup is shown as it was typed.
    QCOMPARE(body()->sidebar()->nameLabel()->textFormat(), Qt::PlainText);
    QVERIFY(m_fake->watching);
    m_screen->closeWorkspace();
    QVERIFY(!m_fake->watching);
    QCOMPARE(m_fake->liveSubscriptions, 0);
    m_fake->log.clear();
    m_clock.advance(std::chrono::minutes(5));
    // Choosing a section normally reloads the data. After closing, neither this nor the five
    // minutes before it may cause a call.
    body()->chooseSection(WorkspaceSection::AiNotes);
    settle();
    QCOMPARE(m_fake->log, QStringList());
}

// The summary regeneration belongs to the workspace: a run left for "설정" is saved, shows on return, and the
// workspace's end cancels the next one and saves nothing of it.
void TestDesktopWorkspaceScreen::aRegenerationOutlivesTheSection()
{
    const DesktopCloudRecording withAi = workspace_rows::recording("a", "회의 A.mp3")
                                             .copyWithAiResult(Json{{"transcript_count", 1}, {"summary_count", 1}});
    m_fake->answers.recordings = {withAi};
    // Regeneration calls stay open until the test answers them, so it can leave the section or
    // close the workspace while one is running.
    m_fake->detail->heldOpen = {u"regenerate"_s};
    m_fake->detail->answers.aiResults = {
        {u"a"_s, DesktopCloudAiResult({DesktopAiTranscriptSegment(u"화자1"_s, u"안녕하세요."_s, 0ms, 2'000ms)},
                                      {DesktopAiSummaryBlock(u"요약"_s, u"서버 요약"_s)}, std::nullopt, std::nullopt,
                                      {})}};
    body()->chooseSection(WorkspaceSection::Recordings);
    settle();
    auto regenerate = [this]() {
        auto *section = qobject_cast<RecordingsSection *>(sections()->panel());
        QVERIFY(section);
        // Fetched anew at each call: the section is made again between the two runs, and the
        // pane's state with it.
        RecordingDetailState *pane = section->detail()->state();
        QVERIFY(pane->canRegenerate());
        pane->regenerateSummary();
        press(u"다시 만들기"_s);
        QVERIFY(pane->regenerating());
    };
    regenerate();
    QCOMPARE(int(m_fake->detail->regenerations.size()), 1);
    body()->chooseSection(WorkspaceSection::Settings);
    settle();
    DesktopRegenResult result;
    result.summaryBlocks = {DesktopAiSummaryBlock(u"요약"_s, u"다시 만든 요약"_s)};
    // Answered while the settings are on screen and no recordings panel exists. The save that
    // follows can therefore not depend on the panel that started the run.
    m_fake->detail->regenerations.front().call->answer(result);
    QCOMPARE(m_fake->detail->summarySaves, QStringList{u"a"_s});

    body()->chooseSection(WorkspaceSection::Recordings);
    settle();
    auto *section = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(section);
    const std::optional<DesktopCloudAiResult> shown = section->detail()->state()->effectiveAiResult();
    QVERIFY(shown);
    // The test itself leaves the fake's stored result at the older summary, and the returning
    // panel must show the regenerated one.
    QCOMPARE(shown->summaryBlocks().front().text(), u"다시 만든 요약"_s);

    regenerate();
    m_screen->closeWorkspace();
    QVERIFY(m_fake->detail->regenerations.back().isCancelled());
    // An answer that arrives after the cancellation. The list of saves must still hold just the
    // first run's entry.
    m_fake->detail->regenerations.back().call->answer(result);
    QCOMPARE(m_fake->detail->summarySaves, QStringList{u"a"_s});
}

void TestDesktopWorkspaceScreen::billingDialogOnceThenThePoll()
{
    m_fake->log.clear();
    // The free allowance used up: the sidebar's notice offers the membership; a double click on it.
    QWidget *offer = body()->sidebar()->membershipCard()->quotaBundle()->notice()->button();
    // The second click falls while the status is still being read. It must start neither a second
    // read nor a second dialog, which the log and the dialog count below check.
    QVERIFY(mouse_click::doubleClick(offer));
    FakeWorkspaceServices::pump();
    QCOMPARE(m_fake->log, QStringList{u"billing"_s});  // read again before the dialog, once
    // The dialog shows what the read brought, not the status loaded before it.
    DesktopMembershipBillingStatus::Fields annual;
    annual.plan = u"annual"_s;
    annual.status = u"active"_s;
    annual.provider = u"stripe"_s;
    // Answered by hand with an annual plan, which the opening load did not bring, so
    // isCurrentAnnual() can be true through this read alone.
    m_fake->last(u"billing"_s)->answer(DesktopMembershipBillingStatus(annual));
    QCOMPARE(m_overlay->openDialogs(), 1);
    auto *shown = qobject_cast<MembershipBillingDialog *>(m_overlay->topDialog());
    QVERIFY(shown);
    QVERIFY(shown->isCurrentAnnual());
    QVERIFY(body()->isBillingOpen());
    // While the dialog is open nothing is polled; the poll begins when it closes.
    QVERIFY(!body()->loader()->isPolling());

    // Closed by a click outside: the poll starts with its first tick at once.
    mouse_click::click(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, QPoint(2, 2));
    FakeWorkspaceServices::pump();
    QCOMPARE(m_overlay->openDialogs(), 0);
    QVERIFY(body()->loader()->isPolling());
    // The clock has not moved since the dialog closed, so this one sync is the poll's immediate
    // first tick and not a timed one.
    QCOMPARE(m_fake->count(u"sync"_s), 1);
    settle();

    // And again through its own close button.
    QVERIFY(mouse_click::click(offer));
    settle();
    auto *dialog = qobject_cast<MembershipBillingDialog *>(m_overlay->topDialog());
    QVERIFY(dialog);
    QVERIFY(mouse_click::click(dialog->closeButton()));
    FakeWorkspaceServices::pump();
    QCOMPARE(m_overlay->openDialogs(), 0);
    // Closing a second time adds one sync at once, again with the clock standing still.
    QCOMPARE(m_fake->count(u"sync"_s), 2);
}

void TestDesktopWorkspaceScreen::legalBookSizedFromTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("book");
    // The book is 152 narrower and 116 lower than the window: 1450 - 152 = 1298 and 890 - 116 =
    // 774. The next row follows the same rule, 1100 - 152 = 948 and 700 - 116 = 584, so the size
    // comes from the real window.
    QTest::newRow("the design size") << QSize(1450, 890) << QSize(1298, 774);
    QTest::newRow("a smaller window, not the scaled canvas") << QSize(1100, 700) << QSize(948, 584);
}

void TestDesktopWorkspaceScreen::legalBookSizedFromTheWindow()
{
    QFETCH(QSize, window);
    QFETCH(QSize, book);
    m_page->resize(window);
    FakeWorkspaceServices::pump();
    // Makes sure that the page took the size. A minimum size holding it larger would make the
    // expected book size wrong for another reason.
    QCOMPARE(m_page->size(), window);
    auto shown = startTask(body()->showLegalBook());
    auto *dialog = qobject_cast<DesktopLegalBookPanel *>(m_overlay->topDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), book);
    QCOMPARE(dialog->closeButton()->toolTip(), u"닫기"_s);
    QVERIFY(mouse_click::click(dialog->closeButton()));
    FakeWorkspaceServices::pump();
    // The task ends when the book is closed, so whoever waits for showLegalBook() goes on from
    // there.
    QVERIFY(shown->done);
}

void TestDesktopWorkspaceScreen::profilePictureThroughTheServices_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("https: fetched and shown") << u"https://cdn.velmora.example/a.png"_s << true;
    QTest::newRow("http: fetched and shown")
        << u"http://127.0.0.1:54321/storage/v1/object/public/avatars/u1/a.png"_s << true;
    // The address is still kept by the avatar, as the test checks for all rows; what must not
    // happen is a request for the picture.
    QTest::newRow("a local file is never read") << u"file:///etc/passwd"_s << false;
    QTest::newRow("another scheme is never fetched") << u"ftp://cdn.velmora.example/a.png"_s << false;
}

void TestDesktopWorkspaceScreen::profilePictureThroughTheServices()
{
    QFETCH(QString, address);
    QFETCH(bool, fetched);
    ProfileAvatar *avatar = body()->sidebar()->avatar();
    QVERIFY(avatar->picture().isNull());
    m_clock.advance(WorkspaceLoader::kRefreshInterval); // the refresh reads the profile row again
    // Pumped without answering, so that the profile read stays open and the test can answer it
    // with its own row.
    FakeWorkspaceServices::pump();
    json::Json row = json::Json::object();
    row["display_name"] = "김하늘";
    row["avatar_url"] = address.toStdString();
    m_fake->last(u"profile"_s)->answer(std::optional<json::Json>(row));
    QCOMPARE(avatar->address(), std::optional(address));
    QCOMPARE(m_fake->pictures, fetched ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    if (!fetched)
        return;
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // A real PNG, encoded in memory, so the avatar has to decode it. The size of 64 x 64 then
    // shows that the picture came through.
    m_fake->last(u"picture"_s)->answer(png);
    QCOMPARE(avatar->picture().size(), QSize(64, 64));
}

void TestDesktopWorkspaceScreen::clicksThroughTheCanvas()
{
    // As the window's mouse reaches them: through the canvas's view, which passes a release only to a widget
    // that took the press.
    const auto click = [](QWidget *target) {
        QVERIFY(mouse_click::click(target));
        FakeWorkspaceServices::pump();
    };
    auto *section = qobject_cast<RecordingsSection *>(sections()->panel());
    QVERIFY(section);
    click(section->main()->column()->list()->card(1));
    QCOMPARE(section->selectedId(), u"b"_s);

    // The sidebar's membership line of a free member opens the billing dialog.
    DesktopAiUsageStatus::Fields trial;
    // 600 seconds left and 17,400 used make 18,000, that is 5 hours. The free benefit is active
    // and not used up, so the sidebar offers the membership through its line and not through the
    // notice that the used-up allowance shows.
    trial.freeRemainingSeconds = 600;
    trial.freeUsedSeconds = 17'400;
    trial.freeBenefitActive = true;
    m_fake->answers.usage = DesktopAiUsageStatus(trial);
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    m_fake->log.clear();
    click(body()->sidebar()->membershipCard()->quotaBundle()->membershipLine());
    // The dialog waits for the status to be read again. That one read is enough to show that the
    // click arrived, and it is left unanswered here.
    QCOMPARE(m_fake->log, QStringList{u"billing"_s});
}

void TestDesktopWorkspaceScreen::theWhiteBoxIsTheWholeCanvas()
{
    // 1450 x 890 of content, the shadow outside it: in a wider window the page shows at the sides, shaded next to
    // the box, and the sidebar starts at the box's very edge.
    QCOMPARE(body()->geometry(), QRect(QPoint(0, 0), DesignCanvas::designSize()));
    // As high as the design but 150 wider: the scale stays at 1 and 150 / 2 = 75 pixels of page
    // are left on either side.
    m_page->resize(1600, 890);
    FakeWorkspaceServices::pump();
    const QImage shot = m_page->grab().toImage();
    QCOMPARE(m_screen->canvas()->scaleFactor(), 1.0);
    QCOMPARE(m_screen->canvas()->canvasRect().topLeft(), QPointF(75, 0));
    const QRect box(QPoint(75, 0), DesignCanvas::designSize());
    const QColor page = theme::color(theme::Color::PageBg);
    // Three samples at half height: x = 10 is well away from the box and shows the bare page, x =
    // 73 lies 2 pixels outside it and must be shaded, and x = 77 lies 2 pixels inside and already
    // has the sidebar's colour.
    QCOMPARE(shot.pixelColor(10, 445), page);
    QVERIFY2(shot.pixelColor(box.left() - 2, 445) != page, "no shadow beside the box");
    QCOMPARE(shot.pixelColor(box.left() + 2, 445), theme::color(theme::Color::SidebarBg));
}

void TestDesktopWorkspaceScreen::aSmallRepaintLeavesTheWholePicture_data()
{
    // design pixels of the box; the window at one to one with the page at the sides, and scaled down
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("area");
    const QSize wide(1600, 890), scaled(1280, 720);
    // The box ends at x = 1450. The edge strip covers 1440 to 1448 and stays inside, the next area
    // starts at 1444 and runs 12 wide across the edge, and the last starts at 1451, wholly
    // outside. With two window sizes the five areas give ten rows.
    const QList<std::pair<const char *, QRect>> areas = {
        {"inside the box", QRect(660, 530, 390, 240)},
        {"in the box's corner", QRect(1, 1, 8, 8)},
        {"along the box's edge", QRect(1440, 300, 9, 200)},
        {"across the box's edge", QRect(1444, 600, 12, 40)},
        {"on the shadow beside it", QRect(1451, 300, 5, 100)},
    };
    for (const auto &[name, area] : areas) {
        QTest::addRow("%s, one to one", name) << wide << area;
        QTest::addRow("%s, scaled", name) << scaled << area;
    }
}

void TestDesktopWorkspaceScreen::aSmallRepaintLeavesTheWholePicture()
{
    // What a small repaint leaves on screen (the playing line, a scrolled list) is what a whole repaint draws:
    // the shadow and the box's corners and outline included.
    QFETCH(QSize, window);
    QFETCH(QRect, area);
    m_page->resize(window);
    FakeWorkspaceServices::pump();
    drawPending();
    QScreen *screen = m_page->screen();
    // Reads the pixels from the screen. Grabbing the widget would draw it afresh, and the
    // leftovers of a partial repaint would not be seen.
    auto onScreen = [&]() { return screen->grabWindow(m_page->winId()).toImage(); };
    DesignCanvas *canvas = m_screen->canvas();
    // The reference is taken after a full repaint, so the later comparison has a picture that does
    // not depend on what was drawn before.
    canvas->viewport()->update();
    drawPending();
    const QImage whole = onScreen();
    QVERIFY(!whole.isNull());
    // The area is in design pixels and the viewport repaints in its own, so it is mapped through
    // the view's scale first. Mapping gives a polygon, of which the bounding rectangle is updated.
    canvas->viewport()->update(canvas->mapFromScene(QRectF(area)).boundingRect());
    drawPending();
    QCOMPARE(onScreen(), whole);
}

void TestDesktopWorkspaceScreen::answerPaidAnnual()
{
    // Usage and billing are set together because both feed the settings page: the plan pill from
    // one, the billing panel from the other. Nothing changes on screen until the next load, so a
    // refresh or openSettings() has to follow.
    DesktopAiUsageStatus::Fields paid;
    paid.membershipPlan = u"annual"_s;
    paid.membershipStatus = u"active"_s;
    paid.hasActiveMembership = true;
    m_fake->answers.usage = DesktopAiUsageStatus(paid);
    DesktopMembershipBillingStatus::Fields annual;
    annual.plan = u"annual"_s;
    annual.status = u"active"_s;
    annual.provider = u"stripe"_s;
    annual.actionLabel = u"맴버쉽 해제"_s;
    m_fake->answers.billing = DesktopMembershipBillingStatus(annual);
}

DesktopSettingsWorkspacePanel *TestDesktopWorkspaceScreen::openSettings()
{
    body()->chooseSection(WorkspaceSection::Settings);
    settle();
    // Null when another panel is on screen, which the callers check.
    return qobject_cast<DesktopSettingsWorkspacePanel *>(sections()->panel());
}

void TestDesktopWorkspaceScreen::settingsFedFromTheState()
{
    DesktopSettingsWorkspacePanel *settings = openSettings();
    QVERIFY(settings);
    // The mail address is shown masked, its first letter followed by three stars before the @.
    QCOMPARE(settings->profileRow()->text(), u"김하늘 · d***@velmora.example"_s);
    QCOMPARE(settings->planPill()->label(), DesktopAiUsageStatus::fallback().planLabel());
    QVERIFY(!settings->productLoadingCard()->isVisible());
    QVERIFY(!settings->productCard()->showsProduct());
    auto *billing = settings->findChild<DesktopBillingInfoPanel *>();
    QVERIFY(billing);
    QVERIFY(!billing->isPaid());

    // A refresh with a membership and a device hands the same page and billing panel the new values.
    answerPaidAnnual();
    json::Json device = json::Json::object();
    device["product_name"] = "AI Orbette";
    device["serial_number"] = "ORB-2026-0001";
    m_fake->answers.product = DesktopRegisteredProduct::fromJson(device);
    m_clock.advance(WorkspaceLoader::kRefreshInterval);
    settle();
    // The page and its billing panel are compared as pointers: new values reach the widgets that
    // are there, so the user's place on the page is kept while the contents turn to the paid
    // state.
    QCOMPARE(sections()->panel(), settings);
    QCOMPARE(settings->findChild<DesktopBillingInfoPanel *>(), billing);
    QVERIFY(billing->isPaid());
    QVERIFY(billing->actionButton());
    QVERIFY(settings->planPill()->isHighlighted());
    QVERIFY(settings->productCard()->showsProduct());
}

void TestDesktopWorkspaceScreen::settingsActionsReachTheWorkspace()
{
    DesktopSettingsWorkspacePanel *settings = openSettings();
    QVERIFY(settings);
    // "약관 보기": the legal book over the workspace.
    QVERIFY(mouse_click::scrollToAndClick(settings->supportPanel()->button()));
    FakeWorkspaceServices::pump();
    auto *book = qobject_cast<DesktopLegalBookPanel *>(m_overlay->topDialog());
    QVERIFY(book);
    QVERIFY(mouse_click::click(book->closeButton()));
    FakeWorkspaceServices::pump();
    QCOMPARE(m_overlay->openDialogs(), 0);

    // The billing panel's button: the status read again, then the billing dialog.
    m_fake->log.clear();
    auto *billing = settings->findChild<DesktopBillingInfoPanel *>();
    QVERIFY(billing && billing->billingButton());
    QVERIFY(mouse_click::scrollToAndClick(billing->billingButton()));
    FakeWorkspaceServices::pump();
    // The dialog may not open on the status read earlier, so one billing read goes out first. The
    // dialog is looked for after settle() has answered it.
    QCOMPARE(m_fake->log, QStringList{u"billing"_s});
    settle();
    QVERIFY(qobject_cast<MembershipBillingDialog *>(m_overlay->topDialog()));
    QVERIFY(body()->isBillingOpen());
}

void TestDesktopWorkspaceScreen::accountDeletionClosesTheWorkspace_data()
{
    QTest::addColumn<QString>("confirm"); // the confirmation's button
    QTest::addColumn<QString>("answer");  // the request's: "accepted", "refused", "throws"
    QTest::addColumn<bool>("signOutThrows");
    QTest::addColumn<int>("closes");
    QTest::newRow("accepted: signed out, then closed") << u"삭제 요청"_s << u"accepted"_s << false << 1;
    // The account is already gone at this point, so an error from the sign-out must not keep the
    // workspace open.
    QTest::newRow("accepted and the sign-out failing: closed all the same, the session being gone")
        << u"삭제 요청"_s << u"accepted"_s << true << 1;
    QTest::newRow("refused: still signed in and open") << u"삭제 요청"_s << u"refused"_s << false << 0;
    QTest::newRow("a failing request counts as refused") << u"삭제 요청"_s << u"throws"_s << false << 0;
    QTest::newRow("cancelled: nothing asked") << u"취소"_s << QString() << false << 0;
}

void TestDesktopWorkspaceScreen::accountDeletionClosesTheWorkspace()
{
    QFETCH(QString, confirm);
    QFETCH(QString, answer);
    QFETCH(bool, signOutThrows);
    QFETCH(int, closes);
    m_signOutThrows = signOutThrows;
    DesktopSettingsWorkspacePanel *settings = openSettings();
    QVERIFY(settings);
    QVERIFY(mouse_click::click(settings->deleteButton()));
    FakeWorkspaceServices::pump();
    QCOMPARE(dialog()->titleLabel()->text(), u"계정 삭제 요청"_s);
    press(confirm);
    if (answer.isEmpty()) {
        QCOMPARE(m_fake->count(u"requestDeletion"_s), 0);
        QCOMPARE(m_overlay->openDialogs(), 0);
    } else {
        QCOMPARE(m_fake->count(u"requestDeletion"_s), 1);
        const auto call = m_fake->last(u"requestDeletion"_s);
        // An exception and a plain "no" are sent by different routes but must end in the same
        // failure notice, with the user still signed in.
        if (answer == QLatin1String("throws"))
            call->fail();
        else
            call->answer(answer == QLatin1String("accepted"));
        QVERIFY(dialog());
        QCOMPARE(dialog()->titleLabel()->text(),
                 answer == QLatin1String("accepted") ? u"삭제 요청이 접수되었습니다"_s : u"삭제 요청 실패"_s);
        // The notice is open at this moment. Closing the workspace now would take the notice away
        // with it before it was read.
        QCOMPARE(m_closes, 0); // not before the notice is read
        press(u"확인"_s);
        FakeWorkspaceServices::pump();
    }
    // Holds for the failing sign-out too, since the callback counts the call before it throws.
    QCOMPARE(m_signOuts, answer == QLatin1String("accepted") ? 1 : 0);
    QCOMPARE(m_closes, closes);
}

void TestDesktopWorkspaceScreen::aTimedOutPaymentCallStartsThePoll_data()
{
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("no answer in time: the provider may still cancel, so the membership is watched") << true;
    QTest::newRow("a refusal: nothing to watch for") << false;
}

void TestDesktopWorkspaceScreen::aTimedOutPaymentCallStartsThePoll()
{
    QFETCH(bool, timedOut);
    // Replaced before the settings are opened, so the billing panel finds this function when its
    // button is pressed. The flag is captured by value, because the function stays with the fake
    // services.
    m_fake->billingCalls.cancelOrRefundMembership = [timedOut]() { return unansweredAction(timedOut); };
    answerPaidAnnual();
    DesktopSettingsWorkspacePanel *settings = openSettings();
    QVERIFY(settings);
    auto *billing = settings->findChild<DesktopBillingInfoPanel *>();
    QVERIFY(billing && billing->actionButton());
    // Polling must be off beforehand, otherwise the last check could pass because of an earlier
    // poll.
    QVERIFY(!body()->loader()->isPolling());
    QVERIFY(mouse_click::scrollToAndClick(billing->actionButton()));
    FakeWorkspaceServices::pump();
    press(u"맴버쉽 해제"_s);
    // The failure arrives through a coroutine, so the check repeats while events run until the
    // dialog is there. An empty text stands for "no dialog yet" and avoids reading through a null
    // pointer.
    QTRY_COMPARE(dialog() ? dialog()->titleLabel()->text() : QString(), u"처리 실패"_s);
    // Both rows show the same failure dialog. They part here: the timed-out call leaves the poll
    // running, and the refusal does not start one.
    QCOMPARE(body()->loader()->isPolling(), timedOut);
}

QTEST_MAIN(TestDesktopWorkspaceScreen)
#include "TestDesktopWorkspaceScreen.moc"
