/*
 * Checks ParagraphText and ClampedText through their common base WrappedText: which lines a text
 * is broken into, how wide they run and how tall the widget asks to be. The data functions build
 * the widgets themselves, so one test body serves both kinds and turns to band() for the height of
 * a line. Short texts are compared with exact lines, long ones with rules that hold wherever the
 * breaks fall. The last test is for ParagraphText alone and compares the lines available after
 * breakAhead with those lines() gives.
 */
#include "features/workspace/suggestions/ClampedText.h"
#include "theme/Tokens.h"
#include "widgets/ParagraphText.h"

#include <QFontMetrics>
#include <QTest>

#include <memory>

// Lets the test table store the pointer in a column. It is a shared pointer because table values
// are copied and a QObject cannot be.
Q_DECLARE_METATYPE(std::shared_ptr<WrappedText>)

namespace {

// Has to need more than two lines at 180 pixels, or the clamped rows below would find no ellipsis.
const QString kLong =
    QStringLiteral("오늘 회의에서 나온 이야기를 정리하면 다음 분기의 목표와 일정, 담당자와 예산이 모두 다시 "
                   "정해졌고 다음 주까지 각 팀이 계획을 보내기로 했습니다");

std::shared_ptr<WrappedText> paragraph(const QString &text)
{
    return std::make_shared<ParagraphText>(text, theme::text::BodyMedium);
}

std::shared_ptr<WrappedText> clamped(const QString &text, int maxLines)
{
    return std::make_shared<ClampedText>(text, theme::text::BodyMedium.font(), theme::color(theme::Color::Body),
                                         maxLines);
}

// The cast yields null for anything but a ParagraphText, so a further kind of WrappedText would be
// measured by the font's own line spacing.
int band(const WrappedText &text)
{
    return qobject_cast<const ParagraphText *>(&text) ? theme::text::BodyMedium.lineHeightPx()
                                                      : QFontMetrics(theme::text::BodyMedium.font()).lineSpacing();
}

} // namespace

// The kit's wrapped text as the paragraph (a style's line height, a newline starting a paragraph) and as the
// suggestions' clamped text (at most so many lines, the last cut with an ellipsis, newlines read as spaces).
class TestWrappedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lines_data();
    void lines();
    void longTextStaysWithinWidth_data();
    void longTextStaysWithinWidth();
    void linesBrokenAheadAreTheLayoutsLines_data();
    void linesBrokenAheadAreTheLayoutsLines();
};

void TestWrappedText::lines_data()
{
    QTest::addColumn<std::shared_ptr<WrappedText>>("text");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    QTest::newRow("a paragraph keeps its empty line: a blank line between two would vanish")
        << paragraph(QStringLiteral("첫 줄\n\n셋째 줄")) << QStringList{u"첫 줄"_qs, QString(), u"셋째 줄"_qs};
    QTest::newRow("an empty paragraph is one empty line, as tall as a line")
        << paragraph(QString()) << QStringList{QString()};
    QTest::newRow("a clamped text reads a newline as a space, so one line stays one line")
        << clamped(QStringLiteral("서울\n성수동"), 1) << QStringList{u"서울 성수동"_qs};
    QTest::newRow("a clamped text that fits is not cut")
        << clamped(QStringLiteral("성수동 카페"), 2) << QStringList{u"성수동 카페"_qs};
    // No lines times band() makes the expected height 0, where the empty paragraph above must ask
    // for one full line.
    QTest::newRow("an empty clamped text has no line at all") << clamped(QString(), 2) << none;
}

void TestWrappedText::lines()
{
    QFETCH(std::shared_ptr<WrappedText>, text);
    QFETCH(QStringList, expected);
    const int width = 600;
    QCOMPARE(text->lines(width), expected);
    QCOMPARE(text->heightForWidth(width), int(expected.size()) * band(*text));
}

void TestWrappedText::longTextStaysWithinWidth_data()
{
    QTest::addColumn<std::shared_ptr<WrappedText>>("text");
    QTest::addColumn<int>("maxLines"); // 0: as many as it takes
    QTest::newRow("a paragraph wraps a long text onto as many lines as it needs") << paragraph(kLong) << 0;
    // With no space among the 60 syllables, breaking at spaces alone would leave a single line,
    // which the first check refuses.
    QTest::newRow("a word longer than the line is broken, not left to run past the edge")
        << paragraph(QString(60, QChar(u'가'))) << 0;
    QTest::newRow("a clamped text stops at its last line") << clamped(kLong, 2) << 2;
    QTest::newRow("one line only: the whole text on it, cut") << clamped(kLong, 1) << 1;
}

void TestWrappedText::longTextStaysWithinWidth()
{
    QFETCH(std::shared_ptr<WrappedText>, text);
    QFETCH(int, maxLines);
    const int width = 180;
    const QStringList lines = text->lines(width);
    // A single line would say nothing about wrapping, so only the row clamped to one line may have
    // it.
    QVERIFY2(lines.size() > 1 || maxLines == 1, qPrintable(lines.join(u'|')));
    if (maxLines > 0) {
        QCOMPARE(lines.size(), maxLines);
        QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
    } else {
        // Spaces are dropped on both sides because one may vanish at a break: "a b" split into "a"
        // and "b" joins up as "ab".
        QCOMPARE(lines.join(QString()).remove(u' '), text->text().remove(u' ')); // nothing dropped
    }
    const QFontMetrics metrics(theme::text::BodyMedium.font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    QCOMPARE(text->heightForWidth(width), int(lines.size()) * band(*text));
}

void TestWrappedText::linesBrokenAheadAreTheLayoutsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Korean words") << QStringLiteral("3-17 ") + kLong.repeated(4);
    QTest::newRow("Latin words, a word longer than a line among them")
        << QStringLiteral("Weekly planning AVATAR office ") + QString(80, QChar(u'w'))
               + QStringLiteral(" review, fjord flow. ").repeated(12);
    QTest::newRow("emoji, surrogate pairs and joined families")
        << QStringLiteral("회의 👩‍👩‍👧 🇰🇷 😀😀 정리 ").repeated(20);
    QTest::newRow("paragraphs, one of them empty") << kLong + QStringLiteral("\n\n") + kLong;
}

void TestWrappedText::linesBrokenAheadAreTheLayoutsLines()
{
    QFETCH(QString, text);
    // Several texts at once, each at its own width, as a list's cards; one not laid out yet is left alone.
    QWidget window;
    // The window is the parent and deletes the widgets; the list only points at them.
    QList<ParagraphText *> texts;
    const QList<int> widths = {1, 57, 180, 252, 262, 600};
    for (int width : widths) {
        auto *paragraph = new ParagraphText(text, theme::text::LabelMedium, &window);
        // breakAhead is handed the widgets and no widths, so each needs its width before the call.
        paragraph->resize(width, 10);
        texts << paragraph;
    }
    auto *unplaced = new ParagraphText(text, theme::text::LabelMedium, &window);
    texts << unplaced;
    ParagraphText::breakAhead(texts);
    // Runs over the widths, not the texts: the unplaced text sits one past them, at index 6, and
    // is compared below at whatever width it has.
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(texts.at(i)->linesAt(widths.at(i)), texts.at(i)->lines(widths.at(i)));
    QCOMPARE(unplaced->linesAt(unplaced->width()), unplaced->lines(unplaced->width()));
}

QTEST_MAIN(TestWrappedText)
#include "TestWrappedText.moc"
