/*
 * Opens, refuses and tears down workspaces through SessionFlow, with plain widgets as the pages.
 * init() joins a new navigator and flow for each case; openWorkspace() then has the test's factory
 * make a page, and the cases look up its email through the navigator's top widget. The device
 * guard is one shared instance, so its isWatching() is read as the flow opens and closes.
 */
#include "app/SessionFlow.h"
#include "core/Clock.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "widgets/AppNavigator.h"

#include "SeamScope.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

BackendUser userWith(const char *email)
{
    BackendUser user;
    user.id = QString::fromUtf8(email);
    user.email = QString::fromUtf8(email);
    return user;
}

// Workspace pages as plain widgets; each page's user and the sign-out it was given are kept for the test.
struct Pages
{
    std::function<QCoro::Task<>()> lastSignOut;
    QHash<QWidget *, QString> emails;
    SessionFlow::WorkspaceFactory factory()
    {
        // Captures this, so the Pages object must outlive the flow that holds the factory; m_pages
        // is declared before m_flow and is therefore destroyed after it.
        return [this](BackendUser user, std::function<QCoro::Task<>()> signOut) -> QWidget * {
            lastSignOut = std::move(signOut);
            auto *page = new QWidget;
            emails.insert(page, user.email);
            return page;
        };
    }
};

} // namespace

class TestSessionFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void oneWorkspaceAtATime();
    void aPageRemovedElsewhereClosesTheWorkspace();
    void closingTheFlowStopsTheGuard();

private:
    ManualClock m_clock;  // the guard's checks never run on their own
    std::optional<SeamScope> m_clockScope;
    Pages m_pages;
    std::unique_ptr<QWidget> m_login;
    AppNavigator *m_navigator = nullptr;
    std::unique_ptr<SessionFlow> m_flow;
};

void TestSessionFlow::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_login = std::make_unique<QWidget>();
    m_navigator = new AppNavigator(new QWidget, m_login.get());
    m_flow = std::make_unique<SessionFlow>(m_pages.factory());
    m_flow->setNavigator(m_navigator);
}

void TestSessionFlow::cleanup()
{
    // The flow goes first, while the login widget and the manual clock still exist; the clock is
    // released last.
    m_flow.reset();
    m_login.reset();
    m_clockScope.reset();
}

void TestSessionFlow::oneWorkspaceAtATime()
{
    QSignalSpy changed(m_flow.get(), &SessionFlow::workspaceChanged);
    QVERIFY(m_flow->openWorkspace(userWith("first@velmora.example")));
    QVERIFY(!m_flow->openWorkspace(userWith("second@velmora.example")));
    // The refused second page must not be pushed either: that would make the depth 3 and put its
    // email on top.
    QCOMPARE(m_navigator->depth(), 2);
    QCOMPARE(m_pages.emails.value(m_navigator->top()), QStringLiteral("first@velmora.example"));
    QCOMPARE(m_flow->user()->email, QStringLiteral("first@velmora.example"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(DesktopSingleDeviceGuard::instance().isWatching());
}

void TestSessionFlow::aPageRemovedElsewhereClosesTheWorkspace()
{
    QVERIFY(m_flow->openWorkspace(userWith("first@velmora.example")));
    // The navigator deletes the page later; the flow counts it closed at once, so the next sign-in opens.
    m_navigator->remove(m_navigator->top());
    QVERIFY(!m_flow->hasWorkspace());
    QVERIFY(!m_flow->user());
    QVERIFY(!DesktopSingleDeviceGuard::instance().isWatching());
    // This would be refused, as in oneWorkspaceAtATime(), if the flow still counted the removed
    // page.
    QVERIFY(m_flow->openWorkspace(userWith("second@velmora.example")));
    QCOMPARE(m_pages.emails.value(m_navigator->top()), QStringLiteral("second@velmora.example"));
}

void TestSessionFlow::closingTheFlowStopsTheGuard()
{
    QVERIFY(m_flow->openWorkspace(userWith("first@velmora.example")));
    QVERIFY(DesktopSingleDeviceGuard::instance().isWatching());
    m_flow.reset();
    QVERIFY(!DesktopSingleDeviceGuard::instance().isWatching());
    // The page's sign-out outlives the flow harmlessly.
    auto task = m_pages.lastSignOut();
    // Ready at once means that the sign-out ran to its end without suspending, so nothing is left
    // waiting on the destroyed flow.
    QVERIFY(task.isReady());
}

// The pages are widgets, which need the full QApplication that this macro creates.
QTEST_MAIN(TestSessionFlow)
#include "TestSessionFlow.moc"
