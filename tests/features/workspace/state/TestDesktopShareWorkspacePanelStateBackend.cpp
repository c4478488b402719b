#include "AppSeams.h"
#include "DevBackendLauncher.h"
#include "FixedZone.h"
#include "PositiveWait.h"
#include "RunTask.h"

#include "core/Settings.h"
#include "features/workspace/presentation/state/DesktopShareWorkspacePanelState.h"
#include "services/backend/BackendClient.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using json::Json;
using State = DesktopShareWorkspacePanelState;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QString kWeeklyMeeting = u"c1a00001-0000-4000-8000-000000000001"_s;
} // namespace

// The shares section's state against the devbackend and its demo links: what a link's public page answers after
// each change the section makes, and the counts it reports to the workspace.
class TestDesktopShareWorkspacePanelStateBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void publicPageFollowsEveryChange();

private:
    [[nodiscard]] int pageStatus(const QString &url, QString *body = nullptr) const;
    [[nodiscard]] bool dialogShown(const QString &title);
    [[nodiscard]] const DesktopShareLink *linkOf(const QString &id) const;

    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<ManualClock> m_clock;
    std::optional<SeamScope> m_clockScope;
    std::unique_ptr<BackendClient> m_client;
    std::optional<SeamScope> m_clientScope;
    std::unique_ptr<State> m_state;
    QStringList m_dialogs;
    QStringList m_counts;
};

void TestDesktopShareWorkspacePanelStateBackend::initTestCase()
{
    fixed_zone::seoul();
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestDesktopShareWorkspacePanelStateBackend::init()
{
    QVERIFY(m_emulator->reset());
    // Real time as the start keeps the tokens valid.
    m_clock = std::make_unique<ManualClock>(QDateTime::currentMSecsSinceEpoch());
    m_clockScope.emplace(app_seams::clock(*m_clock));
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    m_clientScope.emplace(app_seams::authClient(m_client.get()));
    const auto signedIn = runTask(m_client->signInWithPassword(u"demo@velmora.example"_s, u"velmora1234"_s));
    QVERIFY(signedIn.value && signedIn.value->session);
    m_dialogs.clear();
    m_counts.clear();
}

void TestDesktopShareWorkspacePanelStateBackend::cleanup()
{
    m_state.reset();
    m_clientScope.reset();
    m_client.reset();
    m_clockScope.reset();
    m_clock.reset();
}

int TestDesktopShareWorkspacePanelStateBackend::pageStatus(const QString &url, QString *body) const
{
    // A plain GET, as a browser opens the copied address: no key, no token.
    const QUrl address(url);
    const auto reply = m_emulator->send("GET", address.path() + u"?"_s + address.query(), {}, {}, false);
    if (body)
        *body = QString::fromUtf8(reply.body);
    return reply.status;
}

bool TestDesktopShareWorkspacePanelStateBackend::dialogShown(const QString &title)
{
    return positive_wait::until([&]() { return m_dialogs.contains(title); });
}

const DesktopShareLink *TestDesktopShareWorkspacePanelStateBackend::linkOf(const QString &id) const
{
    for (const DesktopShareLink &link : m_state->links())
        if (link.id() == id)
            return &link;
    return nullptr;
}

void TestDesktopShareWorkspacePanelStateBackend::publicPageFollowsEveryChange()
{
    // Dialogs close as soon as they open; a deletion's question is answered yes.
    State::Dialogs dialogs{.inform = [this](QString title, QString) -> QCoro::Task<> {
                               m_dialogs << title;
                               co_return;
                           },
                           .confirmDeletion = [this](QString title, QString, QString) -> QCoro::Task<bool> {
                               m_dialogs << title;
                               co_return true;
                           }};
    DesktopShareRequest::Fields f;
    f.sourceId = kWeeklyMeeting;
    f.title = u"주간 기획 회의"_s;
    f.hasAiResult = true;
    m_state = std::make_unique<State>(CloudBackend::standard(), dialogs);
    m_state->setInputs({.pendingRequest = std::make_shared<const DesktopShareRequest>(DesktopShareRequest(f)),
                        .onReload = []() -> QCoro::Task<> { co_return; },
                        .onLinkCount = [this](int n) { m_counts << QString::number(n); },
                        .onRequestUsed = {}});
    QVERIFY(positive_wait::until([this]() { return !m_state->isLoading(); }));
    QCOMPARE(m_state->links().size(), 5);
    QCOMPARE(m_counts, QStringList{u"5"_s});

    // Created: its address is on the clipboard and its page shows the recording to anyone.
    m_state->chooseExpiry(DesktopShareExpiry::thirtyDays);
    m_state->createShareLink();
    QVERIFY(dialogShown(u"공유 링크를 만들었습니다."_s));
    const DesktopShareLink created = m_state->links().first();
    QCOMPARE(QGuiApplication::clipboard()->text(), created.shareUrl());
    QString page;
    QCOMPARE(pageStatus(created.shareUrl(), &page), 200);
    QVERIFY(page.contains(u"주간 기획 회의"_s));
    QVERIFY(page.contains(u"lang=\"ko\""_s));

    // Stopped: "중지됨" here, 410 there.
    m_state->revokeLink(created);
    QVERIFY(positive_wait::until([&]() { return linkOf(created.id())->statusLabel() == u"중지됨"_s; }));
    QCOMPARE(pageStatus(created.shareUrl()), 410);

    // Deleted: gone here, 404 there.
    m_state->deleteLink(*linkOf(created.id()));
    QVERIFY(positive_wait::until([&]() { return !linkOf(created.id()); }));
    QCOMPARE(pageStatus(created.shareUrl()), 404);

    // A day's link, two days on for both clocks: "만료됨" here, 410 there. (Last: the devbackend's sessions do
    // not outlive the jump.)
    m_state->setInputs({.pendingRequest = std::make_shared<const DesktopShareRequest>(DesktopShareRequest(f)),
                        .onReload = []() -> QCoro::Task<> { co_return; },
                        .onLinkCount = [this](int n) { m_counts << QString::number(n); },
                        .onRequestUsed = {}});
    m_state->chooseExpiry(DesktopShareExpiry::oneDay);
    m_dialogs.clear();
    m_state->createShareLink();
    QVERIFY(dialogShown(u"공유 링크를 만들었습니다."_s));
    const DesktopShareLink day = m_state->links().first();
    QCOMPARE(pageStatus(day.shareUrl()), 200);
    QVERIFY(!m_emulator->controlJson(u"/config"_s, Json{{"time_offset_seconds", 2 * 86'400}}).is_null());
    m_clock->advance(48h);
    QCOMPARE(linkOf(day.id())->statusLabel(), u"만료됨"_s);
    QCOMPARE(pageStatus(day.shareUrl()), 410);

    // Loading, creating and deleting reported the count; stopping did not.
    QCOMPARE(m_counts, (QStringList{u"5"_s, u"6"_s, u"5"_s, u"6"_s}));
}

QTEST_MAIN(TestDesktopShareWorkspacePanelStateBackend)
#include "TestDesktopShareWorkspacePanelStateBackend.moc"
