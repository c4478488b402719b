/*
 * Checks how FlowLayout breaks items into rows, aligns them and measures its height for a given
 * width. Each table row gives item sizes, an optional hidden item, an alignment and a width, with
 * the rectangles and total height expected. The test first asks the layout for its height and
 * places, then shows a real widget of that size and compares the geometry its children got. The
 * two answers must agree, or a parent would reserve a height that the rows do not fill.
 */
#include "widgets/FlowLayout.h"

#include <QTest>
#include <QWidget>

// QTest keeps table values in QVariant, so the flag type must be a known metatype to serve as a
// column.
Q_DECLARE_METATYPE(Qt::Alignment)

namespace {

// A chip's stand-in: it asks for its size but can be narrowed, as a chip that elides its text can.
class Chip : public QWidget
{
public:
    Chip(QSize hint, QWidget *parent) : QWidget(parent), m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return {0, m_hint.height()}; }

private:
    QSize m_hint;
};

} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rows_data();
    void rows();
};

void TestFlowLayout::rows_data()
{
    QTest::addColumn<QList<QSize>>("items");
    QTest::addColumn<int>("hidden");  // -1: none
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QRect>>("places");
    QTest::addColumn<int>("height");
    const QSize chip(40, 20);
    // gaps: 8 across, 6 down
    QTest::newRow("wraps when the next item would pass the width")
        << QList<QSize>{chip, chip, chip} << -1 << Qt::Alignment(Qt::AlignLeft) << 100
        << QList<QRect>{{0, 0, 40, 20}, {48, 0, 40, 20}, {0, 26, 40, 20}} << 46;
    // 40 + 8 + 40 = 88: no gap counts after the last item, so the second chip still fits.
    QTest::newRow("an item that fits exactly stays on the row")
        << QList<QSize>{chip, chip} << -1 << Qt::Alignment(Qt::AlignLeft) << 88
        << QList<QRect>{{0, 0, 40, 20}, {48, 0, 40, 20}} << 20;
    QTest::newRow("a row is as tall as its tallest item, the next row below it")
        << QList<QSize>{{40, 20}, {40, 30}, {40, 10}} << -1 << Qt::Alignment(Qt::AlignLeft) << 90
        << QList<QRect>{{0, 0, 40, 20}, {48, 0, 40, 30}, {0, 36, 40, 10}} << 46;
    // The first row is 88 wide, leaving 12, so it starts at 6. The lone chip below leaves 60 and
    // starts at 30.
    QTest::newRow("centred rows, each on its own")
        << QList<QSize>{chip, chip, chip} << -1 << Qt::Alignment(Qt::AlignHCenter) << 100
        << QList<QRect>{{6, 0, 40, 20}, {54, 0, 40, 20}, {30, 26, 40, 20}} << 46;
    QTest::newRow("right-aligned rows")
        << QList<QSize>{chip} << -1 << Qt::Alignment(Qt::AlignRight) << 100 << QList<QRect>{{60, 0, 40, 20}} << 20;
    QTest::newRow("an item wider than the width gets a row of its own, narrowed")
        << QList<QSize>{chip, {150, 20}, chip} << -1 << Qt::Alignment(Qt::AlignLeft) << 100
        << QList<QRect>{{0, 0, 40, 20}, {0, 26, 100, 20}, {0, 52, 40, 20}} << 72;
    // The hidden item keeps an empty rectangle in the list, so places and items share their
    // indexes.
    QTest::newRow("a hidden item takes no place and no gap")
        << QList<QSize>{chip, chip, chip} << 1 << Qt::Alignment(Qt::AlignLeft) << 100
        << QList<QRect>{{0, 0, 40, 20}, {}, {48, 0, 40, 20}} << 20;
}

// The same places whether asked for (height for width) or laid out for real in a widget of that width.
void TestFlowLayout::rows()
{
    QFETCH(QList<QSize>, items);
    QFETCH(int, hidden);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(int, width);
    QFETCH(QList<QRect>, places);
    QFETCH(int, height);
    QWidget box;
    auto *flow = new FlowLayout(8, 6, &box);
    flow->setRowAlignment(alignment);
    QList<QWidget *> children;
    for (const QSize &size : items) {
        auto *child = new Chip(size, &box);
        flow->addWidget(child);
        children << child;
    }
    // Hidden before anything is measured, so the height and the places already leave it out.
    if (hidden >= 0)
        children.at(hidden)->hide();
    QCOMPARE(flow->heightForWidth(width), height);
    QCOMPARE(flow->itemRects(QRect(0, 0, width, 0)), places);
    box.resize(width, height);
    box.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (qsizetype i = 0; i < children.size(); ++i)
        if (i != hidden)
            QCOMPARE(children.at(i)->geometry(), places.at(i));
}

QTEST_MAIN(TestFlowLayout)
#include "TestFlowLayout.moc"
