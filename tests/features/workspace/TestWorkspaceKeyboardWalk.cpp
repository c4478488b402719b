#include "AccessibleWalk.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "SeamScope.h"
#include "WorkspaceTestRows.h"
#include "core/Clock.h"
#include "core/async/FinishedTask.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/state/WorkspaceLoader.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/billing/MembershipBillingDialog.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DetailFooter.h"
#include "features/workspace/presentation/widgets/legal/DesktopLegalBookPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"
#include "features/workspace/presentation/widgets/settings/DesktopSettingsWorkspacePanel.h"
#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/SupportPanel.h"
#include "features/workspace/presentation/widgets/shell/AiQuotaBundle.h"
#include "features/workspace/presentation/widgets/shell/FreeBenefitEndedNotice.h"
#include "features/workspace/presentation/widgets/shell/MembershipStorageCard.h"
#include "features/workspace/presentation/widgets/shell/NavItem.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "features/workspace/presentation/widgets/share/CreateSharePanel.h"
#include "features/workspace/presentation/widgets/share/DesktopShareWorkspacePanel.h"
#include "state/FakeWorkspaceServices.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DialogCard.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using workspace_rows::demoUser;
using workspace_rows::recording;

namespace {

using keyboard_walk::focused;
using keyboard_walk::inside;

QString nameOf(const QWidget *w)
{
    if (!w)
        return u"nothing"_s;
    if (auto *nav = qobject_cast<const NavItem *>(w))
        return nav->label();
    if (auto *card = qobject_cast<const RecordingCard *>(w))
        return u"card "_s + card->title();
    if (qobject_cast<const RecordingDeleteButton *>(w))
        return u"bin"_s;
    return QString::fromLatin1(w->metaObject()->className());
}

// A key, then what it set off (a dialog opening, a reload answered).
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    keyboard_walk::press(key, modifiers);
    FakeWorkspaceServices::pump();
}

void type(const QString &text)
{
    keyboard_walk::type(text);
    FakeWorkspaceServices::pump();
}

bool tabTo(const QWidget *target, int limit = 40, bool backwards = false)
{
    const bool reached = keyboard_walk::tabTo(target, limit, backwards);
    FakeWorkspaceServices::pump();
    return reached;
}

} // namespace

// The workspace walked with the keyboard alone, offscreen: the order Tab takes through the sidebar and the
// recording list, Enter and Space choosing, Escape closing what they opened, and where the focus and typed text
// land meanwhile.
class TestWorkspaceKeyboardWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tabWalksTheSidebarThenTheList();
    void enterAndSpaceChooseSections();
    void cardsChosenWithTheKeyboard();
    void deleteConfirmationByKeyboard();
    void escapeClosesTheBillingDialogAndTheLegalBook();
    void aClickedSectionLeavesTheKeyboardWorking();
    void clicksMoveTheFocusWithoutARing();
    void shareByKeyboardKeepsTheKeyboard();
    void thePanesFooterByKeyboard();
    void everyStopIsNamedAndShowsItsRing_data();
    void everyStopIsNamedAndShowsItsRing();
    void readingTheSidebarAndTheList();

private:
    [[nodiscard]] WorkspaceBody *body() const { return m_screen->body(); }
    [[nodiscard]] WorkspaceSidebar *sidebar() const { return body()->sidebar(); }
    [[nodiscard]] RecordingList *list() const;
    void settle();

    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeWorkspaceServices> m_fake;
    std::unique_ptr<QWidget> m_page;
    OverlayHost *m_overlay = nullptr;
    DesktopWorkspaceScreen *m_screen = nullptr;
};

void TestWorkspaceKeyboardWalk::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeWorkspaceServices>();
    m_fake->answers.recordings = {recording("a", "회의 A.mp3"), recording("b", "회의 B.mp3")};
    m_page = std::make_unique<QWidget>();
    m_page->resize(1450, 890);
    auto *layout = new QVBoxLayout(m_page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new DesktopWorkspaceScreen(
        demoUser(), {.signOut = []() { return async::finishedTask(); }, .close = []() {}}, m_fake);
    layout->addWidget(m_screen);
    m_overlay = new OverlayHost(m_page.get());
    m_page->show();
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    settle();
}

void TestWorkspaceKeyboardWalk::cleanup()
{
    m_page.reset();
    m_fake.reset();
    m_clockScope.reset();
}

void TestWorkspaceKeyboardWalk::settle()
{
    m_fake->answerEverything();
    FakeWorkspaceServices::pump();
}

RecordingList *TestWorkspaceKeyboardWalk::list() const
{
    auto *section = qobject_cast<RecordingsSection *>(body()->sections()->panel());
    return section ? section->main()->column()->list() : nullptr;
}

void TestWorkspaceKeyboardWalk::tabWalksTheSidebarThenTheList()
{
    QVERIFY2(tabTo(sidebar()->navItem(WorkspaceSection::Recordings)), qPrintable(nameOf(focused())));
    // The sections top to bottom, one Tab each.
    QStringList walked{nameOf(focused())};
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        walked << nameOf(focused());
    }
    QCOMPARE(walked, (QStringList{u"녹음함"_s, u"AI 노트"_s, u"공유함"_s, u"설정"_s, u"AI 챗봇 연동"_s}));
    // Then the sidebar's own controls down to the profile box, then the list, one stop: the chosen card, its bin,
    // and on out of the list; Down goes to the next card.
    QVERIFY(tabTo(sidebar()->profileEditButton()));
    QVERIFY(tabTo(list()->card(0)));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), list()->card(0)->deleteButton());
    press(Qt::Key_Tab);
    QVERIFY2(!inside(focused(), list()), qPrintable(nameOf(focused())));
    // Shift+Tab walks back.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), list()->card(0)->deleteButton());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), list()->card(0));
    press(Qt::Key_Down);
    QCOMPARE(focused(), list()->card(1));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), list()->card(1)->deleteButton());
    // Typing on a card lands nowhere and changes nothing.
    const QString chosen = qobject_cast<RecordingsSection *>(body()->sections()->panel())->selectedId();
    type(u"abc"_s);
    QCOMPARE(qobject_cast<RecordingsSection *>(body()->sections()->panel())->selectedId(), chosen);
    QCOMPARE(m_overlay->openDialogs(), 0);
}

void TestWorkspaceKeyboardWalk::enterAndSpaceChooseSections()
{
    QVERIFY(tabTo(sidebar()->navItem(WorkspaceSection::AiNotes)));
    const int reloads = m_fake->count(u"recordings"_s);
    press(Qt::Key_Return);
    QCOMPARE(body()->state()->section(), WorkspaceSection::AiNotes);
    QCOMPARE(m_fake->count(u"recordings"_s), reloads + 1);
    // The focus stays on the item, so the next Tab goes on from there.
    QCOMPARE(focused(), sidebar()->navItem(WorkspaceSection::AiNotes));
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    QCOMPARE(body()->state()->section(), WorkspaceSection::Shares);
    // "AI 챗봇 연동" with Enter: the settings, the focus counter raised, the item still focused.
    QVERIFY(tabTo(sidebar()->aiConnectItem()));
    press(Qt::Key_Return);
    QCOMPARE(body()->state()->section(), WorkspaceSection::Settings);
    QCOMPARE(body()->state()->mcpFocus(), 1);
    QCOMPARE(focused(), sidebar()->aiConnectItem());
    QVERIFY(qobject_cast<DesktopSettingsWorkspacePanel *>(body()->sections()->panel()));
    settle();
}

void TestWorkspaceKeyboardWalk::cardsChosenWithTheKeyboard()
{
    auto *section = qobject_cast<RecordingsSection *>(body()->sections()->panel());
    QVERIFY(section);
    QCOMPARE(section->selectedId(), u"a"_s);
    QVERIFY(tabTo(list()->card(0)));
    press(Qt::Key_Down);
    QCOMPARE(focused(), list()->card(1));
    press(Qt::Key_Space);
    QCOMPARE(section->selectedId(), u"b"_s);
    press(Qt::Key_Up);
    QCOMPARE(focused(), list()->card(0));
    press(Qt::Key_Return);
    QCOMPARE(section->selectedId(), u"a"_s);
    QCOMPARE(focused(), list()->card(0));
}

void TestWorkspaceKeyboardWalk::deleteConfirmationByKeyboard()
{
    QVERIFY(tabTo(list()->card(0)->deleteButton()));
    press(Qt::Key_Return);
    auto *confirm = qobject_cast<DialogCard *>(m_overlay->topDialog());
    QVERIFY(confirm);
    QCOMPARE(confirm->titleLabel()->text(), u"클라우드 녹음 삭제"_s);
    // The focus is in the dialog: typing and Tab stay there, and nothing behind it is reached.
    QVERIFY(inside(focused(), confirm));
    type(u"xyz"_s);
    press(Qt::Key_Tab);
    QVERIFY(inside(focused(), confirm));
    press(Qt::Key_Tab);
    QVERIFY(inside(focused(), confirm));
    // Escape answers no: nothing deleted, and the focus back on the bin it came from.
    press(Qt::Key_Escape);
    QCOMPARE(m_overlay->openDialogs(), 0);
    QVERIFY(m_fake->deleted.isEmpty());
    QCOMPARE(focused(), list()->card(0)->deleteButton());
}

void TestWorkspaceKeyboardWalk::escapeClosesTheBillingDialogAndTheLegalBook()
{
    // The free allowance used up: the sidebar's notice offers the membership with a button.
    FreeBenefitEndedNotice *notice = sidebar()->membershipCard()->quotaBundle()->notice();
    QVERIFY(notice && notice->isVisible());
    QVERIFY(tabTo(notice->button()));
    press(Qt::Key_Return);
    settle();
    auto *billing = qobject_cast<MembershipBillingDialog *>(m_overlay->topDialog());
    QVERIFY(billing);
    QVERIFY(inside(focused(), billing));
    press(Qt::Key_Escape);
    QCOMPARE(m_overlay->openDialogs(), 0);
    QVERIFY(body()->loader()->isPolling()); // closed with Escape counts as closed: the poll runs
    QCOMPARE(focused(), notice->button());
    settle();

    // The legal book from the settings' support card.
    // Back up the sidebar to "설정".
    QVERIFY(tabTo(sidebar()->navItem(WorkspaceSection::Settings), 10, true));
    press(Qt::Key_Return);
    settle();
    auto *settings = qobject_cast<DesktopSettingsWorkspacePanel *>(body()->sections()->panel());
    QVERIFY(settings);
    QVERIFY(tabTo(settings->supportPanel()->button(), 60));
    press(Qt::Key_Return);
    auto *book = qobject_cast<DesktopLegalBookPanel *>(m_overlay->topDialog());
    QVERIFY(book);
    QVERIFY(inside(focused(), book));
    press(Qt::Key_Escape);
    QCOMPARE(m_overlay->openDialogs(), 0);
    QCOMPARE(focused(), settings->supportPanel()->button());
}

void TestWorkspaceKeyboardWalk::aClickedSectionLeavesTheKeyboardWorking()
{
    // The keyboard in the list, then a click on "설정": the clicked item has the focus, and Tab, Shift+Tab and
    // Enter go on from it (the list that had the focus is gone).
    QVERIFY(tabTo(list()->card(0)));
    NavItem *settingsItem = sidebar()->navItem(WorkspaceSection::Settings);
    QVERIFY(mouse_click::click(settingsItem));
    settle();
    QVERIFY(qobject_cast<DesktopSettingsWorkspacePanel *>(body()->sections()->panel()));
    QCOMPARE(focused(), settingsItem);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), sidebar()->aiConnectItem());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), sidebar()->navItem(WorkspaceSection::Shares));
    press(Qt::Key_Return);
    QCOMPARE(body()->state()->section(), WorkspaceSection::Shares);

    // A section switched from inside the section with the focus (the detail pane's share): the focus goes into
    // the section now shown, and the keyboard goes on from there.
    body()->chooseSection(WorkspaceSection::Recordings);
    settle();
    auto *recordings = qobject_cast<RecordingsSection *>(body()->sections()->panel());
    QVERIFY(recordings);
    QVERIFY(mouse_click::click(recordings->detail()->footer()->shareButton()));
    settle();
    QWidget *shares = body()->sections()->panel();
    QCOMPARE(body()->state()->section(), WorkspaceSection::Shares);
    QVERIFY2(inside(focused(), shares), qPrintable(nameOf(focused())));
    press(Qt::Key_Tab);
    QVERIFY(focused() && focused()->isVisible());
    QVERIFY(!inside(focused(), recordings));
}

void TestWorkspaceKeyboardWalk::clicksMoveTheFocusWithoutARing()
{
    RecordingCard *first = list()->card(0);
    RecordingCard *second = list()->card(1);
    // Fifty clicks between two cards: the focus follows them, and no ring shows while the mouse is in use.
    for (int i = 0; i < 50; ++i)
        QVERIFY(mouse_click::click(i % 2 ? second : first));
    QCOMPARE(focused(), second);
    QVERIFY(!focus_ring::shows(second));
    const QImage clicked = second->grab().toImage();
    // The next Tab goes on from the card last clicked, and the keyboard brings the ring.
    press(Qt::Key_Tab);
    QCOMPARE(focused(), second->deleteButton());
    QVERIFY(focus_ring::shows(second->deleteButton()));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), second);
    QVERIFY(second->grab().toImage() != clicked);
}

void TestWorkspaceKeyboardWalk::shareByKeyboardKeepsTheKeyboard()
{
    auto *section = qobject_cast<RecordingsSection *>(body()->sections()->panel());
    QVERIFY(section);
    QVERIFY(tabTo(section->detail()->footer()->shareButton(), 60));
    press(Qt::Key_Return);
    auto *share = qobject_cast<DesktopShareWorkspacePanel *>(body()->sections()->panel());
    QVERIFY(share);
    // The pressed button left with its section: the keyboard goes on from the request's create button.
    QCOMPARE(focused(), share->createPanel()->button());
    // This backend refuses it: Escape closes the failure, and the keyboard is back on the button to try again.
    press(Qt::Key_Return);
    QCOMPARE(m_overlay->openDialogs(), 1);
    press(Qt::Key_Escape);
    QCOMPARE(m_overlay->openDialogs(), 0);
    QCOMPARE(focused(), share->createPanel()->button());
}

void TestWorkspaceKeyboardWalk::thePanesFooterByKeyboard()
{
    auto *section = qobject_cast<RecordingsSection *>(body()->sections()->panel());
    QVERIFY(section);
    DetailFooter *footer = section->detail()->footer();
    // A recording without an AI result has no report button: "공유", then "삭제" at the far end.
    QVERIFY(!footer->reportButton()->isVisible());
    QVERIFY(tabTo(footer->shareButton(), 60));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), footer->deleteButton());
    press(Qt::Key_Return);
    auto *confirm = qobject_cast<DialogCard *>(m_overlay->topDialog());
    QVERIFY(confirm);
    QCOMPARE(confirm->titleLabel()->text(), u"클라우드 녹음 삭제"_s);
    QVERIFY(inside(focused(), confirm));
    // Escape answers no, and the keyboard is back on the pane's "삭제".
    press(Qt::Key_Escape);
    QCOMPARE(m_overlay->openDialogs(), 0);
    QVERIFY(m_fake->deleted.isEmpty());
    QCOMPARE(focused(), footer->deleteButton());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), footer->shareButton());
}

void TestWorkspaceKeyboardWalk::everyStopIsNamedAndShowsItsRing_data()
{
    QTest::addColumn<WorkspaceSection>("section");
    QTest::newRow("녹음함") << WorkspaceSection::Recordings;
    QTest::newRow("AI 노트") << WorkspaceSection::AiNotes;
    QTest::newRow("설정") << WorkspaceSection::Settings;
}

// Tab from the sidebar's first section to the window's last stop: each one a screen reader can present (a name,
// a role of its own) and a sighted user can see (its ring drawn). (The share links have their own walk, with
// links to show.)
void TestWorkspaceKeyboardWalk::everyStopIsNamedAndShowsItsRing()
{
    QFETCH(WorkspaceSection, section);
    body()->chooseSection(section);
    settle();
    QVERIFY(tabTo(sidebar()->navItem(WorkspaceSection::Recordings)));
    QStringList faults;
    QStringList walked;
    for (int i = 0; i < 300; ++i) {
        QWidget *stop = focused();
        walked << accessible_walk::describe(stop);
        if (const QString fault = accessible_walk::stopFaultOf(stop); !fault.isEmpty())
            faults << fault;
        press(Qt::Key_Tab);
        if (focused() == stop || focused() == sidebar()->navItem(WorkspaceSection::Recordings))
            break;  // the window's last stop, or round to the first
    }
    QCOMPARE(faults, QStringList());
    QVERIFY2(walked.size() > 12, qPrintable(walked.join(u" | "_s)));  // on into the section, not the sidebar alone
}

// What a screen reader says of the sidebar's sections and of the recordings.
void TestWorkspaceKeyboardWalk::readingTheSidebarAndTheList()
{
    QStringList read;
    for (const WorkspaceSection section : {WorkspaceSection::Recordings, WorkspaceSection::AiNotes})
        read << accessible_walk::describe(sidebar()->navItem(section));
    read << accessible_walk::describe(sidebar()->aiConnectItem());
    read << accessible_walk::describe(list()) << accessible_walk::describe(list()->card(0))
         << accessible_walk::describe(list()->card(0)->deleteButton()) << accessible_walk::describe(list()->card(1));
    QCOMPARE(read, (QStringList{u"page tab '녹음함' (2) [selected] 1 of 5"_s,
                                u"page tab 'AI 노트' (0) [not selected] 2 of 5"_s, u"button 'AI 챗봇 연동' 5 of 5"_s,
                                u"list '최근 녹음'"_s,
                                u"list item '회의 A' (오늘 00:00 · 0MB · 음성) [selected] 1 of 2"_s,
                                u"button '회의 A 삭제'"_s,
                                u"list item '회의 B' (오늘 00:00 · 0MB · 음성) [not selected] 2 of 2"_s}));
}

QTEST_MAIN(TestWorkspaceKeyboardWalk)
#include "TestWorkspaceKeyboardWalk.moc"
