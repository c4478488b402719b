#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "features/workspace/presentation/widgets/detail/DesktopMindmapView.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/ExpandedMindmapBlock.h"
#include "features/workspace/presentation/widgets/detail/MindmapBranchCard.h"
#include "features/workspace/presentation/widgets/detail/MindmapForms.h"
#include "features/workspace/presentation/widgets/detail/MindmapImageView.h"
#include "features/workspace/presentation/widgets/detail/MindmapModeToggle.h"
#include "features/workspace/presentation/widgets/detail/MindmapTabView.h"
#include "theme/Tokens.h"
#include "widgets/CircleIconButton.h"
#include "widgets/DesktopButton.h"
#include "widgets/FocusRing.h"
#include "widgets/ImageFullscreenDialog.h"
#include "widgets/OverlayHost.h"
#include "widgets/ZoomPanView.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString pictureText(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString pictureText(QColor colour, QSize size = {320, 200})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return pictureText(image);
}

MindmapStructure structureOf(const QByteArray &json)
{
    return *MindmapStructure::read(*json::parse(json));
}

DesktopCloudAiResult result(std::optional<QString> picture, std::optional<QByteArray> mindmap)
{
    return DesktopCloudAiResult({}, {}, std::move(picture),
                                mindmap ? json::parse(*mindmap) : std::optional<json::Json>(), {});
}

const QByteArray kTwoBranches = R"({"center":"회의","branches":[{"name":"설문","details":["응답 300명"]},{"name":"결정","children":["요약"]}]})";

// A window with an overlay host, a view filling it.
struct Page
{
    explicit Page(QWidget *view)
    {
        window.resize(900, 700);
        host = new OverlayHost(&window);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        window.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QWidget window;
    OverlayHost *host = nullptr;
};

QColor centrePixel(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(widget->rect().center());
}

void wheel(QWidget *view, int notches)
{
    for (int i = 0; i < notches; ++i) {
        const QPointF at = QRectF(view->rect()).center();
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }
}

} // namespace

class TestMindmapViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eleventhBranchTakesTheFirstColourAgain();
    void expandAllFollowsTheOpenSet_data();
    void expandAllFollowsTheOpenSet();
    void noBranchesShowsOnlyTheSentence();
    void bothFormsPictureFirstAndStructureStartsOnTheFirstBranch();
    void theStructureIsTabsNextStopAfterTheToggle();
    void pictureSwapsInTheSameFrame();
    void aPictureOffScreenWaitsForTheFrameThatShowsIt();
    void aNewPictureStartsFitted();
    void fullScreenZoomsFurtherThanInline();
    void expandedBlockBoxes_data();
    void expandedBlockBoxes();
};

// Drawn, not only chosen: the bar of the eleventh card is the first card's red again.
void TestMindmapViews::eleventhBranchTakesTheFirstColourAgain()
{
    QByteArray json = R"({"center":"c","branches":[)";
    for (int i = 0; i < 11; ++i)
        json += (i ? "," : "") + QByteArray(R"({"name":"가지 )") + QByteArray::number(i) + "\"}";
    json += "]}";
    auto *view = new DesktopMindmapView(structureOf(json));
    Page page(view);
    QCOMPARE(view->cards().size(), 11);
    const auto barColour = [](MindmapBranchCard *card) {
        QWidget *header = card->header();
        const QImage shot = header->grab().toImage();
        return shot.pixelColor(16, header->height() / 2);
    };
    QCOMPARE(barColour(view->cards().at(10)), theme::color(theme::Color::MindmapBranch0));
    QCOMPARE(barColour(view->cards().at(0)), theme::color(theme::Color::MindmapBranch0));
    QCOMPARE(barColour(view->cards().at(1)), theme::color(theme::Color::MindmapBranch1));
}

void TestMindmapViews::expandAllFollowsTheOpenSet_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("one branch starts open: 모두 접기, then everything closes")
        << R"({"branches":[{"name":"A"}]})"_ba << u"모두 접기"_s << u"모두 펼치기"_s;
    QTest::newRow("an unnamed branch still counts: 모두 펼치기, then 모두 접기")
        << R"({"branches":[{"name":"A"},{"name":""}]})"_ba << u"모두 펼치기"_s << u"모두 접기"_s;
    QTest::newRow("an unnamed first branch is the open one, and nothing drawn is open")
        << R"({"branches":[{"name":""},{"name":"B"}]})"_ba << u"모두 펼치기"_s << u"모두 접기"_s;
}

void TestMindmapViews::expandAllFollowsTheOpenSet()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, before);
    QFETCH(QString, after);
    auto *view = new DesktopMindmapView(structureOf(json));
    Page page(view);
    DesktopButton *all = view->expandAllButton();
    QVERIFY(all);
    QCOMPARE(all->label(), before);
    QCOMPARE(view->cards().first()->isOpen(), view->cardIndices().first() == 0);
    QVERIFY(mouse_click::click(all));
    QCOMPARE(all->label(), after);
    for (MindmapBranchCard *card : view->cards())
        QCOMPARE(card->isOpen(), after == u"모두 접기"_s);
    // A press on a header opens or closes that branch alone.
    QVERIFY(mouse_click::click(view->cards().first()->header()));
    QCOMPARE(view->cards().first()->isOpen(), after != u"모두 접기"_s);
}

void TestMindmapViews::noBranchesShowsOnlyTheSentence()
{
    auto *tab = new MindmapTabView(result(std::nullopt, R"({"center":"회의","branches":[]})"_ba));
    Page page(tab);
    DesktopMindmapView *view = tab->forms()->structureView();
    QVERIFY(view);
    QVERIFY(!tab->forms()->toggle());
    QVERIFY(view->cards().isEmpty());
    QVERIFY(!view->expandAllButton());
    QList<QLabel *> texts;
    for (QLabel *label : view->findChildren<QLabel *>())
        if (label->isVisible())
            texts << label;
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first()->text(), u"마인드맵 내용이 없습니다."_s);
}

// With both forms the picture comes first; "구조" shows the structure with only the first branch open, and each
// time the structure is chosen again it starts so.
void TestMindmapViews::bothFormsPictureFirstAndStructureStartsOnTheFirstBranch()
{
    auto *tab = new MindmapTabView(result(pictureText(Qt::red), kTwoBranches));
    Page page(tab);
    MindmapForms *forms = tab->forms();
    QVERIFY(forms->imageView());
    QVERIFY(forms->toggle());
    QVERIFY(forms->toggle()->segment(MindmapForm::Mode::Picture)->isChecked());

    QVERIFY(mouse_click::click(forms->toggle()->segment(MindmapForm::Mode::Structure)));
    DesktopMindmapView *view = forms->structureView();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->expanded(), QSet<int>{0});
    QVERIFY(mouse_click::click(view->cards().at(1)->header()));
    QCOMPARE(view->expanded(), (QSet<int>{0, 1}));
    // Pressing the chosen segment does nothing.
    QVERIFY(mouse_click::click(forms->toggle()->segment(MindmapForm::Mode::Structure)));
    QCOMPARE(forms->structureView(), view);

    QVERIFY(mouse_click::click(forms->toggle()->segment(MindmapForm::Mode::Picture)));
    QVERIFY(forms->imageView()->isVisible());
    QVERIFY(mouse_click::click(forms->toggle()->segment(MindmapForm::Mode::Structure)));
    QCOMPARE(forms->structureView()->expanded(), QSet<int>{0});
    // A refresh with the same result keeps the mode.
    tab->setResult(result(pictureText(Qt::red), kTwoBranches));
    QVERIFY(forms->structureView());
}

// The structure view is made when "구조" is first pressed, after everything around it: Tab still goes from the
// toggle through its branches and "모두 펼치기" to what follows the tab on screen, and so again after a new result.
void TestMindmapViews::theStructureIsTabsNextStopAfterTheToggle()
{
    using keyboard_walk::focused;
    using keyboard_walk::press;
    // As in the pane: the tab's page is made behind the page shown, then chosen.
    QWidget window;
    window.resize(900, 800);
    new OverlayHost(&window);
    auto *column = new QVBoxLayout(&window);
    auto *pages = new QStackedWidget(&window);
    pages->addWidget(new QPushButton(u"전사"_s));
    column->addWidget(pages, 1);
    auto *after = new QPushButton(u"다음"_s, &window);
    column->addWidget(after);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *tab = new MindmapTabView(result(pictureText(Qt::red), kTwoBranches));
    pages->addWidget(tab);
    focus_ring::placeInTreeOrder(pages);
    pages->setCurrentWidget(tab);
    MindmapForms *forms = tab->forms();
    QAbstractButton *structure = forms->toggle()->segment(MindmapForm::Mode::Structure);

    const QByteArray threeBranches =
        R"({"center":"회의","branches":[{"name":"설문"},{"name":"결정"},{"name":"일정"}]})";
    QAbstractButton *picture = forms->toggle()->segment(MindmapForm::Mode::Picture);
    // The first structure; one made again while the one it replaces waits to be deleted; new cards for a new result.
    const QList<std::function<bool()>> steps{
        [&]() { return mouse_click::click(structure); },
        [&]() { return mouse_click::click(picture) && mouse_click::click(structure); },
        [&]() {
            tab->setResult(result(pictureText(Qt::red), threeBranches));
            QCoreApplication::processEvents();  // the new cards are shown
            return true;
        }};
    for (const auto &step : steps) {
        QVERIFY(step());
        DesktopMindmapView *view = forms->structureView();
        QVERIFY(view);
        // From the toggle's last segment.
        forms->toggle()->segment(MindmapForm::Mode::Picture)->setFocus(Qt::TabFocusReason);
        QList<QWidget *> walked;
        for (qsizetype i = 0; i < view->cards().size() + 2; ++i) {
            press(Qt::Key_Tab);
            walked << focused();
        }
        QList<QWidget *> expected;
        for (MindmapBranchCard *card : view->cards())
            expected << card->header();
        expected << view->expandAllButton() << after;
        QCOMPARE(walked, expected);
    }
}

// A new picture text replaces the old picture before the next paint, so no frame is ever blank; the same text is
// not decoded again; one that does not decode shows the failure card.
void TestMindmapViews::pictureSwapsInTheSameFrame()
{
    const QString red = pictureText(Qt::red);
    auto *view = new MindmapImageView(red);
    Page page(view);
    QCOMPARE(centrePixel(view), QColor(Qt::red));
    view->setText(pictureText(Qt::blue));
    QCOMPARE(centrePixel(view), QColor(Qt::blue));  // grabbed at once, no event let through in between
    const int decodes = view->decodeCount();
    view->setText(view->text());
    QCOMPARE(view->decodeCount(), decodes);

    view->setText(u"data:image/png;base64,"_s);
    QVERIFY(!view->showsPicture());
    QVERIFY(view->failureCard()->isVisible());
    QCOMPARE(view->failureCard()->title(), u"마인드맵을 표시하지 못했습니다."_s);
    QVERIFY(!view->fullscreenButton()->isVisible());
    view->setText(red);
    QVERIFY(!view->failureCard()->isVisible());
    QCOMPARE(centrePixel(view), QColor(Qt::red));
}

// A picture handed to a view that is not on screen (the mind-map tab behind another one) is decoded only when the
// view is shown, and that first frame already shows it, never the picture before.
void TestMindmapViews::aPictureOffScreenWaitsForTheFrameThatShowsIt()
{
    auto *stack = new QStackedWidget;
    auto *other = new QWidget;
    auto *view = new MindmapImageView(pictureText(Qt::red));
    stack->addWidget(other);
    stack->addWidget(view);
    Page page(stack);
    QCOMPARE(view->decodeCount(), 0);
    stack->setCurrentWidget(view);
    QCOMPARE(centrePixel(view), QColor(Qt::red));
    stack->setCurrentWidget(other);
    view->setText(pictureText(Qt::blue));
    QCOMPARE(view->decodeCount(), 1);
    stack->setCurrentWidget(view);
    QCOMPARE(centrePixel(view), QColor(Qt::blue));
    QCOMPARE(view->decodeCount(), 2);
}

// A zoomed picture keeps its zoom while the same text comes again; another picture (a regenerated mind map) is
// shown whole, fitted, in the frame that first shows it.
void TestMindmapViews::aNewPictureStartsFitted()
{
    auto *view = new MindmapImageView(pictureText(Qt::green, {1600, 1000}));
    Page page(view);
    wheel(view->viewer(), 30);
    QCOMPARE(view->viewer()->scale(), 6.0);
    view->setText(view->text());
    QCOMPARE(view->viewer()->scale(), 6.0);

    // Left half blue, right half yellow: fitted, both halves are in sight at once.
    QImage halves(1600, 1000, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    for (int y = 0; y < halves.height(); ++y)
        for (int x = 800; x < halves.width(); ++x)
            halves.setPixelColor(x, y, Qt::yellow);
    view->setText(pictureText(halves));
    QCOMPARE(view->viewer()->scale(), 1.0);
    const QImage shown = view->viewer()->grab().toImage();
    const int middle = shown.height() / 2;
    QCOMPARE(shown.pixelColor(shown.width() / 4, middle), QColor(Qt::blue));
    QCOMPARE(shown.pixelColor(shown.width() * 3 / 4, middle), QColor(Qt::yellow));
}

void TestMindmapViews::fullScreenZoomsFurtherThanInline()
{
    auto *view = new MindmapImageView(pictureText(Qt::green, {1600, 1000}));
    Page page(view);
    wheel(view->viewer(), 30);
    QCOMPARE(view->viewer()->scale(), 6.0);
    QVERIFY(mouse_click::click(view->fullscreenButton()));
    auto *dialog = qobject_cast<ImageFullscreenDialog *>(page.host->topDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->viewer()->image().size(), QSize(1600, 1000));
    QCOMPARE(dialog->viewer()->scale(), 1.0);  // its own zoom, from the start
    wheel(dialog->viewer(), 30);
    QCOMPARE(dialog->viewer()->scale(), 8.0);
    QCOMPARE(view->viewer()->scale(), 6.0);
    QVERIFY(mouse_click::click(dialog->closeButton()));
    QVERIFY(!page.host->topDialog());
}

void TestMindmapViews::expandedBlockBoxes_data()
{
    QTest::addColumn<std::optional<QString>>("picture");
    QTest::addColumn<std::optional<QByteArray>>("mindmap");
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("toggle");
    QTest::newRow("the picture, first of both") << std::optional<QString>(pictureText(Qt::red))
                                                << std::optional<QByteArray>(kTwoBranches) << 420 << true;
    QTest::newRow("only a structure") << std::optional<QString>() << std::optional<QByteArray>(kTwoBranches) << 460
                                      << false;
    QTest::newRow("an empty object is a structure too") << std::optional<QString>() << std::optional<QByteArray>("{}")
                                                        << 460 << false;
    QTest::newRow("a picture that does not decode: the failure card")
        << std::optional<QString>(u"이미지 아님"_s) << std::optional<QByteArray>() << 260 << false;
    QTest::newRow("neither: the empty card") << std::optional<QString>() << std::optional<QByteArray>() << 260 << false;
}

void TestMindmapViews::expandedBlockBoxes()
{
    QFETCH(std::optional<QString>, picture);
    QFETCH(std::optional<QByteArray>, mindmap);
    QFETCH(int, box);
    QFETCH(bool, toggle);
    auto *block = new ExpandedMindmapBlock(result(picture, mindmap));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(block);
    column->addStretch(1);
    window.resize(700, 900);
    window.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(bool(block->forms()->toggle()), toggle);
    QWidget *shown = block->forms()->imageView() ? static_cast<QWidget *>(block->forms()->imageView())
                     : block->forms()->structureView() ? static_cast<QWidget *>(block->forms()->structureView())
                                                       : static_cast<QWidget *>(block->forms()->emptyCard());
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(shown->parentWidget()->height(), box);
}

QTEST_MAIN(TestMindmapViews)
#include "TestMindmapViews.moc"
