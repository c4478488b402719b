#include "DetailLook.h"
#include "KeyboardWalk.h"
#include "LookCheck.h"
#include "PositiveWait.h"
#include "SeamScope.h"
#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/presentation/widgets/detail/DesktopMindmapView.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/MindmapForms.h"
#include "features/workspace/presentation/widgets/detail/MindmapImageView.h"
#include "features/workspace/presentation/widgets/detail/MindmapModeToggle.h"
#include "features/workspace/presentation/widgets/detail/MindmapTabView.h"
#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"
#include "features/workspace/presentation/widgets/detail/SummarySectionCard.h"
#include "theme/DesktopTheme.h"
#include "widgets/CircleIconButton.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/ImageFullscreenDialog.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using detail_look::shoot;

// Demo recording 1's summary and mind map as a user sees them, beside each other in a 1400 x 860 window with the
// app's fonts, read from the devbackend's seed. Until the recording detail places them, this is where they are
// looked at: each shot is saved under tests/screenshots/ of the build. The checks are the ones a look would catch
// (cards inside their column, the picture drawn, the structure's bubble and cards, the full-screen cover) and a
// walk with the keyboard alone.
class TestAiResultLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void summaryAndMindmapByKeyboard();

private:
    std::optional<DesktopCloudAiResult> m_demo;
    std::unique_ptr<QTemporaryDir> m_dir;
    SeamScope m_appData;
};

void TestAiResultLook::initTestCase()
{
    QVERIFY(look_check::applyAppFonts());
    m_demo = detail_look::demoResult();
    QVERIFY(m_demo);
}

void TestAiResultLook::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_appData = SeamScope::environment("APPDATA", m_dir->path().toUtf8());
}

void TestAiResultLook::cleanup()
{
    m_appData = SeamScope();
    m_dir.reset();
    positive_wait::drainPostedEvents();
}

void TestAiResultLook::summaryAndMindmapByKeyboard()
{
    QWidget window;
    window.resize(1400, 860);
    window.setAutoFillBackground(true);
    auto *host = new OverlayHost(&window);
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, &window);
    auto *summary = new DesktopSummaryView(u"c1a00001-0000-4000-8000-000000000001"_s, m_demo->summaryBlocks());
    scroll->setContent(summary);
    row->addWidget(scroll, 1);
    auto *mindmap = new MindmapTabView(m_demo, nullptr, &window);
    row->addWidget(mindmap, 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The summary: every demo card inside its column; shot at its full height.
    QCOMPARE(summary->cards().size(), 10);
    for (SummarySectionCard *card : summary->cards())
        QVERIFY(card->width() <= scroll->viewport()->width());
    QCOMPARE(summary->cards().at(3)->badgeText(), u"2/4"_s);
    (void)shoot(summary, u"summary-demo"_s);
    LOOK_CHECK(&window, "the summary and the mind map's picture");

    // Tab to the first tick, Space ticks it and its badge counts it.
    SummaryCheckTile *first = summary->cards().at(3)->checkTiles().first();
    QVERIFY(keyboard_walk::tabTo(first, 60));
    keyboard_walk::press(Qt::Key_Space);
    QVERIFY(first->isDone());
    QCOMPARE(summary->cards().at(3)->badgeText(), u"3/4"_s);
    QCOMPARE(summary->cards().at(7)->badgeText(), u"1/1"_s);  // the same line under "리스크"

    // The picture first: drawn in its place (the navy centre of the demo picture).
    MindmapForms *forms = mindmap->forms();
    QVERIFY(forms->imageView() && forms->imageView()->showsPicture());
    QVERIFY(forms->imageView()->image().width() >= 1600);
    QImage shot = shoot(&window, u"mindmap-picture"_s);
    const QPoint middle = forms->imageView()->mapTo(&window, forms->imageView()->rect().center());
    QVERIFY2(shot.pixelColor(middle).blue() > shot.pixelColor(middle).red() && shot.pixelColor(middle).value() < 120,
             qPrintable(shot.pixelColor(middle).name()));

    // Tab to the full-screen button: Enter opens the picture over the window, Escape closes it.
    QVERIFY(keyboard_walk::tabTo(forms->imageView()->fullscreenButton(), 60));
    keyboard_walk::press(Qt::Key_Return);
    auto *dialog = qobject_cast<ImageFullscreenDialog *>(host->topDialog());
    QVERIFY(dialog);
    (void)shoot(&window, u"mindmap-fullscreen"_s);
    LOOK_CHECK(&window, "the picture over the window");
    keyboard_walk::press(Qt::Key_Escape);
    QVERIFY(!host->topDialog());

    // Tab to "구조", Space shows the structure: the bubble, four branch cards, the first open.
    QVERIFY(keyboard_walk::tabTo(forms->toggle()->segment(MindmapForm::Mode::Structure), 60));
    keyboard_walk::press(Qt::Key_Space);
    DesktopMindmapView *structure = forms->structureView();
    QVERIFY(structure && structure->isVisible());
    QCOMPARE(structure->cards().size(), 4);
    QCOMPARE(structure->expanded(), QSet<int>{0});
    (void)shoot(&window, u"mindmap-structure"_s);
    LOOK_CHECK(&window, "the mind map's structure");
}

QTEST_MAIN(TestAiResultLook)
#include "TestAiResultLook.moc"
