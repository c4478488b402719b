/*
 * Puts the report dialog and the suggestion widgets into a real window, feeds them canned answers
 * and checks geometry and pixels of the result. init() builds a new page with an overlay host for
 * each test, and the widgets get their data through Services structs filled with small coroutines,
 * so no server is involved. Each test waits until loading has ended, lets shoot() settle the
 * layout and save a picture, and then measures. Positions are converted to page coordinates before
 * they are compared, since the pictures show the whole page.
 */
#include "features/workspace/report/DesktopReportDialog.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"
#include "features/workspace/suggestions/SuggestionSheet.h"

#include "PositiveWait.h"
#include "theme/DesktopTheme.h"
#include "widgets/OverlayHost.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTest>

// The report dialog and the suggestion block with its sheet as a user sees them, in a 1300 x 760 window with the
// app's fonts. Until the recording detail shows them, this is where they are looked at: each shot is saved under
// tests/screenshots/ of the build. The checks are the ones a look would catch: the dialog stays in its width and
// in the window, thumbnails are drawn, the sheet rises from the bottom and keeps to its share of the height.
class TestReportLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void reportDialog();
    void suggestionSheet();

private:
    // Returns the picture it saves, so a test can check the same pixels a person would look at.
    QImage shoot(const QString &name);

    std::unique_ptr<QWidget> m_page;
    // Owned by m_page as its child widget, so it is invalid once cleanup() has reset the page.
    OverlayHost *m_host = nullptr;
    std::vector<QCoro::Task<>> m_tasks;
};

namespace {

QByteArray previewPng(QColor banner)
{
    QImage image(420, 594, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 420, 96), banner);
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(28, 124 + i * 112, 364, 92), banner.lighter(180));
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The fonts are loaded from the app's own data folder, so text widths do not depend on what the
// machine has installed. Without the environment variable the path is wrong, and the check stops
// the run before any picture is taken.
void TestReportLook::initTestCase()
{
    const QString fonts = qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data/app_assets/assets/fonts/");
    QVERIFY(QFile::exists(fonts + QStringLiteral("NanumGothic-Regular.ttf")));
    buildDesktopTheme().apply(*qApp, fonts + QStringLiteral("NanumGothic-Regular.ttf"),
                              fonts + QStringLiteral("NanumGothic-Bold.ttf"));
}

void TestReportLook::init()
{
    m_page = std::make_unique<QWidget>();
    m_page->resize(1300, 760);
    m_page->setAutoFillBackground(true);
    m_host = new OverlayHost(m_page.get());
    m_page->show();
    // Sizes and painting are dependable only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// The page goes first and takes its child widgets with it; events still posted are then handled
// before the tasks are dropped.
void TestReportLook::cleanup()
{
    m_page.reset();
    positive_wait::drainPostedEvents();
    m_tasks.clear();
}

QImage TestReportLook::shoot(const QString &name)
{
    // Layout changes wait in the event queue. Sending them now gives the widgets their final sizes
    // before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QImage shot = m_page->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return shot;
}

void TestReportLook::reportDialog()
{
    DesktopReportDialog::Services services;
    services.lastChoice = []() -> QCoro::Task<DesktopReportChoice> {
        DesktopReportChoice choice;
        choice.templateId = QStringLiteral("meeting");
        co_return choice;
    };
    // The entries differ on purpose: one description is long enough to need wrapping, three are
    // empty, and the last template has no preview address.
    services.loadTemplates = []() -> QCoro::Task<QList<DesktopReportTemplate>> {
        co_return QList<DesktopReportTemplate>{
            {QStringLiteral("basic"), QStringLiteral("Basic"), QStringLiteral("파란 배너 + 컬러 카드"), QStringLiteral("/p/basic.png")},
            {QStringLiteral("meeting"), QStringLiteral("회의록"), QStringLiteral("안건과 결정 사항을 표로 정리하는 회의용 서식입니다. 참석자와 할 일을 한눈에 볼 수 있습니다."),
             QStringLiteral("/p/meeting.png")},
            {QStringLiteral("lecture"), QStringLiteral("강의 노트"), QString(), QStringLiteral("/p/lecture.png")},
            {QStringLiteral("interview"), QStringLiteral("인터뷰"), QString(), QStringLiteral("/p/interview.png")},
            {QStringLiteral("plain"), QStringLiteral("텍스트 전용"), QString(), std::nullopt}};
    };
    // Gives no picture for a template without an address, as the real service does, and otherwise
    // a banner colour by template id.
    services.preview = [](DesktopReportTemplate t) -> QCoro::Task<std::optional<QByteArray>> {
        if (!t.previewUrl)
            co_return std::nullopt;
        const QColor banner = t.id == QLatin1String("meeting") ? QColor(0x2F, 0x85, 0x5A)
                              : t.id == QLatin1String("lecture") ? QColor(0xB7, 0x79, 0x1F)
                                                                 : QColor(0x3B, 0x7D, 0xDD);
        co_return previewPng(banner);
    };
    auto *dialog = new DesktopReportDialog({true, true, true, QStringLiteral("주간 기획 회의 · 2026년 12월 14일 오전 10:00")},
                                           services);
    m_host->open(dialog, m_page.get());
    QVERIFY(positive_wait::until([dialog]() { return !dialog->isLoading(); }));
    // Previews are fetched separately from the list, so the end of loading does not yet mean that
    // a thumbnail is there.
    QVERIFY(positive_wait::until([dialog]() { return !dialog->thumbnail(QStringLiteral("meeting")).isNull(); }));
    const QImage shot = shoot(QStringLiteral("report-dialog"));
    QVERIFY(!shot.isNull());
    QVERIFY(dialog->width() <= 880);
    QVERIFY(m_page->rect().contains(dialog->geometry()));
    // The selected card's thumbnail is drawn: the meeting template's green banner shows inside its card.
    const QRect card = dialog->templateCardRect(1).translated(dialog->mapTo(m_page.get(), QPoint()));
    bool green = false;
    // Walks down the middle of the card, two pixels at a time, until a pixel has green above 120
    // and red below 80. The banner's 47, 133, 90 passes; white fails on its red of 255.
    for (int y = card.top(); y < card.bottom() && !green; y += 2)
        green = shot.pixelColor(card.center().x(), y).green() > 120 && shot.pixelColor(card.center().x(), y).red() < 80;
    QVERIFY(green);
}

void TestReportLook::suggestionSheet()
{
    DesktopSuggestionSection::Services services;
    services.extract = [](QString) -> QCoro::Task<QList<DesktopAiSuggestion>> {
        co_return QList<DesktopAiSuggestion>{
            DesktopAiSuggestion(QStringLiteral("place"), QStringLiteral("성수동 카페 둘러보기"), QStringLiteral("성수동 카페")),
            DesktopAiSuggestion(QStringLiteral("route"), QStringLiteral("성수역에서 강남역 가는 길"), QStringLiteral("성수역|강남역")),
            DesktopAiSuggestion(QStringLiteral("weather"), QStringLiteral("제주 날씨"), QStringLiteral("제주"))};
    };
    // Seven places, enough to make the sheet tall and put its height limit to the test. The JSON
    // is put together by hand, with a comma before every entry but the first.
    services.resolve = [](QString, QString) -> QCoro::Task<OrbetteSuggestionResult> {
        QByteArray items = R"({"items":[)";
        const char *names[] = {"어니언 성수", "대림창고", "자그마치", "블루보틀 성수", "센터커피", "카페 포제", "성수 베이킹 스튜디오"};
        for (int i = 0; i < 7; ++i)
            items += QByteArray(i ? "," : "") + R"({"name":")" + names[i] +
                     R"(","category":"카페 > 커피전문점","address":"서울 성동구 아차산로 7","phone":"02-1644-1941","url":"https://place.map.kakao.com/1","source":"카카오맵"})";
        items += "]}";
        co_return OrbetteSuggestionResult::fromJson(json::parse(items).value());
    };
    auto *section = new DesktopSuggestionSection(QStringLiteral("성수동 카페"), services, m_page.get());
    section->setGeometry(40, 40, 520, 220);
    // Nothing here calls show(): the section appears by itself once it has suggestions.
    QVERIFY(positive_wait::until([section]() { return section->isVisible(); }));
    shoot(QStringLiteral("suggestion-section"));

    // The cast is unchecked, so the test relies on openSheet() returning a SuggestionSheet; the
    // next line catches only null.
    auto *sheet = static_cast<SuggestionSheet *>(section->openSheet(section->suggestions().front()));
    QVERIFY(sheet);
    QVERIFY(positive_wait::until([sheet]() { return !sheet->isLoading(); }));
    positive_wait::drainPostedEvents();
    const QImage shot = shoot(QStringLiteral("suggestion-sheet"));
    QVERIFY(!shot.isNull());
    const QRect panel = sheet->panel()->geometry().translated(sheet->mapTo(m_page.get(), QPoint()));
    // The sheet may take 72 percent of the height, plus one pixel for rounding: with a height of
    // 760 that is 547 and so at most 548.
    QVERIFY(panel.height() <= int(sheet->height() * 0.72) + 1);
    // QRect's bottom() is the last row inside the rectangle, hence height - 1: the panel must end
    // on the overlay's last row, with no gap below it.
    QCOMPARE(panel.bottom(), sheet->mapTo(m_page.get(), QPoint(0, sheet->height() - 1)).y());
}

// Widgets need a full QApplication, so this uses the main with a GUI.
QTEST_MAIN(TestReportLook)
#include "TestReportLook.moc"
