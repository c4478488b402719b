#include "CanvasWindow.h"
#include "DetailLook.h"
#include "KeyboardWalk.h"
#include "LookCheck.h"
#include "MouseClick.h"
#include "RunTask.h"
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
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/regenerate/DesktopSummaryTemplatePicker.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"
#include "theme/DesktopTheme.h"
#include "theme/Tokens.h"
#include "theme/TranscriptStyle.h"
#include "widgets/ActionButton.h"
#include "widgets/CircleIconButton.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QDir>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using detail_look::shoot;
using json::Json;

namespace {

constexpr char kDemoId[] = "c1a00001-0000-4000-8000-000000000001";

DesktopCloudRecording demoRecording(const std::string &fileName = "주간 기획 회의.m4a", bool ai = true)
{
    const DesktopCloudRecording r = DesktopCloudRecording::fromRow(Json{{"id", kDemoId},
                                                                       {"file_name", fileName},
                                                                       {"size_bytes", 4'821'000},
                                                                       {"recorded_at", "2026-03-02T10:00:00"},
                                                                       {"uploaded_at", "2026-03-02T11:30:00"}});
    return ai ? r.copyWithAiResult(Json{{"transcript_count", 12}, {"summary_count", 10}}) : r;
}

// The demo's summary templates, as the devbackend lists them.
QList<DesktopSummaryTemplate> demoTemplates()
{
    return {{u"meeting_minutes"_s, u"회의록"_s, u"안건, 결정 사항, 할 일을 정리합니다"_s, u"meeting"_s, u"회의"_s},
            {u"weekly_sync"_s, u"주간 회의"_s, u"지난주 진행과 이번 주 계획을 나눕니다"_s, u"meeting"_s, u"회의"_s},
            {u"decision_log"_s, u"의사결정 기록"_s, u"결정과 그 이유를 남깁니다"_s, u"meeting"_s, u"회의"_s},
            {u"lecture_notes"_s, u"강의 노트"_s, u"핵심 개념과 예시를 정리합니다"_s, u"study"_s, u"강의·학습"_s},
            {u"study_review"_s, u"복습 요약"_s, QString(), u"study"_s, u"강의·학습"_s},
            {u"interview"_s, u"인터뷰"_s, u"질문과 답변을 주제별로 묶습니다"_s, u"interview"_s, u"인터뷰"_s},
            {u"customer_call"_s, u"고객 상담"_s, u"요청, 문제, 후속 조치를 정리합니다"_s, u"interview"_s, u"인터뷰"_s},
            {u"free_memo"_s, u"자유 메모"_s, u"형식 없이 흐름대로 요약합니다"_s, QString(), QString()}};
}

// Where the workspace places the detail pane on its page: beside the recordings column, before the calendar.
const QRect kPaneOnPage(642, 112, 436, 744);

// The pane where the workspace places it, in the canvas's window shown and active, the recording chosen and its
// answers in; null when the window did not become active.
DesktopRecordingDetailPanel *showPane(CanvasWindow &canvas, std::shared_ptr<FakeRecordingDetailServices> fake,
                                      const DesktopCloudRecording &recording)
{
    auto *pane = canvas.place(new DesktopRecordingDetailPanel(std::move(fake), [](DesktopShareRequest) {}), kPaneOnPage);
    if (!canvas.show())
        return nullptr;
    pane->setRecording(recording);
    FakeRecordingDetailServices::pump();
    return pane;
}

// The colour most pixels of the region have.
QRgb commonest(const QImage &image, const QRect &region)
{
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return best;
}

int countNear(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qAbs(qRed(p) - qRed(colour)) + qAbs(qGreen(p) - qGreen(colour)) + qAbs(qBlue(p) - qBlue(colour)) < 24;
        }
    return n;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 180 && qBlue(c) > qRed(c) + 80;
}

QString hex(QRgb c)
{
    return QString::number(c | 0xff000000u, 16);
}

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
    void everyScreenReadsWhole_data();
    void everyScreenReadsWhole();
    void speakerNamesReadWhole_data();
    void speakerNamesReadWhole();
    void theRegenerationsBlues();
    void theFocusStaysInTheBar_data();
    void theFocusStaysInTheBar();

private:
    /// Services that answer at once, but for the calls held open; result: the demo recording's AI result, if any.
    [[nodiscard]] std::shared_ptr<FakeRecordingDetailServices> services(QStringList heldOpen,
                                                                       std::optional<DesktopCloudAiResult> result) const;

    std::optional<DesktopCloudAiResult> m_demo;
    std::unique_ptr<QTemporaryDir> m_dir;
    SeamScope m_appData;
};

void TestAiTabsLook::initTestCase()
{
    QVERIFY(look_check::applyAppFonts());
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

std::shared_ptr<FakeRecordingDetailServices> TestAiTabsLook::services(QStringList heldOpen,
                                                                     std::optional<DesktopCloudAiResult> result) const
{
    auto fake = std::make_shared<FakeRecordingDetailServices>();
    fake->autoAnswer = true;
    fake->heldOpen = std::move(heldOpen);
    if (result)
        fake->answers.aiResults = {{QString::fromLatin1(kDemoId), *std::move(result)}};
    return fake;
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

void TestAiTabsLook::everyScreenReadsWhole_data()
{
    const QStringList screens{u"transcript"_s, u"summary"_s, u"mindmap"_s, u"template picker"_s, u"book"_s,
                              u"no results: transcript"_s, u"no results: summary"_s, u"no results: mindmap"_s,
                              u"no results: book"_s, u"results not read"_s, u"a long title"_s,
                              u"a line without a break"_s};
    CanvasWindow::addScreenRows(screens);
}

// Each of the pane's screens, as the workspace places it, read by the look check: every text whole, with room and
// readable, at the window's two extremes.
void TestAiTabsLook::everyScreenReadsWhole()
{
    QFETCH(QString, screen);
    QFETCH(QSize, window);
    const bool results = !screen.startsWith(u"no results"_s) && screen != u"results not read"_s;
    std::optional<DesktopCloudAiResult> result = results ? m_demo : std::nullopt;
    if (screen == u"a line without a break"_s)  // an address read out, or a word of an answer gone wrong
        result = DesktopCloudAiResult({DesktopAiTranscriptSegment(u"화자 1"_s, u"https://velmora.example/s/"_s + QString(240, u'a'),
                                                                  std::chrono::seconds(0), std::chrono::seconds(8))},
                                      {}, std::nullopt, std::nullopt, {});
    const auto fake = services({u"pickTemplate"_s}, result);
    if (screen == u"results not read"_s)
        fake->heldOpen << u"aiResult"_s;

    CanvasWindow canvas(window);
    const std::string longName = std::string(12, ' ') + QString(u"분기 전략 회의와 신제품 출시 일정 점검 "_s).repeated(8).toStdString() + ".m4a";
    auto *pane = showPane(canvas, fake, screen == u"a long title"_s ? demoRecording(longName) : demoRecording());
    QVERIFY(pane);
    if (screen == u"results not read"_s) {
        fake->next(u"aiResult"_s)->fail();
        FakeRecordingDetailServices::pump();
        QCOMPARE(pane->tabPanel()->shown(), AiTabPanel::Shown::Error);
    }

    const auto openTab = [&](int index) {
        QVERIFY(mouse_click::click(pane->tabs()->button(index)));
        QCOMPARE(pane->tabPanel()->pages()->currentIndex(), index);
    };
    if (screen.endsWith(u"summary"_s))
        openTab(1);
    else if (screen.endsWith(u"mindmap"_s))
        openTab(2);
    if (screen == u"template picker"_s) {
        openTab(1);
        QVERIFY(mouse_click::click(pane->tabPanel()->summaryBar()->chip()));
        QVERIFY(fake->pickAnchor);
        const auto picked = startTask(DesktopSummaryTemplatePicker::show(
            fake->pickAnchor, std::nullopt, []() -> QCoro::Task<QList<DesktopSummaryTemplate>> { co_return demoTemplates(); }));
        QVERIFY(canvas.overlay()->topDialog());
    }
    if (screen.endsWith(u"book"_s)) {
        QVERIFY(mouse_click::click(pane->expandButton()));
        QVERIFY(pane->book());
    }
    CanvasWindow::settle();
    QTest::qWait(220);  // the fades and turns of what opened
    (void)shoot(canvas.window(), u"screen-"_s + QString(screen).replace(u' ', u'-').remove(u':')
                                     + (window == CanvasWindow::designSize() ? u""_s : u"-smallest"_s));
    LOOK_CHECK(canvas.window(), qPrintable(screen));
    if (screen == u"a line without a break"_s) {
        // Broken where it must, within its card: read from what the row draws, in the row's own font, so any
        // platform's text layout is held to the same two things.
        namespace st = theme::transcript;
        const QList<TranscriptLineRow *> rows = pane->tabPanel()->transcript()->result()->list()->rows();
        QVERIFY(!rows.isEmpty());
        TranscriptLineRow *row = rows.front();
        const QRect body = row->bodyRect();
        const int textTop = st::BodyPaddingV + st::ChipHeight + st::TextGap;
        const int textBottom = row->height() - st::BodyPaddingV;  // where the card's bottom padding starts
        // Tall enough for the lines the text needs at the least: its width in the row's font over the room a line
        // has (the break points the layout picks can only add lines).
        const double textWidth = body.width() - 2 * st::BodyPaddingH;
        const int leastLines =
            int(std::ceil(QFontMetricsF(theme::text::TranscriptLine.font()).horizontalAdvance(row->line().text()) / textWidth));
        QVERIFY2(leastLines > 1, "the fixture's word fits one line");
        QVERIFY2(textBottom - textTop >= leastLines * theme::text::TranscriptLine.lineHeightPx(),
                 qPrintable(u"%1 px for %2 lines"_s.arg(textBottom - textTop).arg(leastLines)));
        // Nothing of the text is drawn in the card's right padding (a word run past the card crosses it), nor in
        // its bottom padding (a line the row has no room for is drawn there and below); a little in from the
        // edges, where the focus ring and the rounded corners draw.
        const QImage drawn = row->grab().toImage();
        // The card's own fill (the playing line's differs), beside the speaker chip on the right.
        const QRgb fill = drawn.pixel(body.right() - st::BodyPaddingH / 2, st::BodyPaddingV + st::ChipHeight / 2);
        QStringList inked;
        for (int y = textTop; y < row->height() - 3; ++y)
            for (int x = body.left() + 3; x <= body.right() - 3; ++x) {
                const bool rightPadding = x > body.right() - st::BodyPaddingH + 1;
                const bool bottomPadding = y >= textBottom + 1;
                const bool corner = y > row->height() - st::BodyRadius
                                    && (x < body.left() + st::BodyRadius || x > body.right() - st::BodyRadius);
                if ((rightPadding || bottomPadding) && !corner && drawn.pixel(x, y) != fill && inked.size() < 5)
                    inked << u"(%1, %2)"_s.arg(x).arg(y);
            }
        QVERIFY2(inked.isEmpty(), qPrintable(u"text drawn past the card's room at "_s + inked.join(u", "_s)));
    }
}

void TestAiTabsLook::speakerNamesReadWhole_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Jimin Park", "Haneul Kim", "Doyun Lee", "Sarah O'Neil", "Min-jun Choi", "김하늘", "박지민 팀장"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// A speaker's name that fits the line chip's room is drawn whole on every line, in the pane and in the book.
void TestAiTabsLook::speakerNamesReadWhole()
{
    QFETCH(QString, name);
    QList<DesktopAiTranscriptSegment> lines;
    for (int i = 0; i < 3; ++i)
        lines << DesktopAiTranscriptSegment(name, u"%1번째 말"_s.arg(i + 1), std::chrono::seconds(i * 10),
                                            std::chrono::seconds(i * 10 + 8));
    const auto fake = services({}, DesktopCloudAiResult(lines, {}, std::nullopt, std::nullopt, {}));
    CanvasWindow canvas;
    auto *pane = showPane(canvas, fake, demoRecording());
    QVERIFY(pane);
    CanvasWindow::settle();
    const auto shownNames = [](TranscriptPage *page) {
        QStringList out;
        for (const TranscriptLineRow *row : page->result()->list()->rows())
            out << row->speakerShown();
        return out;
    };
    const QStringList whole{name, name, name};
    QCOMPARE(shownNames(pane->tabPanel()->transcript()), whole);
    QVERIFY(mouse_click::click(pane->expandButton()));
    QVERIFY(pane->book());
    CanvasWindow::settle();
    QCOMPARE(shownNames(pane->book()->transcript()), whole);
}

// Read from what is drawn: a picked template's chip is a blue outline round a light blue fill with blue text, and
// the confirmation's "다시 만들기" a blue filled button.
void TestAiTabsLook::theRegenerationsBlues()
{
    const auto fake = services({u"pickTemplate"_s, u"regenerate"_s}, m_demo);
    CanvasWindow canvas;
    auto *pane = showPane(canvas, fake, demoRecording());
    QVERIFY(pane);
    QVERIFY(mouse_click::click(pane->tabs()->button(1)));
    RegenerateBar *bar = pane->tabPanel()->summaryBar();
    QVERIFY(mouse_click::scrollToAndClick(bar->chip()));
    QVERIFY(fake->next(u"pickTemplate"_s));
    fake->next(u"pickTemplate"_s)->answer(std::optional<DesktopSummaryTemplate>(demoTemplates().at(1)));
    FakeRecordingDetailServices::pump();
    QVERIFY(bar->chipHighlighted());
    QCursor::setPos(canvas.window()->mapToGlobal(QPoint(2, 2)));  // no hover on the chip
    CanvasWindow::settle();

    const QImage chip = bar->chip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb outline = chip.pixel(0, chip.height() / 2);
    const QRgb fill = commonest(chip, chip.rect().adjusted(2, 2, -2, -2));
    QVERIFY2(isBlue(outline), qPrintable(u"outline "_s + hex(outline)));
    QCOMPARE(fill | 0xff000000u, theme::color(theme::Color::RegenAccentTint).rgb());
    QVERIFY2(qBlue(fill) > qRed(fill) && qRed(fill) > 200, qPrintable(u"fill "_s + hex(fill)));  // light blue
    QVERIFY2(countNear(chip, theme::color(theme::Color::RegenAccent).rgb()) > 30, "the chip's text is not blue");
    QVERIFY(isBlue(theme::color(theme::Color::RegenAccent).rgb()));

    QVERIFY(mouse_click::scrollToAndClick(bar->regenerateButton()));
    auto *confirm = qobject_cast<DialogCard *>(canvas.overlay()->topDialog());
    QVERIFY(confirm);
    QCOMPARE(confirm->buttons().size(), 2);
    auto *yes = qobject_cast<DesktopButtonBase *>(confirm->buttons().at(1));
    QVERIFY(yes);
    QCOMPARE(yes->label(), u"다시 만들기"_s);
    QTest::qWait(220);  // the dialog's fade
    const QImage button = yes->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb buttonFill = commonest(button, button.rect());
    QVERIFY2(isBlue(buttonFill), qPrintable(u"\"다시 만들기\" "_s + hex(buttonFill)));
    QCOMPARE(buttonFill | 0xff000000u, theme::color(theme::Color::RegenAccent).rgb());
    keyboard_walk::press(Qt::Key_Escape);
    FakeRecordingDetailServices::pump();
}

void TestAiTabsLook::theFocusStaysInTheBar_data()
{
    QTest::addColumn<QString>("ending");  // cancelled, failed
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("취소 by mouse") << u"cancelled"_s << true;
    QTest::newRow("취소 by keys") << u"cancelled"_s << false;
    QTest::newRow("a failed run, its dialog closed by mouse") << u"failed"_s << true;
    QTest::newRow("a failed run, its dialog closed by keys") << u"failed"_s << false;
}

// A run that ends while the keyboard is in the bar or in the dialog that tells of it leaves the focus on "재생성"
// and the summary where it was.
void TestAiTabsLook::theFocusStaysInTheBar()
{
    QFETCH(QString, ending);
    QFETCH(bool, byMouse);
    const auto fake = services({u"regenerate"_s}, m_demo);
    CanvasWindow canvas;
    auto *pane = showPane(canvas, fake, demoRecording());
    QVERIFY(pane);
    QVERIFY(mouse_click::click(pane->tabs()->button(1)));
    RegenerateBar *bar = pane->tabPanel()->summaryBar();
    QScrollArea *list = nullptr;
    for (QWidget *w = bar->parentWidget(); w && !list; w = w->parentWidget())
        list = qobject_cast<QScrollArea *>(w);
    QVERIFY(list);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);  // the summary is longer than the page

    const auto press = [&](QWidget *button) {
        if (byMouse) {
            QVERIFY(mouse_click::click(button));
        } else {
            QVERIFY(keyboard_walk::tabTo(button, 40));
            keyboard_walk::press(Qt::Key_Return);
        }
        FakeRecordingDetailServices::pump();
    };
    press(bar->regenerateButton());
    auto *confirm = qobject_cast<DialogCard *>(canvas.overlay()->topDialog());
    QVERIFY(confirm);
    press(confirm->buttons().at(1));
    // The run has started: the keyboard is on "취소", in place of the button that went.
    QVERIFY(positive_wait::until([&]() { return keyboard_walk::focused() == bar->cancelButton(); }));
    const int scrolled = list->verticalScrollBar()->value();

    if (ending == u"cancelled"_s) {
        press(bar->cancelButton());
        fake->regenerations.back().call->failWith(std::make_exception_ptr(std::runtime_error("cancelled")));
        FakeRecordingDetailServices::pump();
        QVERIFY(!canvas.overlay()->topDialog());
    } else {
        fake->regenerations.back().call->failWith(std::make_exception_ptr(std::runtime_error("network down")));
        FakeRecordingDetailServices::pump();
        auto *told = qobject_cast<DialogCard *>(canvas.overlay()->topDialog());
        QVERIFY(told);
        QCOMPARE(told->titleLabel()->text(), u"재생성 실패"_s);
        press(told->buttons().at(0));
        QVERIFY(positive_wait::until([&]() { return !canvas.overlay()->topDialog(); }));
    }
    CanvasWindow::settle();
    QVERIFY(!bar->showsRunning());
    QCOMPARE(keyboard_walk::focused(), bar->regenerateButton());
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(TestAiTabsLook)
#include "TestAiTabsLook.moc"
