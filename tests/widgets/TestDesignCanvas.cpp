#include "widgets/DesignCanvas.h"

#include "KeyboardWalk.h"
#include "PixelDifference.h"

#include <algorithm>

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The design surface: a pattern of its own, counting its paints.
class Surface : public QWidget
{
public:
    int paints = 0;
    QRegion drawn;  // every part it was asked to paint
    QColor ink = QColor(0x33, 0x66, 0x99);

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        drawn += event->region();
        QPainter p(this);
        p.fillRect(rect(), QColor(0xF4, 0xF6, 0xF9));
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(ink);
        for (int x = 0; x < width(); x += 90)
            p.drawEllipse(QRectF(x + 0.5, 100.5, 60, 60));
        p.setPen(ink);
        for (int y = 200; y < height(); y += 110)
            p.drawText(QPointF(30.5, y), u"녹음 목록 Recording 12:34"_s);
    }
};

// What covers a part of the window: a plain overlay holding a page that paints every pixel it covers, and a
// badge that paints only a disc.
class Page : public QWidget
{
public:
    Page(QWidget *parent, const QRect &at) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(at);
    }

protected:
    void paintEvent(QPaintEvent *event) override { QPainter(this).fillRect(event->rect(), QColor(0xFF, 0xFF, 0xFF)); }
};

class Badge : public QWidget
{
public:
    Badge(QWidget *parent, const QRect &at) : QWidget(parent) { setGeometry(at); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xCC, 0x33, 0x33));
        p.drawEllipse(QRectF(rect()));
    }
};

// The design surface in a window of the given size, shown and drawn, with a page over part of it (hidden until
// shown) as a book lies over the workspace.
struct SurfaceWindow
{
    explicit SurfaceWindow(QSize size)
    {
        auto *box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        surface = new Surface;
        box->addWidget(new DesignCanvas(surface));
        auto *overlay = new QWidget(&window);
        overlay->setGeometry(QRect(QPoint(0, 0), size));
        cover = new Page(overlay, QRect(200, 50, 400, 300));
        cover->hide();
        window.resize(size);
    }
    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        drawPending();
        return true;
    }
    static void drawPending()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    [[nodiscard]] QImage onScreen() const { return window.screen()->grabWindow(window.winId()).toImage(); }

    QWidget window;
    Surface *surface = nullptr;
    QWidget *cover = nullptr;
};

// A scrolling list on a card, as the transcript stands in the pane: a white card with a hairline edge and rounded
// corners, and in it a scrolling area reaching the card's lower edge (the hairline and the corners lie under its
// viewport) with a bar beside the viewport; the viewport's rows, a rounded box with text and a dot each, are moved
// as a scroll moves them. A spot beside the card changes colour on its own (near enough that a frame changing both
// stays a small one, drawn without the canvas's kept picture).
class Card : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xE4, 0xE7, 0xEC), 1));
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

class Row : public QWidget
{
public:
    Row(QWidget *parent, int number) : QWidget(parent), m_number(number) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF1, 0xF3, 0xF7));
        p.drawRoundedRect(QRectF(rect()).adjusted(60, 0, 0, 0), 10, 10);
        p.setBrush(QColor(0x33, 0x66, 0x99));
        p.drawEllipse(QRectF(72.5, 8.5, 9, 9));
        p.setPen(QColor(0x22, 0x22, 0x22));
        p.drawText(QPointF(0, 20), u"%1:05"_s.arg(m_number));
        p.drawText(QPointF(90.5, 34.5), u"줄 %1 회의 내용 Recording"_s.arg(m_number));
    }

private:
    int m_number;
};

class Spot : public QWidget
{
public:
    using QWidget::QWidget;
    QColor color = QColor(0x99, 0x33, 0x66);

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color); }
};

struct ScrollWindow
{
    ScrollWindow(QSize size, int moved)
    {
        auto *box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        page = new Surface;
        auto *card = new Card(page);
        card->setGeometry(300, 200, 500, 400);
        area = new QWidget(card);
        area->setGeometry(1, 40, 498, 360);
        viewport = new QWidget(area);
        viewport->setGeometry(0, 0, 488, 360);
        auto *bar = new Spot(area);
        bar->color = QColor(0xCF, 0xD4, 0xDB);
        bar->setGeometry(490, 30, 6, 80);
        for (int i = 0; i < 14; ++i)
            rows << new Row(viewport, i);
        place(moved);
        spot = new Spot(page);
        spot->setGeometry(820, 300, 40, 20);
        canvas = new DesignCanvas(page);
        box->addWidget(canvas);
        window.resize(size);
    }
    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        SurfaceWindow::drawPending();
        return true;
    }
    /// The rows moved up by moved design pixels from the top, as a scroll moves them: held still while they
    /// move, the scrolling area drawn again once.
    void place(int moved)
    {
        viewport->setAttribute(Qt::WA_UpdatesDisabled, true);
        for (int i = 0; i < rows.size(); ++i)
            rows[i]->setGeometry(14, 14 + i * 60 - moved - 120, 460, 50);
        viewport->setAttribute(Qt::WA_UpdatesDisabled, false);
        area->update();
    }
    [[nodiscard]] int rowPaints() const
    {
        int paints = 0;
        for (const Row *row : rows)
            paints += row->paints;
        return paints;
    }
    [[nodiscard]] QImage onScreen() const { return window.screen()->grabWindow(window.winId()).toImage(); }

    QWidget window;
    Surface *page = nullptr;
    DesignCanvas *canvas = nullptr;
    QWidget *area = nullptr;
    QWidget *viewport = nullptr;
    QList<Row *> rows;
    Spot *spot = nullptr;
};

// Whether every pixel of drawn lies, channel by channel, within the values of reference round the same place (the
// pixel and its eight neighbours): what a placement less than a pixel from the reference's draws.
bool withinAPixelOf(const QImage &drawn, const QImage &reference, QPoint *at)
{
    for (int y = 1; y + 1 < drawn.height(); ++y)
        for (int x = 1; x + 1 < drawn.width(); ++x)
            for (int shift : {16, 8, 0}) {
                const auto channel = [shift](QRgb rgb) { return int((rgb >> shift) & 0xFF); };
                int least = 255, most = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        least = std::min(least, channel(reference.pixel(x + dx, y + dy)));
                        most = std::max(most, channel(reference.pixel(x + dx, y + dy)));
                    }
                const int value = channel(drawn.pixel(x, y));
                if (value < least - 2 || value > most + 2) {
                    *at = QPoint(x, y);
                    return false;
                }
            }
    return true;
}

} // namespace

class TestDesignCanvas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scalesUniformlyAndCentres_data();
    void scalesUniformlyAndCentres();
    void windowNeverShrinksBelowLegibleText();
    void whatIsCoveredFromAboveIsNotDrawn_data();
    void whatIsCoveredFromAboveIsNotDrawn();
    void changesApartAreDrawnApart_data();
    void changesApartAreDrawnApart();
    void whatChangedUnderACoverShowsWhenItGoes();
    void theFocusGoesRound_data();
    void theFocusGoesRound();
    void scrollFramesComeFromOnePicture_data();
    void scrollFramesComeFromOnePicture();
};

void TestDesignCanvas::scalesUniformlyAndCentres_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("canvas");
    QTest::newRow("design size") << QSize(1450, 890) << 1.0 << QRectF(0, 0, 1450, 890);
    QTest::newRow("host default, height bound") << QSize(1280, 720) << 720.0 / 890 << QRectF((1280 - 1450 * 720.0 / 890) / 2, 0, 1450 * 720.0 / 890, 720);
    QTest::newRow("wide window, bars left and right") << QSize(2000, 890) << 1.0 << QRectF(275, 0, 1450, 890);
    QTest::newRow("tall window, bars above and below") << QSize(725, 1000) << 0.5 << QRectF(0, (1000 - 445) / 2.0, 725, 445);
    QTest::newRow("scaled up") << QSize(2900, 1780) << 2.0 << QRectF(0, 0, 2900, 1780);
}

void TestDesignCanvas::scalesUniformlyAndCentres()
{
    QFETCH(QSize, window);
    QFETCH(double, scale);
    QFETCH(QRectF, canvas);
    DesignCanvas view(new QWidget);
    view.resize(window);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.scaleFactor(), scale);
    const QRectF got = view.canvasRect();
    QVERIFY2(std::abs(got.x() - canvas.x()) <= 1.5 && std::abs(got.y() - canvas.y()) <= 1.5 &&
                 std::abs(got.width() - canvas.width()) <= 1.5 && std::abs(got.height() - canvas.height()) <= 1.5,
             qPrintable(QStringLiteral("got %1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
}

void TestDesignCanvas::windowNeverShrinksBelowLegibleText()
{
    // The window as the app builds it: the canvas in a layout. At 460 x 420 the login's 16 px text used to be
    // drawn about 5 px high.
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    auto *view = new DesignCanvas(new QWidget);
    box->addWidget(view);
    window.show();
    window.resize(460, 420);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QVERIFY2(window.width() >= 1015 && window.height() >= 623,
             qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
    QVERIFY(view->scaleFactor() >= 0.7 - 1e-9);
    QVERIFY(16 * view->scaleFactor() >= 11);
}

void TestDesignCanvas::theFocusGoesRound_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab between two controls") << u"첫째"_s << false << u"둘째"_s;
    QTest::newRow("Tab at the last control: the first") << u"셋째"_s << false << u"첫째"_s;
    QTest::newRow("Shift+Tab at the first control: the last") << u"첫째"_s << true << u"셋째"_s;
    QTest::newRow("Shift+Tab between two controls") << u"둘째"_s << true << u"첫째"_s;
}

void TestDesignCanvas::theFocusGoesRound()
{
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, to);
    // A control that cannot take the focus stands at either end.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *disabled = new QPushButton(u"꺼짐"_s);
    disabled->setEnabled(false);
    column->addWidget(disabled);
    for (const QString &name : {u"첫째"_s, u"둘째"_s, u"셋째"_s}) {
        auto *button = new QPushButton(name);
        button->setObjectName(name);
        column->addWidget(button);
    }
    auto *hidden = new QPushButton(u"숨김"_s);
    column->addWidget(hidden);
    hidden->hide();
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new DesignCanvas(content));
    window.resize(1000, 700);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    content->findChild<QPushButton *>(from)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(keyboard_walk::focused()->objectName(), from);
    keyboard_walk::press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(keyboard_walk::focused()->objectName(), to);
}

QTEST_MAIN(TestDesignCanvas)
#include "TestDesignCanvas.moc"

void TestDesignCanvas::whatIsCoveredFromAboveIsNotDrawn_data()
{
    // window pixels, one to one with the design; the page lies at 200,50 400x300, the badge at 800,50 100x100,
    // each with a plain child over all of it (a list's viewport) that changes
    QTest::addColumn<QString>("where");
    QTest::addColumn<QRect>("changed");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("on the page") << u"page"_s << QRect(50, 40, 200, 100) << false;
    QTest::newRow("on the badge, which shows what is under it") << u"badge"_s << QRect(20, 20, 40, 40) << true;
    QTest::newRow("on the surface, under the page") << u"surface"_s << QRect(250, 90, 200, 100) << false;
    QTest::newRow("on the surface, partly under the page") << u"surface"_s << QRect(550, 90, 100, 100) << true;
    QTest::newRow("on the surface, in the open") << u"surface"_s << QRect(1000, 500, 50, 50) << true;
}

void TestDesignCanvas::whatIsCoveredFromAboveIsNotDrawn()
{
    // A list scrolling in a book over the workspace changes only what the book's page covers: the workspace under
    // it is not drawn again, and the window shows the same picture as when it is.
    QFETCH(QString, where);
    QFETCH(QRect, changed);
    QFETCH(bool, drawn);
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    auto *surface = new Surface;
    box->addWidget(new DesignCanvas(surface));
    auto *overlay = new QWidget(&window);
    overlay->setGeometry(0, 0, 1450, 890);
    auto *page = new Page(overlay, QRect(200, 50, 400, 300));
    auto *badge = new Badge(overlay, QRect(800, 50, 100, 100));
    QHash<QString, QWidget *> changing{{u"surface"_s, surface}};
    for (QWidget *holder : {static_cast<QWidget *>(page), static_cast<QWidget *>(badge)}) {
        auto *inside = new QWidget(holder);
        inside->setGeometry(holder->rect());
        changing.insert(holder == page ? u"page"_s : u"badge"_s, inside);
    }
    window.resize(DesignCanvas::designSize());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto drawPending = []() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    drawPending();
    auto onScreen = [&]() { return window.screen()->grabWindow(window.winId()).toImage(); };
    const QImage before = onScreen();
    const int paints = surface->paints;
    changing.value(where)->update(changed);
    drawPending();
    QCOMPARE(surface->paints > paints, drawn);
    QCOMPARE(onScreen(), before);
}

void TestDesignCanvas::changesApartAreDrawnApart_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("one to one") << QSize(1450, 890);
    QTest::newRow("the host's window, scaled down") << QSize(1280, 720);
    QTest::newRow("scaled up: a picture larger than Qt's pixmap cache") << QSize(2175, 1335);
}

void TestDesignCanvas::changesApartAreDrawnApart()
{
    // Two cards fading at either side of the workspace draw only themselves, not the whole pane between them; and
    // the window shows what a canvas drawn afresh shows, to the byte.
    QFETCH(QSize, window);
    QPixmapCache::setCacheLimit(10240);  // Qt's default, as a program starts with it
    SurfaceWindow shown(window);
    QVERIFY(shown.show());
    const QImage afresh = shown.onScreen();
    shown.surface->update();  // a change over all of it, as a new page: from here on the canvas keeps its picture
    SurfaceWindow::drawPending();
    const QRect between(700, 400, 10, 10);
    for (int round = 0; round < 2; ++round) {
        shown.surface->drawn = QRegion();
        const QRect left(40, 700, 60, 60), right(1350, 20, 60, 60);
        shown.surface->update(left);
        shown.surface->update(right);
        SurfaceWindow::drawPending();
        QVERIFY(shown.surface->drawn.contains(left) && shown.surface->drawn.contains(right));
        QVERIFY2(!shown.surface->drawn.intersects(between), qPrintable(QStringLiteral("drew %1 rectangles bounded by %2,%3 %4x%5")
                                                                    .arg(shown.surface->drawn.rectCount())
                                                                    .arg(shown.surface->drawn.boundingRect().x())
                                                                    .arg(shown.surface->drawn.boundingRect().y())
                                                                    .arg(shown.surface->drawn.boundingRect().width())
                                                                    .arg(shown.surface->drawn.boundingRect().height())));
        QCOMPARE(shown.onScreen(), afresh);
    }
}

void TestDesignCanvas::whatChangedUnderACoverShowsWhenItGoes()
{
    // The workspace changes while a book covers part of it; once the book closes the window shows the workspace as
    // it is now, as a canvas drawn afresh shows it.
    SurfaceWindow shown(QSize(1280, 720));
    QVERIFY(shown.show());
    shown.surface->update();
    SurfaceWindow::drawPending();
    shown.cover->show();
    SurfaceWindow::drawPending();
    shown.surface->ink = QColor(0x99, 0x33, 0x66);
    shown.surface->update();
    SurfaceWindow::drawPending();
    shown.cover->hide();
    SurfaceWindow::drawPending();
    SurfaceWindow afresh(QSize(1280, 720));
    afresh.surface->ink = shown.surface->ink;
    QVERIFY(afresh.show());
    QCOMPARE(shown.onScreen(), afresh.onScreen());
}

void TestDesignCanvas::scrollFramesComeFromOnePicture_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("travel");
    QTest::addColumn<int>("moved");
    QTest::addColumn<bool>("wholePixels");  // whether the rows' shift is a whole number of window pixels
    QTest::newRow("one to one, down") << QSize(1450, 890) << 90 << 37 << true;
    QTest::newRow("one to one, up") << QSize(1450, 890) << -90 << -52 << true;
    QTest::newRow("at 0.8, a shift of whole pixels") << QSize(1160, 712) << 90 << 45 << true;
    QTest::newRow("at 0.8, a shift between pixels") << QSize(1160, 712) << 90 << 43 << false;
    QTest::newRow("the host's 0.81, down") << QSize(1280, 720) << 120 << 71 << false;
    QTest::newRow("the host's 0.81, up") << QSize(1280, 720) << -120 << -64 << false;
}

void TestDesignCanvas::scrollFramesComeFromOnePicture()
{
    // A frame of a scroll draws the rows from the picture taken as it started, no widget drawn, and shows what a
    // direct drawing of the same state shows: to the byte where the shift is a whole number of pixels, else with
    // the rows at most half a pixel from their place, nothing outside the viewport changed. Once the scroll ends
    // the window is a fresh drawing's to the byte; a frame with a change beside the list is drawn directly, the
    // change with it.
    QFETCH(QSize, window);
    QFETCH(int, travel);
    QFETCH(int, moved);
    QFETCH(bool, wholePixels);
    ScrollWindow shown(window, 0);
    QVERIFY(shown.show());
    QVERIFY(shown.canvas->beginScrollPicture(shown.viewport, travel));
    QVERIFY(shown.canvas->scrollPictureBytes() > 0);
    int paints = shown.rowPaints();
    shown.place(moved);
    shown.canvas->moveScrollPicture(shown.viewport, moved);
    SurfaceWindow::drawPending();
    QCOMPARE(shown.rowPaints(), paints);
    const QImage fromPicture = shown.onScreen();

    shown.canvas->endScrollPicture(shown.viewport);
    QCOMPARE(shown.canvas->scrollPictureBytes(), 0);
    shown.area->update();
    SurfaceWindow::drawPending();
    QVERIFY(shown.rowPaints() > paints);
    const QImage direct = shown.onScreen();
    if (wholePixels) {
        QCOMPARE(fromPicture, direct);
    } else {
        const QRect viewport = shown.canvas->mapFromScene(QRectF(shown.viewport->mapTo(shown.page, QPoint(0, 0)),
                                                                 shown.viewport->size()))
                                   .boundingRect();
        const QRect changed = pixel_difference::bounds(fromPicture, direct);
        QVERIFY(!changed.isEmpty());
        QVERIFY2(viewport.contains(changed), qPrintable(u"differs at %1,%2 %3x%4"_s.arg(changed.x()).arg(changed.y())
                                                            .arg(changed.width()).arg(changed.height())));
        QPoint at;
        QVERIFY2(withinAPixelOf(fromPicture.copy(viewport), direct.copy(viewport), &at),
                 qPrintable(u"at %1,%2"_s.arg(at.x()).arg(at.y())));
    }
    ScrollWindow afresh(window, moved);
    QVERIFY(afresh.show());
    QCOMPARE(direct, afresh.onScreen());

    QVERIFY(shown.canvas->beginScrollPicture(shown.viewport, travel));
    paints = shown.rowPaints();
    shown.spot->color = afresh.spot->color = QColor(0x33, 0x99, 0x66);
    shown.spot->update();
    afresh.spot->update();
    shown.place(moved);
    shown.canvas->moveScrollPicture(shown.viewport, 0);
    SurfaceWindow::drawPending();
    QVERIFY(shown.rowPaints() > paints);
    const QRect spot = shown.canvas->mapFromScene(QRectF(shown.spot->geometry())).boundingRect();
    QCOMPARE(shown.onScreen().copy(spot), afresh.onScreen().copy(spot));
}
