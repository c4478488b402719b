/*
 * Checks how raw program arguments become UTF-8: valid bytes pass unchanged, and an argument with
 * any invalid sequence becomes empty as a whole.
 */
#include "core/EntryArguments.h"

#include <QTest>

class TestEntryArguments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strictUtf8_data();
    void strictUtf8();
    void everyArgumentAfterTheProgramName();
};

void TestEntryArguments::strictUtf8_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ASCII deep link") << "rovedizoz://login-callback#a=1"_qba << "rovedizoz://login-callback#a=1"_qba;
    QTest::newRow("Korean") << QStringLiteral("녹음").toUtf8() << QStringLiteral("녹음").toUtf8();
    // Nothing is repaired or replaced: the valid "ab" is dropped along with the bad byte.
    QTest::newRow("invalid byte") << "ab\xff"_qba << QByteArray();
    QTest::newRow("encoded lone surrogate") << "\xed\xa0\x80"_qba << QByteArray();
    QTest::newRow("overlong slash") << "\xc0\xaf"_qba << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestEntryArguments::strictUtf8()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, expected);
    QCOMPARE(host::toUtf8Strict(raw), expected);
}

void TestEntryArguments::everyArgumentAfterTheProgramName()
{
    // The count of 4 leaves out the closing nullptr. Qt's own option -style stays in the list, and
    // the invalid last argument keeps its place as an empty entry.
    const char *argv[] = {"VELMORA_AI", "-style", "rovedizoz://payment-return", "\xff", nullptr};
    QCOMPARE(host::entryArgumentsUtf8(4, argv),
             (QByteArrayList{"-style", "rovedizoz://payment-return", QByteArray()}));
}

QTEST_GUILESS_MAIN(TestEntryArguments)
#include "TestEntryArguments.moc"
