#include "widgets/DesignCanvas.h"

#include <QTest>
#include <QVBoxLayout>

class TestDesignCanvas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scalesUniformlyAndCentres_data();
    void scalesUniformlyAndCentres();
    void windowNeverShrinksBelowLegibleText();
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

QTEST_MAIN(TestDesignCanvas)
#include "TestDesignCanvas.moc"
