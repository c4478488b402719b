/*
 * Drives the whole admin directory panel by mouse and keyboard while the test decides when each
 * backend call is answered. The panel gets its fetch function from m_held, which records each call
 * with its parameters and keeps it open until the test answers it or fails it by index. A manual
 * clock replaces real time, so the search delay passes only when a test advances it. Each test
 * starts with a fresh panel whose first load is call 0 and still open, and the indexes used later
 * count on from there.
 */
#include "AccessibleWalk.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "core/Clock.h"
#include "features/workspace/presentation/widgets/admin/AdminSearchBox.h"
#include "features/workspace/presentation/widgets/admin/DesktopAdminWorkspacePanel.h"
#include "features/workspace/presentation/widgets/admin/ErrorCard.h"
#include "features/workspace/presentation/widgets/admin/FilterChip.h"
#include "features/workspace/presentation/widgets/admin/IconAction.h"
#include "features/workspace/presentation/widgets/admin/UserDetail.h"
#include "features/workspace/presentation/widgets/admin/UserRow.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "features/workspace/state/HeldAdminCalls.h"
#include "services/backend/BackendError.h"
#include "widgets/DesktopButtonBase.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

using json::Json;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds n records whose fields vary with the index, so a test can pick a row by the case it
// needs. Indexes 0, 3, 6 and so on have no name and show their e-mail; odd ones are active and
// annual; only 2 has a refund and only 3 a planned deletion. Used bytes and percentage agree:
// index 4 has 5 MiB of 10 MiB, which is 50 %. From index 9 on the quota is full or exceeded.
Json people(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"user_id", "u" + std::to_string(i)},
                        {"email", "user" + std::to_string(i) + "@velmora.example"},
                        {"display_name", i % 3 == 0 ? "" : "사용자 " + std::to_string(i)},
                        {"provider", "email"},
                        {"membership_plan", i % 2 ? "annual" : "monthly"},
                        {"membership_status", i % 2 ? "active" : "canceled"},
                        {"joined_at", "2025-11-02T03:00:00Z"},
                        {"used_bytes", 1'048'576 * (i + 1)},
                        {"quota_bytes", 10'485'760},
                        {"storage_used_pct", 10.0 * (i + 1)},
                        {"payment_failed_count", i % 4},
                        {"has_refund_record", i == 2},
                        {"deletion_scheduled_at", i == 3 ? Json("2026-02-01T00:00:00Z") : Json()}});
    return list;
}

} // namespace

// The directory panel on held-open calls and a manual clock: what it shows while loading, after an answer, after
// a failure, and what the search box, the chips, the rows and the retry send.
class TestDesktopAdminWorkspacePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadingThenEmpty();
    void rowsSelectionAndDetail();
    void searchBoxAndChips();
    void errorCardAndRetry();
    void theUsersByKeyboard();
    void screenshot();

private:
    // Members are destroyed in reverse order, so the panel goes before the held calls and the
    // clock that it works with.
    std::unique_ptr<ManualClock> m_clock;
    HeldAdminCalls m_held;
    std::unique_ptr<DesktopAdminWorkspacePanel> m_panel;
};

void TestDesktopAdminWorkspacePanel::init()
{
    // The clock is installed before the panel exists, so that nothing in the panel's construction
    // runs on real time.
    m_clock = std::make_unique<ManualClock>();
    Clock::setInstance(m_clock.get());
    // Emptying the record of calls makes the indexes start at 0 again in each test. It is done
    // before fetch() is handed to the new panel.
    m_held = {};
    // Making the panel already sends the first request, so calls[0] is waiting when a test begins.
    m_panel = std::make_unique<DesktopAdminWorkspacePanel>(m_held.fetch());
    m_panel->resize(1190, 890);
    m_panel->show();
}

void TestDesktopAdminWorkspacePanel::cleanup()
{
    // The panel goes first, while its clock is still valid. Then the global pointer is cleared,
    // and only then is the clock freed; freeing it earlier would leave Clock pointing at a dead
    // object.
    m_panel.reset();
    Clock::setInstance(nullptr);
    m_clock.reset();
}

void TestDesktopAdminWorkspacePanel::loadingThenEmpty()
{
    QCOMPARE(m_held.calls.size(), size_t(1)); // loads at once when made
    QCOMPARE(m_panel->topBarText(), u"불러오는 중…"_s);
    QVERIFY(m_panel->isSpinnerShown());
    QVERIFY(!m_panel->isEmptyShown()); // the very first load shows a blank list, not "no results"
    QVERIFY(!m_panel->refreshAction()->isEnabled());
    // The click itself reports success although the action is disabled; the unchanged call count
    // on the next line shows that nothing was sent.
    QVERIFY(mouse_click::click(m_panel->refreshAction())); // grey and inert while loading
    QCOMPARE(m_held.calls.size(), size_t(1));
    QVERIFY(!m_panel->detail());
    m_held.answer(0, Json::array());
    QCOMPARE(m_panel->topBarText(), u"0명"_s);
    QVERIFY(!m_panel->isSpinnerShown());
    QVERIFY(m_panel->isEmptyShown());
    QVERIFY(m_panel->refreshAction()->isEnabled());
    // The same click now sends a request, which shows that the answer to call 0 made the action
    // usable again.
    QVERIFY(mouse_click::click(m_panel->refreshAction()));
    QCOMPARE(m_held.calls.size(), size_t(2));
}

void TestDesktopAdminWorkspacePanel::rowsSelectionAndDetail()
{
    m_held.answer(0, people(5));
    QCOMPARE(m_panel->rowWidgets().size(), 5);
    QCOMPARE(m_panel->topBarText(), u"5명"_s);
    // Index 2 has a display name, so the detail's title can be told from an e-mail fallback.
    QTest::mouseClick(m_panel->rowWidgets().at(2), Qt::LeftButton);
    QVERIFY(m_panel->rowWidgets().at(2)->isSelected());
    QVERIFY(m_panel->detail());
    QCOMPARE(m_panel->detail()->content().header.title, u"사용자 2"_s);

    // A reload keeps the user by id; the rows of the new answer are drawn, the detail shows the fresh record.
    QVERIFY(mouse_click::click(m_panel->refreshAction()));
    QCOMPARE(m_panel->rowWidgets().size(), 5); // the old rows stay on screen meanwhile
    Json fresh = people(4);
    // User u2 moves to the first row and u0 to the third. A selection remembered by position would
    // stay on the third row and fail the checks below.
    std::swap(fresh[0], fresh[2]);
    // The changed name shows that the detail was refilled from the new answer and does not keep
    // the old record.
    fresh[0]["display_name"] = "새 이름";
    m_held.answer(1, fresh);
    QCOMPARE(m_panel->rowWidgets().size(), 4);
    QVERIFY(m_panel->rowWidgets().at(0)->isSelected());
    QVERIFY(!m_panel->rowWidgets().at(2)->isSelected());
    QCOMPARE(m_panel->detail()->content().header.title, u"새 이름"_s);

    // Gone from the answer: nothing is selected and the pane asks to pick one.
    QVERIFY(mouse_click::click(m_panel->refreshAction()));
    // Two people means u0 and u1, so the selected u2 is missing from this answer.
    m_held.answer(2, people(2));
    QVERIFY(!m_panel->detail());
    for (UserRow *row : m_panel->rowWidgets())
        QVERIFY(!row->isSelected());
}

void TestDesktopAdminWorkspacePanel::searchBoxAndChips()
{
    m_held.answer(0, people(3));
    QLineEdit *edit = m_panel->searchBox()->lineEdit();
    QVERIFY(m_panel->searchBox()->clearButton()->isHidden());
    QTest::keyClicks(edit, u"kim"_s);
    QVERIFY(!m_panel->searchBox()->clearButton()->isHidden());
    // The three keys were typed without any time passing on the manual clock, so the delay is
    // measured to the millisecond: nothing at 349 ms, one request for the whole word at 350 ms.
    m_clock->advance(349ms);
    QCOMPARE(m_held.calls.size(), size_t(1));
    m_clock->advance(1ms);
    QCOMPARE(m_held.calls.size(), size_t(2));
    QCOMPARE(m_held.calls[1]->params["p_search"].get<std::string>(), std::string("kim"));
    // Enter sends at once, without waiting for the clock and even though the text is the same as
    // in the last request.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_held.calls.size(), size_t(3));
    // Clearing also sends at once, and the empty search travels as null, not as an empty string.
    QVERIFY(mouse_click::click(m_panel->searchBox()->clearButton()));
    QCOMPARE(m_held.calls.size(), size_t(4));
    QVERIFY(m_held.calls[3]->params["p_search"].is_null());
    QCOMPARE(edit->text(), QString());

    QCOMPARE(m_panel->chips().size(), 5);
    QVERIFY(m_panel->chips().at(0)->isChosen());
    QVERIFY(mouse_click::click(m_panel->chips().at(0))); // the chosen one again sends nothing
    QCOMPARE(m_held.calls.size(), size_t(4));
    // The clock is not advanced after typing, so the search is still waiting when the chip is
    // clicked. The chip's request takes the current text with it, and one call carries both the
    // filter and the search.
    QTest::keyClicks(edit, u"lee"_s);
    QVERIFY(mouse_click::click(m_panel->chips().at(3)));
    QCOMPARE(m_held.calls.size(), size_t(5));
    QCOMPARE(m_held.calls[4]->params["p_filter"].get<std::string>(), std::string("refunded"));
    QCOMPARE(m_held.calls[4]->params["p_search"].get<std::string>(), std::string("lee"));
    QVERIFY(m_panel->chips().at(3)->isChosen());
    QVERIFY(!m_panel->chips().at(0)->isChosen());
}

// The users are one list: Tab comes to the first, Down and Up walk them, Enter shows one in the detail; on from
// the list every stop is named and shows its ring.
void TestDesktopAdminWorkspacePanel::theUsersByKeyboard()
{
    m_held.answer(0, people(5));
    m_panel->activateWindow();
    // Keyboard focus needs an active window, so the test waits for it before moving the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    m_panel->searchBox()->lineEdit()->setFocus(Qt::TabFocusReason);
    QVERIFY(keyboard_walk::tabTo(m_panel->rowWidgets().at(0), 20));
    // This user has no display name, so the e-mail is the item's name and is not repeated in the
    // brackets.
    QCOMPARE(accessible_walk::describe(keyboard_walk::focused()),
             u"list item 'user0@velmora.example' (monthly canceled · 2025.11.02) [not selected] 1 of 5"_s);
    // The arrows move the focus without selecting. Down twice reaches the third user, Enter
    // selects it, and Up returns to the second, which is still unselected.
    QCOMPARE(accessible_walk::pressAll({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Up}),
             (QStringList{u"list item '사용자 1' (user1@velmora.example · annual active · 2025.11.02) [not selected] 2 of 5"_s,
                          u"list item '사용자 2' (user2@velmora.example · monthly canceled · 2025.11.02) [not selected] 3 of 5"_s,
                          u"list item '사용자 2' (user2@velmora.example · monthly canceled · 2025.11.02) [selected] 3 of 5"_s,
                          u"list item '사용자 1' (user1@velmora.example · annual active · 2025.11.02) [not selected] 2 of 5"_s}));
    QVERIFY(m_panel->detail());
    // The focus is on user 1 by now, but the detail stays with the user chosen by Enter.
    QCOMPARE(m_panel->detail()->content().header.title, u"사용자 2"_s);
    QStringList faults;
    const QStringList stops = accessible_walk::walk(20, false, &faults);
    QCOMPARE(faults, QStringList());
    // The next stop after a row is already outside the list, so the users take up one Tab stop
    // between them and not one each.
    QVERIFY2(!stops.constFirst().startsWith(u"list item"_s), qPrintable(stops.join(u" | "_s)));
}

void TestDesktopAdminWorkspacePanel::errorCardAndRetry()
{
    m_held.answer(0, people(3));
    // Selects a user first, so that the test can show the detail surviving the failed reload and
    // the retry.
    QTest::mouseClick(m_panel->rowWidgets().at(1), Qt::LeftButton);
    QVERIFY(mouse_click::click(m_panel->refreshAction()));
    // Fails the refresh, which is call 1. The card has to show the panel's own Korean wording for
    // this error, not the message text carried by the exception.
    m_held.fail(
        1,
        BackendError(BackendError::Kind::Http, BackendError::Area::Rest, u"forbidden: admin only"_s, 403, u"42501"_s));
    QVERIFY(m_panel->errorCard());
    QCOMPARE(m_panel->errorCard()->messageLabel()->text(),
             u"관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요."_s);
    QVERIFY(m_panel->chips().at(1)->isEnabled()); // the header, the search box and the chips stay usable
    // The retry sends call 2, which is left open so that the loading state can be checked.
    QVERIFY(mouse_click::click(m_panel->errorCard()->retryButton()));
    QCOMPARE(m_held.calls.size(), size_t(3));
    QVERIFY(!m_panel->errorCard()); // gone at once; the earlier rows show under the load
    QCOMPARE(m_panel->rowWidgets().size(), 3);
    QVERIFY(m_panel->detail());
    QCOMPARE(m_panel->topBarText(), u"불러오는 중…"_s);
}

void TestDesktopAdminWorkspacePanel::screenshot()
{
    m_held.answer(0, people(12));
    // Index 3 fills the picture well: it has no name, three failed payments and a planned
    // deletion, so the badges and the deletion section appear.
    QTest::mouseClick(m_panel->rowWidgets().at(3), Qt::LeftButton);
    // The pane's new record is shown and laid out by the event loop; the picture waits for it.
    QVERIFY(positive_wait::until([this]() { return m_panel->detail() && m_panel->detail()->isVisible(); }));
    // Delivers the layout and other events still in the queue, so the picture is not taken with
    // the pane half arranged.
    QCoreApplication::sendPostedEvents();
    // The picture lands next to the test program, wherever the test is started from.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"admin-panel.png"_s);
    QVERIFY(m_panel->grab().save(path));
}

QTEST_MAIN(TestDesktopAdminWorkspacePanel)
#include "TestDesktopAdminWorkspacePanel.moc"
