#include "PositiveWait.h"
#include "RunTask.h"
#include "SeamScope.h"
#include "WorkspaceTestRows.h"
#include "core/Clock.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/WorkspaceBody.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/widgets/admin/DesktopAdminWorkspacePanel.h"
#include "features/workspace/presentation/widgets/admin/UserRow.h"
#include "features/workspace/presentation/widgets/billing/MembershipBillingDialog.h"
#include "features/workspace/presentation/widgets/legal/DesktopLegalBookPanel.h"
#include "features/workspace/presentation/widgets/shell/MembershipStorageCard.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "features/workspace/report/DesktopReportDialog.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"
#include "features/workspace/suggestions/SuggestionSheet.h"
#include "state/FakeWorkspaceServices.h"
#include "state/HeldAdminCalls.h"
#include "widgets/DesignCanvas.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThinScrollBar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Every scroll area the signed-in user can see carries the app's thin light bar. The platform's own bar takes the
// palette's near-black button colour and stands out as a dark slab on the white panels.
class TestWorkspaceScrollBars : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyVisibleAreaHasTheThinBar_data();
    void everyVisibleAreaHasTheThinBar();

private:
    void openWorkspace();
    void settle();
    /// Brings up the screen named `screen` on the page; false when it did not come.
    bool open(const QString &screen);

    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::shared_ptr<FakeWorkspaceServices> m_fake;
    std::unique_ptr<QWidget> m_page;
    OverlayHost *m_overlay = nullptr;
    DesktopWorkspaceScreen *m_screen = nullptr;
    HeldAdminCalls m_held;
    std::vector<QCoro::Task<>> m_tasks;
    std::shared_ptr<TaskOutcome<void>> m_shown;
};

namespace {

json::Json people(int n)
{
    json::Json list = json::Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"user_id", "u" + std::to_string(i)},
                        {"email", "user" + std::to_string(i) + "@velmora.example"},
                        {"display_name", "사용자 " + std::to_string(i)},
                        {"membership_plan", "monthly"},
                        {"membership_status", "active"},
                        {"joined_at", "2025-11-02T03:00:00Z"}});
    return list;
}

DesktopReportDialog::Services reportServices()
{
    DesktopReportDialog::Services services;
    services.lastChoice = []() -> QCoro::Task<DesktopReportChoice> { co_return DesktopReportChoice{}; };
    services.loadTemplates = []() -> QCoro::Task<QList<DesktopReportTemplate>> {
        co_return QList<DesktopReportTemplate>{{u"basic"_s, u"Basic"_s, QString(), std::nullopt},
                                               {u"meeting"_s, u"회의록"_s, QString(), std::nullopt}};
    };
    services.preview = [](DesktopReportTemplate) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; };
    return services;
}

DesktopSuggestionSection::Services suggestionServices()
{
    DesktopSuggestionSection::Services services;
    services.extract = [](QString) -> QCoro::Task<QList<DesktopAiSuggestion>> {
        co_return QList<DesktopAiSuggestion>{
            DesktopAiSuggestion(u"place"_s, u"성수동 카페 둘러보기"_s, u"성수동 카페"_s)};
    };
    services.resolve = [](QString, QString) -> QCoro::Task<OrbetteSuggestionResult> {
        co_return OrbetteSuggestionResult::fromJson(
            json::parse(R"({"items":[{"name":"대림창고","category":"카페","address":"서울 성동구"}]})").value());
    };
    return services;
}

// The scroll areas under root, also inside the scaled design surface, whose widgets sit in a graphics scene and
// so are not root's children.
QList<QAbstractScrollArea *> scrollAreasIn(QWidget *root)
{
    QList<QAbstractScrollArea *> out;
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>()) {
        out << area;
        if (auto *canvas = qobject_cast<DesignCanvas *>(area); canvas && canvas->content())
            out << scrollAreasIn(canvas->content());
    }
    return out;
}

// A bar the area can show: its policy lets it, and it is not the thin one.
bool showsPlatformBar(const QAbstractScrollArea *area, Qt::Orientation orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    const Qt::ScrollBarPolicy policy = vertical ? area->verticalScrollBarPolicy() : area->horizontalScrollBarPolicy();
    const QScrollBar *bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    return policy != Qt::ScrollBarAlwaysOff && !qobject_cast<const ThinScrollBar *>(bar);
}

} // namespace

void TestWorkspaceScrollBars::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_fake = std::make_shared<FakeWorkspaceServices>();
    m_fake->answers.recordings = {workspace_rows::recording("a", "회의 A.mp3"),
                                  workspace_rows::recording("b", "회의 B.mp3")};
    m_held = {};
    m_page = std::make_unique<QWidget>();
    m_page->resize(1450, 890);
    auto *layout = new QVBoxLayout(m_page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_overlay = new OverlayHost(m_page.get());
    m_screen = nullptr;
}

void TestWorkspaceScrollBars::cleanup()
{
    m_page.reset();
    positive_wait::drainPostedEvents();
    m_tasks.clear();
    m_shown.reset();
    m_fake.reset();
    m_clockScope.reset();
}

void TestWorkspaceScrollBars::settle()
{
    m_fake->answerEverything();
    FakeWorkspaceServices::pump();
}

void TestWorkspaceScrollBars::openWorkspace()
{
    m_screen = new DesktopWorkspaceScreen(workspace_rows::demoUser(),
                                          {.signOut = []() -> QCoro::Task<> { co_return; }, .close = []() {}}, m_fake);
    m_page->layout()->addWidget(m_screen);
    m_page->show();
    settle();
}

bool TestWorkspaceScrollBars::open(const QString &screen)
{
    if (screen == QLatin1String("admin directory")) {
        auto *panel = new DesktopAdminWorkspacePanel(m_held.fetch(), m_page.get());
        m_page->layout()->addWidget(panel);
        m_page->show();
        m_held.answer(0, people(3));
        if (panel->rowWidgets().isEmpty())
            return false;
        QTest::mouseClick(panel->rowWidgets().front(), Qt::LeftButton); // the detail pane scrolls on its own
        return panel->detail() != nullptr;
    }
    if (screen == QLatin1String("report dialog")) {
        m_page->show();
        auto *dialog = new DesktopReportDialog({true, true, true, u"주간 기획 회의"_s}, reportServices());
        m_overlay->open(dialog, m_page.get());
        return positive_wait::until([dialog]() { return !dialog->isLoading(); });
    }
    if (screen == QLatin1String("suggestion sheet")) {
        m_page->show();
        auto *section = new DesktopSuggestionSection(u"성수동 카페"_s, suggestionServices(), m_page.get());
        if (!positive_wait::until([section]() { return !section->suggestions().isEmpty(); }))
            return false;
        auto *sheet = static_cast<SuggestionSheet *>(section->openSheet(section->suggestions().front()));
        return sheet && positive_wait::until([sheet]() { return !sheet->isLoading(); });
    }

    openWorkspace();
    WorkspaceBody *body = m_screen->body();
    if (screen == QLatin1String("recording list"))
        return body->sections()->panel() != nullptr;
    if (screen == QLatin1String("settings panel")) {
        body->chooseSection(WorkspaceSection::Settings);
        settle();
        return body->sections()->panel() != nullptr;
    }
    if (screen == QLatin1String("legal book")) {
        m_shown = startTask(body->showLegalBook());
        return qobject_cast<DesktopLegalBookPanel *>(m_overlay->topDialog()) != nullptr;
    }
    if (screen == QLatin1String("billing dialog")) {
        emit body->sidebar()->membershipCard()->billingChosen();
        settle();
        return qobject_cast<MembershipBillingDialog *>(m_overlay->topDialog()) != nullptr;
    }
    return false;
}

void TestWorkspaceScrollBars::everyVisibleAreaHasTheThinBar_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("areas"); // at least this many scroll areas show
    QTest::newRow("recording list") << u"recording list"_s << 1;
    QTest::newRow("settings panel") << u"settings panel"_s << 1;
    QTest::newRow("admin directory: list and detail") << u"admin directory"_s << 2;
    QTest::newRow("legal book") << u"legal book"_s << 1;
    QTest::newRow("membership billing dialog") << u"billing dialog"_s << 1;
    QTest::newRow("report dialog: templates and contents") << u"report dialog"_s << 2;
    QTest::newRow("suggestion sheet") << u"suggestion sheet"_s << 1;
}

void TestWorkspaceScrollBars::everyVisibleAreaHasTheThinBar()
{
    QFETCH(QString, screen);
    QFETCH(int, areas);
    QVERIFY2(open(screen), qPrintable(screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    positive_wait::drainPostedEvents();
    int shown = 0; // areas that can show a vertical bar
    for (QAbstractScrollArea *area : scrollAreasIn(m_page.get())) {
        if (!area->isVisible())
            continue;
        const QString where = QString::fromLatin1(area->parentWidget()->metaObject()->className());
        QVERIFY2(!showsPlatformBar(area, Qt::Vertical), qPrintable(u"vertical, in "_s + where));
        QVERIFY2(!showsPlatformBar(area, Qt::Horizontal), qPrintable(u"horizontal, in "_s + where));
        shown += area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    }
    QVERIFY2(shown >= areas, qPrintable(QString::number(shown)));
}

QTEST_MAIN(TestWorkspaceScrollBars)
#include "TestWorkspaceScrollBars.moc"
