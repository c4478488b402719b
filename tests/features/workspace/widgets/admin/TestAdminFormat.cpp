/*
 * Checks how AdminFormat words byte sizes, dates, durations and won amounts, one data table per
 * formatter. Apart from the won amounts, each value is written as JSON text and parsed just before
 * the call, so null, a real number or a quoted text reaches the formatter with its own JSON type.
 * The date rows depend on the zone set once in initTestCase.
 */
#include "FixedZone.h"
#include "features/workspace/presentation/widgets/admin/AdminFormat.h"

#include <nlohmann/json.hpp>

#include <QTest>

using json::Json;

// The directory's value wordings, under a fixed zone (Asia/Seoul, nine hours ahead of UTC).
class TestAdminFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bytes_data();
    void bytes();
    void dates_data();
    void dates();
    void duration_data();
    void duration();
    void won_data();
    void won();
};

void TestAdminFormat::initTestCase()
{
    fixed_zone::seoul();
}

void TestAdminFormat::bytes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    // Values that give no usable size, such as null, a negative or a quoted number, come out as 0B
    // and not as a dash, unlike the dates below.
    QTest::newRow("null is 0B") << QByteArray("null") << "0B";
    QTest::newRow("zero") << QByteArray("0") << "0B";
    QTest::newRow("negative") << QByteArray("-4") << "0B";
    QTest::newRow("512 bytes keep no decimal") << QByteArray("512") << "512B";
    QTest::newRow("1023 stays in bytes") << QByteArray("1023") << "1023B";
    QTest::newRow("1024 keeps its .0 here") << QByteArray("1024") << "1.0KB";
    QTest::newRow("1536") << QByteArray("1536") << "1.5KB";
    // The decimal goes once the scaled value reaches ten: 1536 / 1024 = 1.5 keeps it, 10240 / 1024
    // = 10 does not.
    QTest::newRow("10 KiB without decimal") << QByteArray("10240") << "10KB";
    QTest::newRow("10 MiB") << QByteArray("10485760") << "10MB";
    QTest::newRow("a real number is cut first") << QByteArray("1536.9") << "1.5KB";
    // This is 5120 times 1024^4; a further unit would make it 5, but TB is the last, so the number
    // grows instead.
    QTest::newRow("beyond TB the unit stops") << QByteArray("5629499534213120") << "5120TB";
    QTest::newRow("a text is not a number") << QByteArray("\"2048\"") << "0B";
}

void TestAdminFormat::bytes()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    QCOMPARE(AdminFormat::bytes(Json::parse(value.toStdString())), expected);
}

void TestAdminFormat::dates_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateTime");
    // 15:05 UTC plus nine hours is 00:05 on the 7th, so both the day and the time change.
    QTest::newRow("UTC evening is the next local day") << QByteArray("\"2025-03-06T15:05:00Z\"") << "2025.03.07" << "2025.03.07 00:05";
    QTest::newRow("with fractions and an offset") << QByteArray("\"2025-03-07T09:05:12.345+09:00\"") << "2025.03.07" << "2025.03.07 09:05";
    QTest::newRow("unreadable text") << QByteArray("\"yesterday\"") << "-" << "-";
    QTest::newRow("empty text") << QByteArray("\"\"") << "-" << "-";
    QTest::newRow("null") << QByteArray("null") << "-" << "-";
    QTest::newRow("a number is not a date") << QByteArray("1741338300") << "-" << "-";
}

void TestAdminFormat::dates()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, date);
    QFETCH(QString, dateTime);
    const Json json = Json::parse(value.toStdString());
    QCOMPARE(AdminFormat::date(json), date);
    QCOMPARE(AdminFormat::dateTime(json), dateTime);
}

void TestAdminFormat::duration_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << QByteArray("null") << "0분";
    QTest::newRow("59 seconds") << QByteArray("59") << "0분";
    QTest::newRow("30 minutes") << QByteArray("1800") << "30분";
    QTest::newRow("a whole hour keeps 0분") << QByteArray("3600") << "1시간 0분";
    QTest::newRow("an hour and a half") << QByteArray("5400") << "1시간 30분";
    // Cut to 5459 seconds this is 90 minutes and 59 seconds; rounding up to 5460 would give 31분.
    QTest::newRow("a fraction is cut") << QByteArray("5459.9") << "1시간 30분";
}

void TestAdminFormat::duration()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    QCOMPARE(AdminFormat::duration(Json::parse(value.toStdString())), expected);
}

void TestAdminFormat::won_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below a thousand") << qint64(900) << "900원";
    QTest::newRow("thousands") << qint64(12'000) << "12,000원";
    QTest::newRow("a group of three first") << qint64(120'000) << "120,000원";
    QTest::newRow("millions") << qint64(1'234'567) << "1,234,567원";
}

void TestAdminFormat::won()
{
    QFETCH(qint64, amount);
    QFETCH(QString, expected);
    QCOMPARE(AdminFormat::won(amount), expected);
}

// The formatters need no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestAdminFormat)
#include "TestAdminFormat.moc"
