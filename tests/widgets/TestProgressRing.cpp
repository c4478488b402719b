#include "EventWatch.h"
#include "widgets/ProgressRing.h"

#include <QTest>
#include <QVBoxLayout>

// The busy ring as the screen shows it: it turns whenever it is shown, again after it was hidden.
class TestProgressRing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void turnsEachTimeItShows();
};

void TestProgressRing::turnsEachTimeItShows()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *ring = new ProgressRing(28);
    column->addWidget(ring);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const EventWatch paints(ring, {QEvent::Paint});
    const QImage first = ring->grab().toImage();
    // A ring that does not turn looks like a hung program.
    QTRY_VERIFY(paints.count() >= 3);
    QVERIFY(ring->grab().toImage() != first);
    ring->hide();
    const int hidden = paints.count();
    ring->show();
    QTRY_VERIFY(paints.count() > hidden + 2);
}

QTEST_MAIN(TestProgressRing)
#include "TestProgressRing.moc"
