#include "core/DisplayText.h"

#include <QTest>

class TestDisplayText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void forCard_data();
    void forCard();
};

// Server text laid out in a card: a title of 9 MB stalled every refresh for half a minute.
void TestDisplayText::forCard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short text unchanged") << QStringLiteral("주간 회의") << 500 << QStringLiteral("주간 회의");
    QTest::newRow("exactly the length unchanged") << QString(500, u'가') << 500 << QString(500, u'가');
    QTest::newRow("9 MB cut to the length, ended with an ellipsis")
        << QString(9 << 20, u'a') << 500 << QString(499, u'a') + QChar(0x2026);
    const QString emoji = QString::fromUtf8("😀");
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

QTEST_GUILESS_MAIN(TestDisplayText)
#include "TestDisplayText.moc"
