/*
 * Drives the AI-connect card, its guide dialogs and the clip player as live widgets, through
 * simulated mouse, keyboard and clock input. Tests that need the whole panel build a page, which
 * lays an overlay host over the settings panel. The tests of the player alone put it on a bare
 * widget. Clips come from the source tree through an injected reader, and each test hands the
 * player a temporary folder that has to outlive it. Settings and clock are replaced through scope
 * objects that are set up before the page is built and stay alive as long as it does. Checks that
 * need decoded pictures are skipped or left out where Qt Multimedia has no H.264 decoder.
 */
#include "AccessibleWalk.h"
#include "AppSeams.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "VideoPlayerPlugin.h"
#include "core/Settings.h"
#include "features/workspace/presentation/widgets/settings/AiConnectSection.h"
#include "features/workspace/presentation/widgets/settings/ChatbotSwitch.h"
#include "features/workspace/presentation/widgets/settings/DesktopSettingsWorkspacePanel.h"
#include "features/workspace/presentation/widgets/settings/McpGuideDialog.h"
#include "features/workspace/presentation/widgets/settings/McpGuideVideo.h"
#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "theme/DesktopTheme.h"
#include "theme/Tokens.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/OverlayHost.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaFormat>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QString sourceAsset(const QString &asset)
{
    // The variable has to name the source root. When it is unset the result is an absolute path
    // such as /assets/chatgpt_guide.mp4, and opening that normally fails.
    return qEnvironmentVariable("VELMORA_SOURCE_DIR") + QLatin1Char('/') + asset;
}

// The clips from the source tree, put into a folder of the test's own.
McpGuideVideo::Services sourceVideos(const QTemporaryDir &folder)
{
    // A file that cannot be opened becomes nullopt, which the player receives as an unreadable
    // asset, while an empty file would still come back as a value. The temporary folder is taken
    // by reference only to build the path, so the caller has to keep it alive while the player
    // uses files there.
    return {.readAsset = [](const QString &asset) -> std::optional<QByteArray> {
                QFile file(sourceAsset(asset));
                if (!file.open(QIODevice::ReadOnly))
                    return std::nullopt;
                return file.readAll();
            },
            .folder = folder.filePath(QStringLiteral("guide"))};
}

// Asks the Qt Multimedia backend at run time, because codec support depends on the plug-ins
// installed on the machine. Tests call it before they wait for pictures, which would otherwise end
// in a timeout.
bool canDecodeH264()
{
    return QMediaFormat().supportedVideoCodecs(QMediaFormat::Decode).contains(QMediaFormat::VideoCodec::H264);
}

Settings guideSettings()
{
    // Starts from a copy of the current settings, so that only the three hosts differ. The
    // invented hosts show up in the expected texts, which proves that the card reads them from the
    // settings. The result has no effect until it is installed through app_seams::settings.
    Settings settings = Settings::current();
    settings.mcpServerHost = QStringLiteral("mcp.test.example");
    settings.chatGptWebHost = QStringLiteral("chat.test.example");
    settings.claudeWebHost = QStringLiteral("claude.test.example");
    return settings;
}

// The settings panel on a page with its overlay host, as the workspace shows it.
struct Page
{
    explicit Page(McpGuideVideo::Services videos, QSize size = {1190, 890})
    {
        page.resize(size);
        page.setAutoFillBackground(true);
        host = new OverlayHost(&page);
        // The two account actions are coroutines that finish at once without doing anything, and
        // the deletion request answers false. Only the video services matter to these tests.
        DesktopSettingsWorkspacePanel::Services services{
            .requestAccountDeletion = []() -> QCoro::Task<bool> { co_return false; },
            .signOut = []() -> QCoro::Task<> { co_return; },
            .guideVideo = std::move(videos),
        };
        panel = new DesktopSettingsWorkspacePanel(std::move(services), &page);
        panel->resize(page.size());
        // The panel is created after the host and would therefore be stacked above it. Lowering it
        // keeps the dialogs of the host on top and within reach of clicks.
        panel->lower();
        page.show();
    }
    // Gives null when no dialog is open or when the top one is of another type, so tests verify
    // the pointer before they use it.
    [[nodiscard]] McpGuideDialog *dialog() const { return qobject_cast<McpGuideDialog *>(host->topDialog()); }
    [[nodiscard]] AiConnectSection *card() const { return panel->aiConnectSection(); }

    // Held by value, and the parent of the two widgets below: destroying it deletes them, so they
    // must not be deleted by hand.
    QWidget page;
    OverlayHost *host = nullptr;
    DesktopSettingsWorkspacePanel *panel = nullptr;
};

// Brings the page up to date, saves a PNG beside the test program and returns the same image for
// pixel checks. Callers index it with page coordinates, which match its pixels at a device pixel
// ratio of 1.
QImage shoot(QWidget &page, const QString &name)
{
    // Pending layout requests are delivered first. Otherwise the picture could show widgets at
    // their old places and sizes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QImage shot = page.grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return shot;
}

} // namespace

// The settings' AI-connect card with its guide dialogs and their video: the texts of each chatbot with the hosts
// of the settings, the address on the clipboard, the dialog's size rules, and the video from loading through
// playing to its end screen (played for real where an H.264 decoder is installed).
class TestMcpGuide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test picks these slots by name: initTestCase runs once before the tests, cleanup runs
    // after each test function and each of its data rows, and a slot ending in _data fills the
    // table for the test of the same name. Renaming one of a pair breaks the link.
    void initTestCase();
    void cleanup();
    void cardFollowsTheChoiceWithTheSettingsHosts();
    void copyPutsTheAddressOnTheClipboardForTwoSeconds();
    void formatTime_data();
    void formatTime();
    void videoThatCannotBeReadShowsTheFailure_data();
    void videoThatCannotBeReadShowsTheFailure();
    void guideDialogKeepsItsMarginsAndCloses_data();
    void guideDialogKeepsItsMarginsAndCloses();
    void clipPlaysToItsEndScreenAndAgain();
    void guideDialogStartsOnThePlayer();
    void look();
};

void TestMcpGuide::initTestCase()
{
    const QString fonts = qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data/app_assets/assets/fonts/");
    // The theme is set on the application before any test creates a widget. The colour and size
    // checks further down rely on it.
    buildDesktopTheme().apply(*qApp, fonts + QStringLiteral("NanumGothic-Regular.ttf"),
                              fonts + QStringLiteral("NanumGothic-Bold.ttf"));
}

// Empties the event queue between tests, so that work posted by widgets of one test does not run
// in the middle of the next.
void TestMcpGuide::cleanup()
{
    positive_wait::drainPostedEvents();
}

void TestMcpGuide::cardFollowsTheChoiceWithTheSettingsHosts()
{
    // Declared before the page so that the card is built with the test hosts. Locals are destroyed
    // in reverse order, so the page goes first, then the folder, and the settings override last.
    const SeamScope settings = app_seams::settings(guideSettings());
    QTemporaryDir folder;
    Page page(sourceVideos(folder));
    AiConnectSection *card = page.card();
    QCOMPARE(card->title(), QStringLiteral("AI 챗봇 연동"));
    QCOMPARE(card->trailing(), card->chatbotSwitch());
    QCOMPARE(card->address()->text(), QStringLiteral("https://mcp.test.example/mcp"));
    // Plain text makes the label show the address character by character, with no markup read into
    // it.
    QCOMPARE(card->address()->textFormat(), Qt::PlainText);
    QCOMPARE(card->copyButton()->label(), QStringLiteral("주소 복사"));

    // ChatGPT at opening
    QVERIFY(!card->isClaude());
    QVERIFY(card->description()->text().startsWith(QStringLiteral("ChatGPT에서 바로")));
    QCOMPARE(card->steps().size(), 5);
    QCOMPARE(
        card->steps().at(0)->text(),
        QStringLiteral("1. ChatGPT 웹(chat.test.example)에서 설정 → Security and login(보안·로그인) 으로 이동합니다."));
    QCOMPARE(card->steps().at(4)->text(),
             QStringLiteral("5. Sign in with 벨모라AI(벨모라AI로 로그인) 를 눌러 로그인하면 끝입니다."));
    QCOMPARE(card->footnote()->text(),
             QStringLiteral("· ChatGPT 유료 플랜에서 지원되는 기능입니다.\n· 클라우드에 저장된 녹음이 "
                            "연동 대상이며, 조회만 가능합니다."));

    // Claude: description, steps and footnote change; the address does not
    QTest::mouseClick(card->chatbotSwitch()->tab(1), Qt::LeftButton);
    QVERIFY(card->isClaude());
    QVERIFY(card->description()->text().startsWith(QStringLiteral("Claude에서 바로")));
    QCOMPARE(card->steps().at(0)->text(),
             QStringLiteral(
                 "1. Claude(claude.test.example 웹 또는 데스크톱 앱)에서 설정 → Connectors(커넥터) 로 이동합니다."));
    QCOMPARE(card->steps().at(3)->text(), QStringLiteral("4. Connect(연결) 를 누릅니다."));
    QVERIFY(card->footnote()->text().startsWith(QStringLiteral("· Claude 유료 플랜(Pro/Max 등)에서")));
    QCOMPARE(card->address()->text(), QStringLiteral("https://mcp.test.example/mcp"));

    // the guide button opens the chosen chatbot's dialog
    QVERIFY(mouse_click::scrollToAndClick(card->guideButton()));
    McpGuideDialog *dialog = page.dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->title()->text(), QStringLiteral("Claude 연동 방법 · 27초 영상"));
    // The two clips differ in shape: 1.6 here, and 800 / 563, about 1.42, for the ChatGPT clip
    // below. The ratio therefore has to change along with the chosen chatbot.
    QCOMPARE(dialog->video()->aspectRatio(), 1.6);
    QCOMPARE(dialog->note()->text(),
             QStringLiteral("Claude 웹(claude.test.example) 또는 데스크톱 앱에서 설정할 수 있으며, "
                            "Claude 유료 플랜(Pro/Max 등)이 필요합니다."));
    OverlayHost::dismiss(dialog);
    // The count may reach zero only after the event loop has run, hence the waiting form. The
    // later check of the ChatGPT dialog needs this one gone from the top.
    QTRY_COMPARE(page.host->openDialogs(), 0);

    // leaving the settings and coming back starts again on ChatGPT
    page.panel->hide();
    // Hiding and showing follow each other with no event loop between them, and the choice is
    // checked at once, so the reset has to happen within these calls.
    page.panel->show();
    QVERIFY(!card->isClaude());
    QVERIFY(card->description()->text().startsWith(QStringLiteral("ChatGPT에서 바로")));
    QVERIFY(mouse_click::scrollToAndClick(card->guideButton()));
    QVERIFY(page.dialog());
    QCOMPARE(page.dialog()->title()->text(), QStringLiteral("ChatGPT 연동 방법 · 24초 영상"));
    QCOMPARE(page.dialog()->video()->aspectRatio(), 800.0 / 563.0);
    QCOMPARE(page.dialog()->note()->text(),
             QStringLiteral("PC 웹 ChatGPT에서만 설정할 수 있으며, ChatGPT 유료 플랜이 필요합니다."));
}

void TestMcpGuide::copyPutsTheAddressOnTheClipboardForTwoSeconds()
{
    // The clock is declared before the scope that installs it, so it outlives its use. Time moves
    // only through advance, which makes the two-second wait exact and free of real delay.
    ManualClock clock;
    const SeamScope clockScope = app_seams::clock(clock);
    const SeamScope settings = app_seams::settings(guideSettings());
    QTemporaryDir folder;
    Page page(sourceVideos(folder));
    AiConnectSection *card = page.card();
    // Other text goes in first, so that the later comparison can pass only if the press really
    // wrote the address.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    QTest::mouseClick(card->copyButton(), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://mcp.test.example/mcp"));
    QCOMPARE(card->copyButton()->label(), QStringLiteral("복사됨"));
    // Counted from the first press, this is 1500 ms, still inside its wait of 2000 ms. The second
    // press falls at this moment, and the next 500 ms reach 2000 ms, where the first wait clears
    // the mark although the second press is only 500 ms old.
    clock.advance(1500ms);
    QVERIFY(card->isCopied());
    QTest::mouseClick(card->copyButton(), Qt::LeftButton); // a second press starts a wait of its own
    clock.advance(500ms);                                  // the first wait ends: cleared
    QVERIFY(!card->isCopied());
    QCOMPARE(card->copyButton()->label(), QStringLiteral("주소 복사"));
    // The time is now 4000 ms, past the end of the second wait at 3500 ms. That wait finds the
    // mark already cleared, and the label stays as it is.
    clock.advance(2000ms);
    QCOMPARE(card->copyButton()->label(), QStringLiteral("주소 복사"));
}

void TestMcpGuide::formatTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // The values are cast to qint64 because Qt Test requires each streamed value to have exactly
    // the type of its column. A plain 0 would be an int and stop the test.
    QTest::newRow("zero") << qint64(0) << u"00:00"_qs;
    QTest::newRow("under a second is 0 s, not rounded up") << qint64(999) << u"00:00"_qs;
    QTest::newRow("the ChatGPT clip") << qint64(24000) << u"00:24"_qs;
    QTest::newRow("minutes with two digits") << qint64(61000) << u"01:01"_qs;
    // 3,605,000 ms are 3605 s, or 60 minutes and 5 seconds. The full hour is dropped from the
    // minutes, which leaves 00:05 and not 60:05.
    QTest::newRow("hours are not shown") << qint64(3'605'000) << u"00:05"_qs;
    QTest::newRow("a negative position reads as zero") << qint64(-40) << u"00:00"_qs;
}

void TestMcpGuide::formatTime()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(McpGuideVideo::formatTime(ms), text);
}

void TestMcpGuide::videoThatCannotBeReadShowsTheFailure_data()
{
    QTest::addColumn<QByteArray>("asset"); // null: the asset cannot be read
    // A default-constructed QByteArray is null, while the one made from "" in the next row is
    // empty but not null. The reader in the test tells the two apart with isNull, so isEmpty there
    // would merge both rows into one case.
    QTest::newRow("no such asset") << QByteArray();
    QTest::newRow("an empty asset") << QByteArray("");
    // Repeating the 30 characters 40 times gives 1200 bytes, so the reading succeeds and the
    // refusal has to come from the player when it tries to open them.
    QTest::newRow("bytes that are no video") << QByteArray("this is not an mp4 file at all").repeated(40);
}

void TestMcpGuide::videoThatCannotBeReadShowsTheFailure()
{
    QFETCH(QByteArray, asset);
    QTemporaryDir folder;
    // The null row becomes nullopt, a failed read. The empty row becomes a present value with no
    // bytes, a read that worked but brought nothing.
    McpGuideVideo::Services services{.readAsset = [asset](const QString &) -> std::optional<QByteArray> {
                                         if (asset.isNull())
                                             return std::nullopt;
                                         return asset;
                                     },
                                     .folder = folder.filePath(QStringLiteral("guide"))};
    QWidget page;
    page.resize(900, 700);
    auto *video = new McpGuideVideo(QStringLiteral("assets/chatgpt_guide.mp4"), 800.0 / 563.0, services, &page);
    video->resize(800, 620);
    page.show();
    // Rows without bytes skip this block and meet the Failed check below with no wait, so the
    // player has to give up on them before show returns. Rows with bytes fail only once the media
    // backend has rejected them, which takes the event loop.
    if (!asset.isEmpty()) {
        // Read and put in place, the player still opening it: nothing to press yet.
        QCOMPARE(video->state(), McpGuideVideo::State::Loading);
        QVERIFY(!video->slider()->isEnabled());
        QVERIFY(!video->toggleButton()->isEnabled());
        QCOMPARE(video->timeLabel()->text(), QStringLiteral("00:00 / 00:00"));
        QTRY_COMPARE_WITH_TIMEOUT(video->state(), McpGuideVideo::State::Failed, 20000);
    }
    QCOMPARE(video->state(), McpGuideVideo::State::Failed);
    QVERIFY(video->failedLabel()->isVisible());
    QCOMPARE(video->failedLabel()->text(), QStringLiteral("안내 영상을 불러오지 못했습니다."));
    QVERIFY(!video->slider()->isVisible());
    QVERIFY(!video->finishOverlay()->isVisible());
    // the light box keeps the clip's shape
    const QRect box = video->pictureRect();
    // The tolerance absorbs rounding to whole pixels: 800 by 562 instead of 800 by 563 shifts the
    // ratio by about 0.0025. The shape comes from the ratio passed in, since no clip could be
    // opened here.
    QVERIFY(qAbs(double(box.width()) / box.height() - 800.0 / 563.0) < 0.01);
}

void TestMcpGuide::guideDialogKeepsItsMarginsAndCloses_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("byIcon");
    // With margins of 60 px a window of 1450 would leave 1330 px, so here the limit of 1040
    // decides. In the next row 900 leaves 780 and 560 leaves 480, so there the margins decide.
    QTest::newRow("wide window: 1040 at most, closed by the icon") << QSize(1450, 890) << true;
    QTest::newRow("small window: 60 and 40 px kept, closed by the button") << QSize(900, 560) << false;
}

void TestMcpGuide::guideDialogKeepsItsMarginsAndCloses()
{
    QFETCH(QSize, window);
    QFETCH(bool, byIcon);
    QTemporaryDir folder;
    Page page(sourceVideos(folder), window);
    page.panel->showGuide(false);
    McpGuideDialog *dialog = page.dialog();
    QVERIFY(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The geometry means nothing until the dialog has been laid out, so the measurements wait for
    // a real width.
    QTRY_VERIFY(dialog->width() > 0);
    const QRect box = dialog->geometry();
    QVERIFY2(box.width() <= 1040, qPrintable(QString::number(box.width())));
    // QRect::right is left + width - 1, hence the extra 1. A box at 60 with a width of 780 has its
    // right edge at 839, and 900 - 839 - 1 gives a gap of 60. The bottom edge works the same way.
    QVERIFY(box.left() >= 60 && window.width() - box.right() - 1 >= 60);
    QVERIFY(box.top() >= 40 && window.height() - box.bottom() - 1 >= 40);
    // the picture keeps its shape inside whatever room is left
    const QRect picture = dialog->video()->pictureRect();
    QVERIFY(picture.height() > 0);
    QVERIFY(qAbs(double(picture.width()) / picture.height() - 800.0 / 563.0) < 0.02);
    QVERIFY(dialog->video()->geometry().bottom() < dialog->height());

    // A QPointer turns null when its object is destroyed, so it can be asked about the player
    // after the dialog is gone. A plain pointer would dangle.
    QPointer<McpGuideVideo> video = dialog->video();
    if (byIcon) {
        QCOMPARE(dialog->closeIcon()->toolTip(), QStringLiteral("닫기"));
        QVERIFY(mouse_click::click(dialog->closeIcon()));
    } else {
        QVERIFY(mouse_click::click(dialog->closeButton()));
    }
    QTRY_COMPARE(page.host->openDialogs(), 0);
    // A closed dialog can leave its deletion posted in the event queue. Draining the queue lets
    // that happen before the pointer is checked.
    positive_wait::drainPostedEvents();
    QVERIFY(!video); // closing ends the video: the player goes with it

    // a click outside closes it too
    page.panel->showGuide(true);
    QVERIFY(page.dialog());
    // The point is in the coordinates of the dialog's parent, the same ones as the geometry
    // measured above. With gaps of at least 60 and 40 px, a point 5 px from the corner hits the
    // parent and not the dialog.
    mouse_click::click(page.dialog()->parentWidget(), Qt::LeftButton, QPoint(5, 5));
    QTRY_COMPARE(page.host->openDialogs(), 0);
}

void TestMcpGuide::clipPlaysToItsEndScreenAndAgain()
{
    if (!canDecodeH264())
        QSKIP("no H.264 decoder for Qt Multimedia here (scripts/setup installs GStreamer's libav plug-in)");
    QTemporaryDir folder;
    QWidget page;
    page.resize(900, 700);
    auto *video =
        new McpGuideVideo(QStringLiteral("assets/chatgpt_guide.mp4"), 800.0 / 563.0, sourceVideos(folder), &page);
    video->resize(800, 620);
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(video->state(), McpGuideVideo::State::Ready, 15000);
    // The clip is played from a file below the temporary folder, not straight from the source
    // tree.
    QVERIFY(video->filePath().startsWith(folder.path()));
    // Ready alone does not prove that anything was decoded, so the test waits for drawn pictures.
    // Nothing has been pressed so far, which means the next check also shows that the clip starts
    // by itself.
    QTRY_VERIFY_WITH_TIMEOUT(video->view()->picturesShown() >= 3, 15000); // frames decoded and drawn
    QVERIFY(video->isPlaying());
    QVERIFY(qAbs(video->duration() - 24000) < 300);
    QCOMPARE(video->toggleButton()->toolTip(), QStringLiteral("일시정지"));
    QVERIFY(video->slider()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(video->position() > 0, 10000);

    // paused within the last 250 ms counts as finished
    video->toggle();
    QTRY_VERIFY(!video->isPlaying());
    QCOMPARE(video->toggleButton()->toolTip(), QStringLiteral("재생"));
    // The position is set on the view directly, past the player's own controls. With a clip of
    // 24000 ms it lands on 23800, inside the final stretch that begins at 23750, and the time
    // label cuts 23.8 s down to 00:23.
    video->view()->setPosition(video->duration() - 200);
    QTRY_VERIFY(video->isFinished());
    QVERIFY(video->finishOverlay()->isVisible());
    QCOMPARE(video->toggleButton()->toolTip(), QStringLiteral("다시 보기"));
    QCOMPARE(video->timeLabel()->text(), QStringLiteral("00:23 / 00:24"));

    // the end screen's button, its label drawn whole, starts it again from 00:00
    QCOMPARE(static_cast<DesktopButtonBase *>(video->replayButton())->shownLabel(),
             QStringLiteral("처음부터 다시 보기"));
    QVERIFY(mouse_click::click(video->replayButton()));
    QTRY_VERIFY(video->isPlaying());
    QVERIFY(!video->isFinished());
    // Playback is already running again when the position is read, so it is compared with a small
    // limit instead of zero. Resuming near the old place, about 23800, would fail.
    QVERIFY(video->position() < 2000);
    QTRY_VERIFY(!video->finishOverlay()->isVisible());

    // played to its very end it stops on the end screen
    video->view()->setPosition(video->duration() - 600);
    // The jump to 600 ms before the end stays outside the 250 ms that count as finished, so the
    // clip has to play on by itself to get here.
    QTRY_VERIFY_WITH_TIMEOUT(video->isFinished(), 10000);
    QVERIFY(video->finishOverlay()->isVisible());
    video->toggle(); // the picture or the button: from the start again
    QTRY_VERIFY(video->isPlaying());
    QVERIFY(video->position() < 2000);
}

void TestMcpGuide::guideDialogStartsOnThePlayer()
{
    QTemporaryDir folder;
    Page page(sourceVideos(folder));
    page.page.activateWindow();
    // Keyboard focus is given only within an active window. Without this wait the focus check
    // could run too early.
    QVERIFY(QTest::qWaitForWindowActive(&page.page));
    page.panel->showGuide(false);
    McpGuideDialog *dialog = page.dialog();
    QVERIFY(dialog);
    McpGuideVideo *video = dialog->video();
    QCOMPARE(keyboard_walk::focused(), video);
    // A screen reader names the dialog round the focus by its title, not by the player's time or its closing
    // panel, which come before the title among the dialog's texts.
    QAccessibleInterface *around = accessible_walk::dialogAround(video);
    QVERIFY(around);
    QCOMPARE(around->text(QAccessible::Name), settings_texts::chatGptGuideTitle());
    // Space belongs to the player, not to the close button.
    keyboard_walk::press(Qt::Key_Space);
    // This part runs before the decoder check, so the focus, the spoken name and the first Space
    // are tested on every machine.
    QCOMPARE(page.host->openDialogs(), 1);
    if (!canDecodeH264())
        QSKIP("no H.264 decoder for Qt Multimedia here: the player's keys and controls need a playing clip");
    QTRY_COMPARE_WITH_TIMEOUT(video->state(), McpGuideVideo::State::Ready, 15000);
    // The Space pressed earlier, possibly while the clip was still loading, must not have left it
    // paused.
    QTRY_VERIFY(video->isPlaying());
    keyboard_walk::press(Qt::Key_Space);
    QTRY_VERIFY(!video->isPlaying());
    // Read only after the pause has taken effect, so that the position holds still. From 1200 ms,
    // Right should lead to about 6200 and Left back to about 1200. Comparing both with this one
    // value shows that the steps are equally long.
    const qint64 at = video->position();
    keyboard_walk::press(Qt::Key_Right);
    QTRY_VERIFY(qAbs(video->position() - (at + 5000)) < 300);
    keyboard_walk::press(Qt::Key_Left);
    QTRY_VERIFY(qAbs(video->position() - at) < 300);
    keyboard_walk::press(Qt::Key_Space);
    QTRY_VERIFY(video->isPlaying());

    // The play button and the slider, reached by Tab, each draw the ring.
    using keyboard_walk::ringPixels;
    // The casts give both controls the common type QWidget *, which the braced list needs to
    // deduce its element type.
    for (QWidget *control : {static_cast<QWidget *>(video->toggleButton()), static_cast<QWidget *>(video->slider())}) {
        const int before = ringPixels(control);
        QVERIFY(keyboard_walk::tabTo(control));
        // The pixels are counted before and after focus arrives, and the gain must exceed the
        // control's height. A few changed pixels, or ring-coloured ones that were there already,
        // are not enough.
        QVERIFY2(ringPixels(control) > before + control->height(), control->metaObject()->className());
    }
}

void TestMcpGuide::look()
{
    // The card in the settings page and the guide dialog over it, as the user sees them; the shots go to
    // tests/screenshots/ of the build.
    const SeamScope settings = app_seams::settings(guideSettings());
    QTemporaryDir folder;
    Page page(sourceVideos(folder), QSize(1190, 890));
    QVERIFY(QTest::qWaitForWindowExposed(&page.page));
    page.panel->setMcpFocus(1);
    QScrollBar *bar = page.panel->scrollArea()->verticalScrollBar();
    // The scrolling may still be under way, so the bar is polled until it rests on the target. The
    // test for a value above zero rules out a page that never moved and whose target is zero too.
    QTRY_VERIFY(bar->value() > 0 && bar->value() == page.panel->aiConnectScrollTarget());
    const QImage card = shoot(page.page, QStringLiteral("ai-connect-card"));
    const QRect switchBox(page.card()->chatbotSwitch()->mapTo(&page.page, QPoint()),
                          page.card()->chatbotSwitch()->size());
    // The colour probes below read the page image at the switch's place, so the switch has to lie
    // wholly within the page.
    QVERIFY(page.page.rect().contains(switchBox));
    // the switch's raised tab is white on its grey track
    QCOMPARE(card.pixelColor(switchBox.left() + switchBox.width() / 4, switchBox.top() + 5), QColor(Qt::white));
    // One pixel inside the left edge at mid-height is track, while the probe above sits a quarter
    // of the width in, on the first tab. Comparing names reduces both colours to #rrggbb, so alpha
    // and internal format play no part.
    QCOMPARE(card.pixelColor(switchBox.left() + 1, switchBox.center().y()).name(),
             theme::color(theme::Color::SwitchTrack).name());

    QVERIFY(mouse_click::click(page.card()->guideButton()));
    McpGuideDialog *dialog = page.dialog();
    QVERIFY(dialog);
    // The view is tested for null before its pictures are counted, because the condition is polled
    // while the clip may still be loading. Without a decoder the screenshot is still taken, just
    // without waiting for a picture.
    if (canDecodeH264())
        QTRY_VERIFY_WITH_TIMEOUT(dialog->video()->view() && dialog->video()->view()->picturesShown() >= 5, 15000);
    const QImage shot = shoot(page.page, QStringLiteral("mcp-guide-dialog"));
    // The picture's rectangle is relative to the player, so it is moved into page coordinates to
    // match the screenshot.
    const QRect picture = dialog->video()->pictureRect().translated(dialog->video()->mapTo(&page.page, QPoint()));
    if (canDecodeH264()) {
        // the clip's light page is drawn in the picture area, not the near-black ground under it
        QVERIFY(shot.pixelColor(picture.center()).lightness() > 180);
    }
}

// The generated main creates the application object, so qApp exists by the time initTestCase
// applies the theme. The moc include after it is needed because a class with Q_OBJECT is defined
// in a source file and not in a header.
QTEST_MAIN(TestMcpGuide)
#include "TestMcpGuide.moc"
