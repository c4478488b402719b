/*
 * Checks the two functions that prepare foreign text for display: forCard() limits its length, and
 * oneLine() replaces line breaks and control characters and drops the characters that reorder
 * text. Both are run from tables of input and exact expected output, so a character too many or
 * too few fails the row.
 */
#include "core/DisplayText.h"

#include <QTest>

class TestDisplayText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void forCard_data();
    void forCard();
    void oneLine_data();
    void oneLine();
};

// Server text laid out in a card: a title of 9 MB stalled every refresh for half a minute.
void TestDisplayText::forCard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short text unchanged") << QStringLiteral("주간 회의") << 500 << QStringLiteral("주간 회의");
    // A text of exactly the maximum gets no ellipsis; only a longer one is cut.
    QTest::newRow("exactly the length unchanged") << QString(500, u'가') << 500 << QString(500, u'가');
    // The ellipsis counts towards the limit: 499 letters and the ellipsis make 500.
    QTest::newRow("9 MB cut to the length, ended with an ellipsis")
        << QString(9 << 20, u'a') << 500 << QString(499, u'a') + QChar(0x2026);
    const QString emoji = QString::fromUtf8("😀");
    // The text has 7 UTF-16 units and the limit is 5, which leaves 4 before the ellipsis. The
    // fourth is the first half of an emoji, so the cut steps back to 3 and the result is only 4
    // units long.
    QTest::newRow("never half a character") << QString(3, u'a') + emoji + emoji << 5
                                            << QString(3, u'a') + QChar(0x2026);
}

void TestDisplayText::forCard()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, expected);
    const QString shown = DisplayText::forCard(text, max);
    QCOMPARE(shown, expected);
    QVERIFY(shown.isValidUtf16());
}

// A name typed with a line break drew on two lines out of every chip; a share title after U+202E read backwards.
void TestDisplayText::oneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain text unchanged") << QStringLiteral("김하늘 팀장") << QStringLiteral("김하늘 팀장");
    // Each character is replaced one for one and runs are not merged, so \r\n\t gives three
    // spaces.
    QTest::newRow("line feed, carriage return and tab become spaces")
        << QStringLiteral("Haneul\nKim\r\n\t1") << QStringLiteral("Haneul Kim   1");
    QTest::newRow("other control characters become spaces")
        << QStringLiteral("a") + QChar(0x01) + QChar(0x7F) + QChar(0x85) + QStringLiteral("b") << QStringLiteral("a   b");
    // The space made from a trailing separator stays: the result is not trimmed.
    QTest::newRow("line and paragraph separators become spaces")
        << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) << QStringLiteral("a b ");
    // Unlike line breaks, direction controls leave no space behind.
    QTest::newRow("an override cannot turn a name around")
        << QChar(0x202E) + QStringLiteral("gpj.exe") << QStringLiteral("gpj.exe");
    QString everyBidiControl;
    // The nine characters of the two ranges U+202A to U+202E and U+2066 to U+2069.
    for (const int u : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069})
        everyBidiControl += QChar(u);
    QTest::newRow("every embedding, override and isolate dropped")
        << QStringLiteral("회") + everyBidiControl + QStringLiteral("의") << QStringLiteral("회의");
    QTest::newRow("marks that only hint a direction are kept")
        << QStringLiteral("a") + QChar(0x200F) + QChar(0x200E)
        << QStringLiteral("a") + QChar(0x200F) + QChar(0x200E);
    const QString emoji = QString::fromUtf8("😀");
    QTest::newRow("characters outside the basic plane kept whole") << emoji + QStringLiteral("\n") << emoji + QStringLiteral(" ");
}

void TestDisplayText::oneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DisplayText::oneLine(text), expected);
}

QTEST_GUILESS_MAIN(TestDisplayText)
#include "TestDisplayText.moc"
