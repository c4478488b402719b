/*
 * Checks ElidedLabel against a reference worked out at run time, as the right elision depends on
 * the font in use. The table feeds texts to the static elidedText at each width in kWidths, with
 * the same metrics on both sides. The last test repeats the comparison on a shown label as it is
 * resized.
 */
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "theme/RecordingsStyle.h"

#include <QFontMetrics>
#include <QTest>

namespace {

// Appends whole pieces only, so no surrogate pair or cluster is split, and the result may run past
// length: a piece of 33 units asked for 600 gives 19 pieces, 627 units. An empty piece would loop
// forever.
QString repeated(const QString &piece, int length)
{
    QString out;
    while (out.size() < length)
        out += piece;
    return out;
}

// What the label showed when it elided the whole text: the text itself when it fits, else Qt's elision of it.
QString wholeTextElided(const QFontMetrics &metrics, const QString &text, int width)
{
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

// Runs from a single pixel, too narrow for a letter, up to widths that take a short title whole;
// the uneven steps move the cut to different places in a text.
const QList<int> kWidths = {1, 4, 9, 17, 40, 63, 100, 151, 222, 300, 417, 640, 999, 1600, 2600};

} // namespace

// A one-line title elided from a prefix of it shows what eliding the whole title shows, across scripts and widths.
class TestElidedLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aPrefixElidesAsTheWholeText_data();
    void aPrefixElidesAsTheWholeText();
    void theLabelShowsTheElisionAndKeepsTheWholeTitle();
};

void TestElidedLabel::aPrefixElidesAsTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Korean words, as a recording's title")
        << QStringLiteral("3-17 ") + repeated(QStringLiteral("주간회의 "), 495);
    QTest::newRow("Latin with kerning pairs and ligatures")
        << repeated(QStringLiteral("AVATAR WAVE To office flow, fjord Ty. "), 500);
    QTest::newRow("emoji: surrogate pairs, joined families, flags")
        << repeated(QStringLiteral("회의 👩‍👩‍👧 🇰🇷 😀😀 "), 500);
    // Each cluster is 31 units long but about one letter wide, so a prefix counted in units covers
    // far less width than usual.
    QTest::newRow("a character under thirty combining marks, a cluster longer than the first prefix")
        << repeated(QStringLiteral("a") + QString(30, QChar(0x0301)) + QStringLiteral(" 가"), 600);
    // An Arabic letter's shape, and so its width, can depend on the letter after it, which a
    // prefix may cut off.
    QTest::newRow("Arabic, its letters joined across the cut")
        << repeated(QStringLiteral("اجتماع الفريق الأسبوعي "), 500);
    // The first control stands 120 units in, so at narrow widths it lies well behind the cut and
    // must still appear in the result.
    QTest::newRow("directional controls in the part cut away are kept, in order")
        << repeated(QStringLiteral("회의 "), 120) + QChar(0x202B) + QStringLiteral("عربي") + QChar(0x202C)
               + repeated(QStringLiteral("끝 "), 60) + QChar(0x2067) + QStringLiteral("x") + QChar(0x2069);
    // A prefix taken from the start can measure nothing at all while the visible words are still
    // to come.
    QTest::newRow("four hundred zero-width characters before the words")
        << QString(400, QChar(0x200B)) + repeated(QStringLiteral("보이는 제목 "), 100);
    // Qt treats U+009C as a separator between alternative texts, so the right answer may be the
    // short one at the very end.
    QTest::newRow("length variants (U+009C): the first that fits is shown")
        << repeated(QStringLiteral("아주 긴 제목 "), 50) + QChar(0x9C) + QStringLiteral("짧은 제목");
    QTest::newRow("a title that fits a wide line") << QStringLiteral("짧은 제목");
}

void TestElidedLabel::aPrefixElidesAsTheWholeText()
{
    QFETCH(QString, text);
    const QFontMetrics metrics(theme::text::CompactCardTitle.font());
    for (int width : kWidths)
        QCOMPARE(ElidedLabel::elidedText(metrics, text, width), wholeTextElided(metrics, text, width));
}

void TestElidedLabel::theLabelShowsTheElisionAndKeepsTheWholeTitle()
{
    // 4 units plus 50 pieces of 12 make 604, enough for the label to shorten the title to 500
    // before any width counts.
    const QString title = QStringLiteral("11월 ") + repeated(QStringLiteral("제품 기획 회의 녹음 "), 600);
    QWidget window;
    auto *label = new ElidedLabel(title, theme::text::CompactCardTitle, &window);
    window.show();   // a hidden label hears of its new width only when shown
    for (int width : {37, 180, 420}) {
        label->resize(width, label->sizeHint().height());
        // The reference starts from fullText(), not title, because the label elides the already
        // shortened text.
        QCOMPARE(label->text(), wholeTextElided(label->fontMetrics(), label->fullText(), width));
        QVERIFY(label->text().endsWith(QChar(0x2026)));
    }
    QCOMPARE(label->fullText(), title.left(499) + QChar(0x2026));   // cut to a card's length, not to the line
    QCOMPARE(label->toolTip(), label->fullText());
}

QTEST_MAIN(TestElidedLabel)
#include "TestElidedLabel.moc"
