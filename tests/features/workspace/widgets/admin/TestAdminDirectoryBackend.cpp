#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/Settings.h"
#include "features/workspace/presentation/widgets/admin/AdminSearchBox.h"
#include "features/workspace/presentation/widgets/admin/DesktopAdminWorkspacePanel.h"
#include "features/workspace/presentation/widgets/admin/ErrorCard.h"
#include "features/workspace/presentation/widgets/admin/FilterChip.h"
#include "features/workspace/presentation/widgets/admin/UserDetail.h"
#include "features/workspace/presentation/widgets/admin/UserRow.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "services/DesktopAuthService.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// The directory against the devbackend's accounts and made-up customers, signed in as its administrator: the
// first load, a search, a filter and one user's record, and the refusal a customer gets. Grabs a picture of the
// panel beside the test's binary for a look.
class TestAdminDirectoryBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void administratorSearchesFiltersAndOpensAUser();
    void customerIsRefused();

private:
    void signIn(const QString &email);
    [[nodiscard]] bool loaded() const;

    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<DesktopAdminWorkspacePanel> m_panel;
};

void TestAdminDirectoryBackend::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestAdminDirectoryBackend::init()
{
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestAdminDirectoryBackend::cleanup()
{
    m_panel.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // The client goes first, so no renewal of its own starts another save; every save begun ends before its host.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);
    m_host.reset();
}

void TestAdminDirectoryBackend::signIn(const QString &email)
{
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(email, u"velmora1234"_s));
    QVERIFY2(signedIn.value && signedIn.value->user, signedIn.describe().constData());
    m_panel = std::make_unique<DesktopAdminWorkspacePanel>();
    m_panel->resize(1190, 890);
    m_panel->show();
}

bool TestAdminDirectoryBackend::loaded() const
{
    return positive_wait::until([this]() { return !m_panel->directory()->isLoading(); });
}

void TestAdminDirectoryBackend::administratorSearchesFiltersAndOpensAUser()
{
    signIn(u"admin@velmora.example"_s);
    QVERIFY(loaded());
    QVERIFY2(!m_panel->errorCard(), qPrintable(m_panel->directory()->errorText().value_or(QString())));
    const int everyone = int(m_panel->rowWidgets().size());
    QVERIFY2(everyone >= 36, qPrintable(QString::number(everyone)));
    QCOMPARE(m_panel->topBarText(), QString::number(everyone) + u"명"_s);

    // A search by part of an address, sent after the pause in typing.
    QTest::keyClicks(m_panel->searchBox()->lineEdit(), u"harin"_s);
    QVERIFY(positive_wait::until([this]() { return m_panel->rowWidgets().size() == 1; }));
    QCOMPARE(m_panel->rowWidgets().first()->values().title, u"한하린"_s);
    QVERIFY(mouse_click::click(m_panel->searchBox()->clearButton()));
    QVERIFY(positive_wait::until([this, everyone]() { return m_panel->rowWidgets().size() == everyone; }));

    // Failed payments only: every row has failed at least once, and those failing twice carry the badge.
    QVERIFY(mouse_click::click(m_panel->chips().at(2)));
    QVERIFY(loaded());
    QVERIFY(positive_wait::until([this, everyone]() { return m_panel->rowWidgets().size() < everyone; }));
    QVERIFY(!m_panel->rowWidgets().isEmpty());
    for (const json::Json &row : m_panel->directory()->rows())
        QVERIFY(json::integerAt(row, "payment_failed_count") > 0);
    QVERIFY(m_panel->rowWidgets().first()->values().badges.size() >= 1);

    // One user's record.
    QTest::mouseClick(m_panel->rowWidgets().first(), Qt::LeftButton);
    QVERIFY(m_panel->detail());
    const QString email = json::textAt(m_panel->directory()->rows().first(), "email");
    QCOMPARE(m_panel->detail()->content().value(u"계정"_s, u"이메일"_s), std::optional<QString>(email));
    QVERIFY(m_panel->detail()->content().value(u"멤버십 / 결제"_s, u"결제 실패 횟수"_s).value_or(QString()) !=
            u"0회"_s);
    // The pane's new record is shown and laid out by the event loop; the picture waits for it.
    QVERIFY(positive_wait::until([this]() { return m_panel->detail() && m_panel->detail()->isVisible(); }));
    QCoreApplication::sendPostedEvents();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"admin-directory-backend.png"_s);
    QVERIFY(m_panel->grab().save(path));
}

void TestAdminDirectoryBackend::customerIsRefused()
{
    signIn(u"demo@velmora.example"_s);
    QVERIFY(loaded());
    QVERIFY(m_panel->errorCard());
    QCOMPARE(m_panel->errorCard()->messageLabel()->text(),
             u"관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요."_s);
    QVERIFY(m_panel->rowWidgets().isEmpty());
}

QTEST_MAIN(TestAdminDirectoryBackend)
#include "TestAdminDirectoryBackend.moc"
