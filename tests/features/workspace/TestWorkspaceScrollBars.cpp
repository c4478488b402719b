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

// Every scroll area the signed-in user can see carries the app's thin bar, and its thumb shows on the ground it is
// drawn over. The platform's own bar takes the palette's near-black button colour and stands out as a dark slab on
// the white panels; the light ground's grey thumb all but vanished on the dark billing card. In a window smaller
// than the design size, with lists long enough to scroll.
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
        QList<DesktopReportTemplate> templates;
        for (int i = 0; i < 12; ++i)
            templates.append({u"t"_s + QString::number(i), u"서식 "_s + QString::number(i), QString(), std::nullopt});
        co_return templates;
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
        json::Json items = json::Json::array();
        for (int i = 0; i < 15; ++i)
            items.push_back({{"name", "카페 " + std::to_string(i)}, {"category", "카페"}, {"address", "서울 성동구"}});
        co_return OrbetteSuggestionResult::fromJson(json::Json{{"items", items}});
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

int lightness(const QColor &c)
{
    return c.toHsl().lightness();
}

// How far the thumb of a scrolling area stands out from the ground beside it, in lightness levels, as painted
// in its window: the thumb's middle against the bar's inset edge, where nothing is drawn.
int thumbStep(const QAbstractScrollArea *area)
{
    const auto *bar = qobject_cast<const ThinScrollBar *>(area->verticalScrollBar());
    QWidget *window = area->window(); // the design surface's root for what the canvas shows
    const QImage shot = window->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const QPoint middle = bar->mapTo(window, bar->thumbRect().center());
    const QPoint edge = bar->mapTo(window, QPoint(0, bar->thumbRect().center().y()));
    return std::abs(lightness(shot.pixelColor(middle * dpr)) - lightness(shot.pixelColor(edge * dpr)));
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
    for (int i = 0; i < 20; ++i) {
        const std::string id = "r" + std::to_string(i);
        m_fake->answers.recordings << workspace_rows::recording(id.c_str(), (id + ".mp3").c_str());
    }
    m_held = {};
    m_page = std::make_unique<QWidget>();
    m_page->resize(1280, 720);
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
        m_held.answer(0, people(30));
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
    QTest::addColumn<int>("areas");   // at least this many scroll areas show
    QTest::addColumn<int>("scrolls"); // and this many of them scroll (the recording list behind a dialog counts)
    QTest::newRow("recording list") << u"recording list"_s << 1 << 1;
    QTest::newRow("settings panel") << u"settings panel"_s << 1 << 1;
    QTest::newRow("admin directory: list and detail") << u"admin directory"_s << 2 << 2;
    QTest::newRow("legal book") << u"legal book"_s << 1 << 3;
    QTest::newRow("membership billing dialog") << u"billing dialog"_s << 1 << 2;
    QTest::newRow("report dialog: templates and contents") << u"report dialog"_s << 2 << 1;
    QTest::newRow("suggestion sheet") << u"suggestion sheet"_s << 1 << 1;
}

void TestWorkspaceScrollBars::everyVisibleAreaHasTheThinBar()
{
    QFETCH(QString, screen);
    QFETCH(int, areas);
    QFETCH(int, scrolls);
    QVERIFY2(open(screen), qPrintable(screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    positive_wait::drainPostedEvents();
    int shown = 0;     // areas that can show a vertical bar
    int scrolling = 0; // of them, those with more than a page
    for (QAbstractScrollArea *area : scrollAreasIn(m_page.get())) {
        if (!area->isVisible())
            continue;
        const QString where = QString::fromLatin1(area->parentWidget()->metaObject()->className());
        QVERIFY2(!showsPlatformBar(area, Qt::Vertical), qPrintable(u"vertical, in "_s + where));
        QVERIFY2(!showsPlatformBar(area, Qt::Horizontal), qPrintable(u"horizontal, in "_s + where));
        shown += area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        if (area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() > 0) {
            ++scrolling;
            const int step = thumbStep(area);
            QVERIFY2(step > 30,
                     qPrintable(u"thumb "_s + QString::number(step) + u" levels off its ground, in "_s + where));
        }
    }
    QVERIFY2(shown >= areas, qPrintable(QString::number(shown)));
    QVERIFY2(scrolling >= scrolls, qPrintable(QString::number(scrolling)));
}

QTEST_MAIN(TestWorkspaceScrollBars)
#include "TestWorkspaceScrollBars.moc"
