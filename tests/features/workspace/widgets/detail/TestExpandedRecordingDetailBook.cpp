#include "EventWatch.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PixelDifference.h"
#include "PositiveWait.h"
#include "SeamScope.h"
#include "features/workspace/data/DesktopActionStore.h"
#include "features/workspace/domain/TranscriptTiming.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/AiTabs.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/ExpandedRecordingDetailBook.h"
#include "features/workspace/presentation/widgets/detail/PlayButton.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "features/workspace/presentation/widgets/detail/RegenerateBar.h"
#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"
#include "features/workspace/presentation/widgets/detail/SummarySectionCard.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/presentation/widgets/detail/Waveform.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"
#include "features/workspace/state/FakeTranscriptDialogs.h"
#include "widgets/ActionButton.h"
#include "widgets/CircleIconButton.h"
#include "widgets/DesktopButton.h"
#include "widgets/OverlayHost.h"

#include <QApplication>
#include <QBackingStore>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;

namespace {

DesktopCloudRecording recording(const char *id)
{
    return DesktopCloudRecording::fromRow(Json{{"id", id},
                                               {"file_name", "주간 회의.mp3"},
                                               {"size_bytes", 1536},
                                               {"recorded_at", "2025-03-07T09:05:00"},
                                               {"uploaded_at", "2025-03-07T10:00:00"}})
        .copyWithAiResult(Json{{"transcript_count", 2}, {"summary_count", 1}});
}

DesktopCloudAiResult result()
{
    return DesktopCloudAiResult({DesktopAiTranscriptSegment(u"화자1"_s, u"안녕하세요."_s, 0ms, 4'000ms),
                                 DesktopAiTranscriptSegment(u"화자2"_s, u"시작하죠."_s, 4'000ms, std::nullopt)},
                                {DesktopAiSummaryBlock(u"할 일"_s, u"- [ ] 디자인 시안 공유\n- [ ] 개발 일정 정리"_s)},
                                std::nullopt, std::nullopt, {});
}

// Thirty lines of four seconds each, more than either list shows at once.
DesktopCloudAiResult longResult()
{
    QList<DesktopAiTranscriptSegment> lines;
    for (int i = 0; i < 30; ++i)
        lines << DesktopAiTranscriptSegment(i % 2 ? u"화자2"_s : u"화자1"_s, u"%1번째 줄의 말입니다."_s.arg(i + 1),
                                            std::chrono::milliseconds(i * 4'000), std::chrono::milliseconds(i * 4'000 + 4'000));
    return DesktopCloudAiResult(lines, {DesktopAiSummaryBlock(u"요약"_s, u"긴 회의"_s)}, std::nullopt, std::nullopt, {});
}

// Where what the window shows differs from a fresh drawing of it; empty when they agree.
QRect differenceWithAFreshDrawing(QWidget *window)
{
    // The backing store's own pixels: under a screen factor the screen's grab gives the window at its size.
    QPaintDevice *device = window->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return QRect(QPoint(0, 0), window->size());
    const QImage shown = static_cast<QImage *>(device)->convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Under a screen factor that is not whole, the backing store holds the window's last part pixel whole, a
    // drawing of it does not.
    const QSize both = shown.size().boundedTo(fresh.size());
    if ((shown.size() - both).width() > 1 || (shown.size() - both).height() > 1 || fresh.size() != both)
        return QRect(QPoint(0, 0), shown.size().expandedTo(fresh.size()));
    return pixel_difference::bounds(shown, fresh);
}

} // namespace

// How many of a widget's pixels its paint events ask it to draw.
class PaintedPixels : public QObject
{
public:
    explicit PaintedPixels(QWidget *watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~PaintedPixels() override { m_watched->removeEventFilter(this); }
    [[nodiscard]] qint64 pixels() const { return m_pixels; }
    [[nodiscard]] int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint) {
            ++m_paints;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                m_pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }

private:
    QWidget *m_watched;
    qint64 m_pixels = 0;
    int m_paints = 0;
};

// The expanded book of the detail pane, opened with the header's "크게 보기" by mouse: where it stands in windows of
// several sizes, the pane's running regeneration in it, its close on a change of recording, ticks made in the
// book and in the tab reaching the one file, and playback under and in it reaching the screen.
class TestExpandedRecordingDetailBook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void geometry_data();
    void geometry();
    void theRunningBarIsThePanes();
    void anotherRecordingClosesIt();
    void ticksFromTheBookAndTheTabReachTheFile();
    void playbackReachesTheScreen();
    void theBooksLinesPaintTheBoxAsItDrawsItself();
    void theBooksLinesMoveWhatTheyShowAsTheyFollow_data();
    void theBooksLinesMoveWhatTheyShowAsTheyFollow();

private:
    void playLongRecordingInTheBook();
    void open();
    [[nodiscard]] ExpandedRecordingDetailBook *book() const { return m_pane->book(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    SeamScope m_appData;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::shared_ptr<FakeTranscriptDialogs> m_dialogs;
    std::unique_ptr<QWidget> m_window;
    OverlayHost *m_overlay = nullptr;
    DesktopRecordingDetailPanel *m_pane = nullptr;
};

void TestExpandedRecordingDetailBook::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_appData = SeamScope::environment("APPDATA", m_dir->path().toUtf8());
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    m_fake->autoAnswer = true;
    m_fake->heldOpen = {u"regenerate"_s};
    m_fake->answers.aiResults = {{u"a"_s, result()}, {u"b"_s, result()}};
    m_dialogs = std::make_shared<FakeTranscriptDialogs>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1450, 890);
    auto *row = new QHBoxLayout(m_window.get());
    m_pane = new DesktopRecordingDetailPanel(m_fake, [](DesktopShareRequest) {}, m_window.get());
    m_pane->state()->transcript()->setDialogs(m_dialogs);
    row->addWidget(m_pane);
    m_overlay = new OverlayHost(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_pane->setRecording(recording("a"));
    FakeRecordingDetailServices::pump();
}

void TestExpandedRecordingDetailBook::cleanup()
{
    m_window.reset();
    positive_wait::drainPostedEvents();
    m_dialogs.reset();
    m_fake.reset();
    m_appData = SeamScope();
    m_dir.reset();
}

void TestExpandedRecordingDetailBook::open()
{
    QCOMPARE(m_pane->expandButton()->accessibleName(), u"크게 보기"_s);
    QVERIFY(mouse_click::click(m_pane->expandButton()));
    QVERIFY(book());
    QCOMPARE(m_overlay->topDialog(), book());
}

void TestExpandedRecordingDetailBook::geometry_data()
{
    QTest::addColumn<QSize>("opened");
    QTest::addColumn<QSize>("resized");
    QTest::newRow("the design size") << QSize(1450, 890) << QSize(1450, 890);
    QTest::newRow("a small window") << QSize(1024, 700) << QSize(1024, 700);
    QTest::newRow("a large one") << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("resized while open: the margins stay") << QSize(1450, 890) << QSize(1200, 760);
}

void TestExpandedRecordingDetailBook::geometry()
{
    QFETCH(QSize, opened);
    QFETCH(QSize, resized);
    m_window->resize(opened);
    QVERIFY(positive_wait::until([&]() { return m_window->size() == opened; }));
    open();
    m_window->resize(resized);
    QVERIFY(positive_wait::until([&]() { return m_window->size() == resized; }));
    QCoreApplication::processEvents();
    const QRect inWindow(book()->mapTo(m_window.get(), QPoint(0, 0)), book()->size());
    QCOMPARE(inWindow, QRect(QPoint(0, 0), resized).marginsRemoved(QMargins(42, 34, 42, 34)));
    QCOMPARE(book()->title()->fullText(), u"주간 회의"_s);
    // The close button closes it.
    QVERIFY(mouse_click::click(book()->closeButton()));
    QVERIFY(positive_wait::until([&]() { return !book(); }));
}

void TestExpandedRecordingDetailBook::theRunningBarIsThePanes()
{
    open();
    QVERIFY(!book()->runningBar()->isVisible());
    // A run started in the pane, under the book, shows in it with the pane's percentage.
    m_pane->state()->regenerateSummary();
    QVERIFY(m_dialogs->answerConfirmation(true));
    QVERIFY(book()->runningBar()->isVisible());
    QVERIFY(book()->runningBar()->showsRunning());
    // The book offers no way to start a run or to pick a template.
    QVERIFY(!book()->runningBar()->regenerateButton()->isVisible());
    QVERIFY(!book()->runningBar()->chip()->isVisible());
    m_fake->regenerations.back().onProgress(60);
    QVERIFY(positive_wait::until([&]() { return m_pane->state()->regenPercent() >= 50; }));
    QCOMPARE(book()->runningBar()->runningText(), m_pane->tabPanel()->summaryBar()->runningText());

    QVERIFY(mouse_click::click(book()->runningBar()->cancelButton()));
    QVERIFY(m_fake->regenerations.back().isCancelled());
    m_fake->regenerations.back().call->failWith(std::make_exception_ptr(DesktopRegenerateError(u"__regen_cancelled__"_s)));
    QVERIFY(!book()->runningBar()->isVisible());
    QVERIFY(m_dialogs->messages.empty());
}

void TestExpandedRecordingDetailBook::anotherRecordingClosesIt()
{
    open();
    QPointer<ExpandedRecordingDetailBook> opened = book();
    m_pane->setRecording(recording("a"));  // the same recording again (a refresh): it stays
    FakeRecordingDetailServices::pump();
    QCOMPARE(book(), opened.data());
    m_pane->setRecording(recording("b"));
    FakeRecordingDetailServices::pump();
    QVERIFY(positive_wait::until([&]() { return !opened; }));
    QVERIFY(!m_overlay->topDialog());

    open();
    opened = book();
    m_pane->setRecording(std::nullopt);
    QVERIFY(positive_wait::until([&]() { return !opened; }));
}

void TestExpandedRecordingDetailBook::ticksFromTheBookAndTheTabReachTheFile()
{
    QVERIFY(mouse_click::click(m_pane->tabs()->button(1)));
    DesktopSummaryView *tab = m_pane->tabPanel()->summaryView();
    QVERIFY(tab);
    open();
    DesktopSummaryView *inBook = book()->summaryView();
    QVERIFY(inBook && inBook->isVisible());
    QVERIFY(mouse_click::scrollToAndClick(inBook->cards().at(0)->checkTiles().at(0)));
    // The tab shows the book's tick at once.
    QVERIFY(tab->cards().at(0)->checkTiles().at(0)->isDone());
    QVERIFY(mouse_click::click(book()->closeButton()));
    QVERIFY(positive_wait::until([&]() { return !book(); }));
    QVERIFY(mouse_click::scrollToAndClick(tab->cards().at(0)->checkTiles().at(1)));
    QVERIFY(positive_wait::until([&]() { return DesktopActionStore::load(u"a"_s).size() == 2; }));
    const DesktopActionStore::Checks saved = DesktopActionStore::load(u"a"_s);
    QCOMPARE(saved.value(u"디자인 시안 공유"_s), true);
    QCOMPARE(saved.value(u"개발 일정 정리"_s), true);
}

void TestExpandedRecordingDetailBook::playLongRecordingInTheBook()
{
    m_fake->answers.aiResults.insert(u"c"_s, longResult());
    m_fake->answers.audioUrls.insert(u"c"_s, u"https://audio.example/c.mp3"_s);
    m_fake->answers.durationMs = 120'000;
    m_fake->answers.state = {0ms, 120'000ms, true};
    m_pane->setRecording(recording("c"));
    FakeRecordingDetailServices::pump();
    open();
    QVERIFY(positive_wait::until([&]() { return m_pane->state()->isPlaying(); }));
}

void TestExpandedRecordingDetailBook::playbackReachesTheScreen()
{
    // Only the parts playback changes are repainted (the bars that change colour, the time, the playing line, the
    // lists following it under and in the book): after each move the window must look as a fresh drawing of it.
    // A steady text cursor, so the two pictures agree wherever the focus is.
    const int flashTime = QApplication::cursorFlashTime();
    const SeamScope steadyCursor([]() { QApplication::setCursorFlashTime(0); },
                                 [flashTime]() { QApplication::setCursorFlashTime(flashTime); });
    playLongRecordingInTheBook();
    TranscriptLineList *inBook = book()->transcript()->result()->list();
    TranscriptLineList *inPane = m_pane->tabPanel()->transcript()->result()->list();
    QVERIFY(inBook->isVisible() && inPane->isVisible());
    // Playing on, the play button shows the same all along: no move of the position hands it anything.
    const EventWatch buttonTold(book()->player()->playButton(), {QEvent::ToolTipChange, QEvent::CursorChange});
    for (const std::chrono::milliseconds at : {1'000ms, 61'000ms, 62'000ms, 118'000ms, 30'000ms}) {
        m_fake->answers.state = {at, 120'000ms, true};
        const int line = int(at.count() / 4'000);
        QVERIFY(positive_wait::until([&]() {
            return book()->player()->positionText() == TranscriptTiming::formatDuration(at) && inBook->rowFor(line) &&
                   inBook->rowFor(line)->isPlaying() && !inBook->isAnimating() && !inPane->isAnimating();
        }));
        QCoreApplication::processEvents();
        QCOMPARE(book()->player()->waveform()->painter().progress(), at.count() / 120'000.0);
        QCOMPARE(differenceWithAFreshDrawing(m_window.get()), QRect());
    }
    QCOMPARE(buttonTold.count(), 0);
}

void TestExpandedRecordingDetailBook::theBooksLinesPaintTheBoxAsItDrawsItself()
{
    // What the lines paint under themselves must be what the box and the page draw there without it: its edge,
    // its rounded corners and the white, pixel for pixel.
    playLongRecordingInTheBook();
    TranscriptLineList *lines = book()->transcript()->result()->list();
    QVERIFY(positive_wait::until([&]() { return lines->rowFor(0) && !lines->isAnimating(); }));
    const QImage painted = m_window->grab().toImage();
    lines->setGround({});
    const QImage drawn = m_window->grab().toImage();
    QCOMPARE(painted.size(), drawn.size());
    QVERIFY(painted == drawn);
}

void TestExpandedRecordingDetailBook::theBooksLinesMoveWhatTheyShowAsTheyFollow_data()
{
    // Run again by ctest under screen factors of 1.25 and 2 (under 1.25 the lines are drawn again at each frame).
    QTest::addColumn<QString>("around");
    QTest::newRow("nothing else") << QString();
    QTest::newRow("a line's speaker under the pointer") << u"hover"_s;
    QTest::newRow("a line focused from the keyboard") << u"focus"_s;
    QTest::newRow("a popup over part of the lines") << u"popup"_s;
}

void TestExpandedRecordingDetailBook::theBooksLinesMoveWhatTheyShowAsTheyFollow()
{
    // The book's lines stand in the window, not on the canvas: following the playing line, they move what they
    // already show and draw only what comes into view, and the window must look as a fresh drawing of it.
    QFETCH(QString, around);
    const int flashTime = QApplication::cursorFlashTime();
    const SeamScope steadyCursor([]() { QApplication::setCursorFlashTime(0); },
                                 [flashTime]() { QApplication::setCursorFlashTime(flashTime); });
    playLongRecordingInTheBook();
    TranscriptLineList *lines = book()->transcript()->result()->list();
    auto followTo = [&](int line) {
        m_fake->answers.state = {std::chrono::milliseconds(line * 4'000 + 1'000), 120'000ms, true};
        return positive_wait::until([&]() {
            return lines->rowFor(line) && lines->rowFor(line)->isPlaying() && !lines->isAnimating();
        });
    };
    QVERIFY(followTo(8));
    QCoreApplication::processEvents();
    QCOMPARE(differenceWithAFreshDrawing(m_window.get()), QRect());

    TranscriptLineRow *row = lines->rowFor(9);
    if (around == u"hover"_s) {
        QTest::mouseMove(m_window->windowHandle(), row->speakerChip()->mapTo(m_window.get(), QPoint(6, 6)));
        QVERIFY(positive_wait::until([&]() { return row->speakerChip()->underMouse(); }));
    } else if (around == u"focus"_s) {
        for (int i = 0; i < 40 && !keyboard_walk::inside(keyboard_walk::focused(), lines); ++i)
            keyboard_walk::press(Qt::Key_Tab);
        QVERIFY(keyboard_walk::inside(keyboard_walk::focused(), lines));
    } else if (around == u"popup"_s) {
        OverlayHost::Options popup;
        popup.dimmed = false;
        popup.closeOnBarrier = false;
        const QRect place(lines->mapTo(m_window.get(), QPoint(lines->width() / 2, lines->height() / 3)), QSize(200, 120));
        popup.placement = place;
        auto *content = new QWidget;
        content->setAutoFillBackground(true);
        m_overlay->open(content, m_window.get(), popup);
        QVERIFY(positive_wait::until([&]() { return content->isVisible(); }));
    }

    const PaintedPixels painted(lines->viewport());
    for (const int line : {9, 10, 11}) {
        QVERIFY(followTo(line));
        QCoreApplication::processEvents();
        QCOMPARE(differenceWithAFreshDrawing(m_window.get()), QRect());
    }
    const qreal ratio = m_window->devicePixelRatio();
    const qint64 whole = qint64(painted.paints()) * lines->viewport()->width() * lines->viewport()->height();
    QVERIFY(painted.paints() > 10);
    // A popup over the lines is drawn over what moves: Qt draws them again instead.
    if (ratio == std::floor(ratio) && around != u"popup"_s)
        QVERIFY2(painted.pixels() * 4 < whole, qPrintable(u"%1 of %2"_s.arg(painted.pixels()).arg(whole)));
}

QTEST_MAIN(TestExpandedRecordingDetailBook)
#include "TestExpandedRecordingDetailBook.moc"
