#include "DetailLook.h"
#include "KeyboardWalk.h"
#include "PositiveWait.h"
#include "SeamScope.h"
#include "core/JsonReaders.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/AiTabs.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/ExpandedRecordingDetailBook.h"
#include "features/workspace/presentation/widgets/detail/RegenerateBar.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"
#include "theme/DesktopTheme.h"
#include "widgets/ActionButton.h"
#include "widgets/CircleIconButton.h"
#include "widgets/DesktopButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using detail_look::shoot;
using json::Json;

namespace {

constexpr char kDemoId[] = "c1a00001-0000-4000-8000-000000000001";

} // namespace

// Demo recording 1 in the detail pane with the app's fonts, its three tabs, the running regenerate bar and the
// switched-template notice and the expanded book, walked with the keyboard alone; each shot is saved under tests/screenshots/ of the
// build. The checks are what a look would catch: the tabs in their row, a page per tab, the bar's states.
class TestAiTabsLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tabsAndTheRunningBarByKeyboard();

private:
    std::optional<DesktopCloudAiResult> m_demo;
    std::unique_ptr<QTemporaryDir> m_dir;
    SeamScope m_appData;
};

void TestAiTabsLook::initTestCase()
{
    QVERIFY(detail_look::applyAppFonts());
    m_demo = detail_look::demoResult();
    QVERIFY(m_demo);
}

void TestAiTabsLook::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_appData = SeamScope::environment("APPDATA", m_dir->path().toUtf8());
}

void TestAiTabsLook::cleanup()
{
    m_appData = SeamScope();
    m_dir.reset();
    positive_wait::drainPostedEvents();
}

void TestAiTabsLook::tabsAndTheRunningBarByKeyboard()
{
    auto fake = std::make_shared<FakeRecordingDetailServices>();
    fake->autoAnswer = true;
    fake->heldOpen = {u"regenerate"_s};
    fake->answers.aiResults = {{QString::fromLatin1(kDemoId), *m_demo}};

    QWidget window;
    window.resize(900, 860);
    window.setAutoFillBackground(true);
    auto *host = new OverlayHost(&window);
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(24, 24, 24, 24);
    auto *pane = new DesktopRecordingDetailPanel(fake, [](DesktopShareRequest) {}, &window);
    row->addWidget(pane);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pane->setRecording(DesktopCloudRecording::fromRow(Json{{"id", kDemoId},
                                                           {"file_name", "주간 기획 회의.m4a"},
                                                           {"size_bytes", 4'821'000},
                                                           {"recorded_at", "2026-03-02T10:00:00"},
                                                           {"uploaded_at", "2026-03-02T11:30:00"}})
                           .copyWithAiResult(Json{{"transcript_count", 12}, {"summary_count", 10}}));
    FakeRecordingDetailServices::pump();
    AiTabPanel *panel = pane->tabPanel();
    AiTabs *tabs = pane->tabs();
    QCOMPARE(panel->shown(), AiTabPanel::Shown::Line);

    // The three tabs share their row evenly, under the info row and over the card.
    for (int i = 1; i < tabs->count(); ++i)
        QVERIFY(qAbs(tabs->button(i)->width() - tabs->button(0)->width()) <= 1);
    QVERIFY(tabs->geometry().bottom() < panel->geometry().top());
    (void)shoot(&window, u"tabs-transcript"_s);

    // Tab onto "요약", Space opens it; the summary's first card is drawn inside the card.
    QVERIFY(keyboard_walk::tabTo(tabs->button(1), 40));
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(panel->pages()->currentIndex(), 1);
    (void)shoot(&window, u"tabs-summary"_s);

    // On to "재생성": Enter asks first, and Enter again answers "닫기": nothing starts.
    RegenerateBar *bar = panel->summaryBar();
    QVERIFY(keyboard_walk::tabTo(bar->regenerateButton(), 20));
    keyboard_walk::press(Qt::Key_Return);
    auto *confirm = qobject_cast<DialogCard *>(host->topDialog());
    QVERIFY(confirm);
    QCOMPARE(confirm->titleLabel()->text(), u"요약을 다시 만들까요?"_s);
    (void)shoot(&window, u"regenerate-confirm"_s);
    keyboard_walk::press(Qt::Key_Return);
    FakeRecordingDetailServices::pump();
    QVERIFY(!host->topDialog());
    QCOMPARE(fake->count(u"regenerate"_s), 0);

    // Asked again, Tab to "다시 만들기" and Enter: the bar runs, moving without a value until a report comes.
    QVERIFY(keyboard_walk::tabTo(bar->regenerateButton(), 20));
    keyboard_walk::press(Qt::Key_Return);
    confirm = qobject_cast<DialogCard *>(host->topDialog());
    QVERIFY(confirm);
    QVERIFY(keyboard_walk::tabTo(confirm->buttons().at(1), 4));
    keyboard_walk::press(Qt::Key_Return);
    FakeRecordingDetailServices::pump();
    QCOMPARE(fake->count(u"regenerate"_s), 1);
    QVERIFY(bar->showsRunning());
    // The keyboard went on to "취소", in place of the button that went: the list did not scroll away.
    QVERIFY(positive_wait::until([&]() { return keyboard_walk::focused() == bar->cancelButton(); }));
    QVERIFY(!bar->fill());
    (void)shoot(&window, u"regenerate-running-0"_s);
    fake->regenerations.back().onProgress(42);
    QVERIFY(positive_wait::until([&]() { return pane->state()->regenPercent() >= 40; }));
    (void)shoot(&window, u"regenerate-running"_s);


    // A result with a template set aside: the notice under the idle bar.
    DesktopRegenResult result;
    result.summaryBlocks = m_demo->summaryBlocks();
    result.switchedFromLabel = u"강의 노트"_s;
    fake->regenerations.back().call->answer(result);
    QVERIFY(bar->notice());
    (void)shoot(&window, u"regenerate-notice"_s);

    // "마인드맵" by keyboard: its page, under a bar of its own.
    QVERIFY(keyboard_walk::tabTo(tabs->button(2), 60, true));
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(panel->pages()->currentIndex(), 2);
    QVERIFY(panel->mindmapBar()->isVisible());
    (void)shoot(&window, u"tabs-mindmap"_s);

    // "크게 보기" by keyboard: the book over the window, 42 by 34 in; Escape closes it.
    QVERIFY(keyboard_walk::tabTo(pane->expandButton(), 80, true));
    keyboard_walk::press(Qt::Key_Return);
    ExpandedRecordingDetailBook *book = pane->book();
    QVERIFY(book);
    QCOMPARE(QRect(book->mapTo(&window, QPoint(0, 0)), book->size()),
             window.rect().marginsRemoved(QMargins(42, 34, 42, 34)));
    QVERIFY(book->summaryView() && book->summaryView()->isVisible());
    QVERIFY(!book->runningBar()->isVisible());
    (void)shoot(&window, u"book"_s);
    keyboard_walk::press(Qt::Key_Escape);
    QVERIFY(positive_wait::until([&]() { return !pane->book(); }));
}

QTEST_MAIN(TestAiTabsLook)
#include "TestAiTabsLook.moc"
