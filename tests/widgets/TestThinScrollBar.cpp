#include "EventWatch.h"
#include "theme/Tokens.h"
#include "widgets/ThinScrollBar.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

// The bar on a card, white as in the sign-up dialog or dark as the billing dialog's: a range ten pages long.
struct Rig
{
    explicit Rig(ThinScrollBar::Ground ground = ThinScrollBar::Ground::Light,
                 theme::Color cardColor = theme::Color::SurfaceBg)
    {
        card.setAutoFillBackground(true);
        QPalette palette = card.palette();
        palette.setColor(QPalette::Window, theme::color(cardColor));
        card.setPalette(palette);
        card.resize(40, 300);
        bar = new ThinScrollBar(Qt::Vertical, ground, &card);
        bar->setGeometry(30, 0, 10, 300);
        bar->setRange(0, 900);
        bar->setPageStep(100);
        card.show();
    }
    QWidget card;
    ThinScrollBar *bar = nullptr;
};

int lightness(const QColor &c)
{
    return c.toHsl().lightness();
}

} // namespace

class TestThinScrollBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void thumbStandsOutThinOnTheCard_data();
    void thumbStandsOutThinOnTheCard();
    void whatIsPaintedIsWhatAClickHits();
    void aStepThatLeavesTheThumbInPlaceDrawsNothing();
};

void TestThinScrollBar::thumbStandsOutThinOnTheCard_data()
{
    QTest::addColumn<ThinScrollBar::Ground>("ground");
    QTest::addColumn<theme::Color>("card");
    QTest::addColumn<bool>("darker"); // the thumb darker than the card, else lighter
    QTest::newRow("white card: a grey thumb") << ThinScrollBar::Ground::Light << theme::Color::SurfaceBg << true;
    // The light ground's near-black tint came within two levels of the dark card.
    QTest::newRow("dark billing card: a faint white thumb")
        << ThinScrollBar::Ground::Dark << theme::Color::BillingDialogBg << false;
}

void TestThinScrollBar::thumbStandsOutThinOnTheCard()
{
    QFETCH(ThinScrollBar::Ground, ground);
    QFETCH(theme::Color, card);
    QFETCH(bool, darker);
    Rig rig(ground, card);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.card));
    QCOMPARE(rig.bar->width(), rig.bar->sizeHint().width());
    const QRect thumb = rig.bar->thumbRect();
    QCOMPARE(thumb.top(), 0);
    QCOMPARE(thumb.height(), 32);  // a tenth of the bar is below the shortest thumb
    const QImage shot = rig.card.grab().toImage();
    const QColor onThumb = shot.pixelColor(35, thumb.center().y());
    const QColor track = shot.pixelColor(35, 200);
    // The platform bar took the palette's near-black button colour, with a thumb one could not see.
    QCOMPARE(track, theme::color(card));
    const int step = lightness(onThumb) - lightness(track);
    QVERIFY2(darker ? step < -30 : step > 30, qPrintable(onThumb.name() + u' ' + track.name()));
    // No track and no arrows beside the thumb: the bar's edge stays the card's colour.
    QCOMPARE(shot.pixelColor(30, thumb.center().y()), theme::color(card));
}

void TestThinScrollBar::whatIsPaintedIsWhatAClickHits()
{
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.card));
    // A click at the very top is on the thumb, not on an arrow that steps a line.
    QTest::mouseClick(rig.bar, Qt::LeftButton, {}, QPoint(5, 2));
    QCOMPARE(rig.bar->value(), 0);
    // Below the thumb: one page.
    QTest::mouseClick(rig.bar, Qt::LeftButton, {}, QPoint(5, 200));
    QCOMPARE(rig.bar->value(), 100);
    const QRect thumb = rig.bar->thumbRect();
    QCOMPARE(thumb.top(), qRound((300 - 32) * 100 / 900.0));
    // Dragging the painted thumb to the bottom scrolls to the end.
    QTest::mousePress(rig.bar, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(rig.bar, QPoint(5, 299));
    QTest::mouseRelease(rig.bar, Qt::LeftButton, {}, QPoint(5, 299));
    QCOMPARE(rig.bar->value(), 900);
}

void TestThinScrollBar::aStepThatLeavesTheThumbInPlaceDrawsNothing()
{
    // A third of a pixel of thumb per step of the value: every bar drawn again also draws the card under it.
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.card));
    QCoreApplication::processEvents();
    const EventWatch paints(rig.bar, {QEvent::Paint});
    int moves = 0;
    for (int value = 1; value <= 30; ++value) {
        const QRect before = rig.bar->thumbRect();
        const int painted = paints.count();
        rig.bar->setValue(value);
        QCoreApplication::processEvents();
        const bool moved = rig.bar->thumbRect() != before;
        moves += moved;
        QCOMPARE(paints.count() > painted, moved);
    }
    QCOMPARE(moves, 9);
    // A change of the range draws it again, whatever the thumb does.
    const int painted = paints.count();
    rig.bar->setRange(0, 901);
    QCoreApplication::processEvents();
    QVERIFY(paints.count() > painted);
}

QTEST_MAIN(TestThinScrollBar)
#include "TestThinScrollBar.moc"
