/*
 * Checks the codec from both sides, by sending values through encode and decode and by comparing
 * or refusing exact byte sequences. The table-driven tests feed one row at a time from their _data
 * function, with a Value, a byte array or both as columns. A decode gives a variant holding either
 * the result or a DecodeError, so the tests look at which one came back before taking it out. The
 * envelope test needs no table and covers replies and method calls built on top of plain messages.
 */
#include "engine/StandardCodec.h"

#include <QTest>

using engine::StandardCodec;
using engine::Value;
using engine::ValueList;
using engine::ValueMap;

// Lets the test tables store a Value in a column and QFETCH take it out again by type.
Q_DECLARE_METATYPE(engine::Value)

class TestStandardCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void wireBytes_data();
    void wireBytes();
    void malformed_data();
    void malformed();
    void envelopes();
};

void TestStandardCodec::roundTrip_data()
{
    QTest::addColumn<Value>("value");
    QTest::newRow("null") << Value();
    QTest::newRow("true") << Value(true);
    QTest::newRow("false") << Value(false);
    QTest::newRow("int32 max") << Value(std::numeric_limits<int>::max());
    QTest::newRow("int32 min") << Value(std::numeric_limits<int>::min());
    // The cast comes before the shift because shifting a plain int by 40 is undefined. The result,
    // 1099511627776, needs more than 32 bits.
    QTest::newRow("int64 beyond int32") << Value(std::int64_t(1) << 40);
    QTest::newRow("int64 min") << Value(std::numeric_limits<std::int64_t>::min());
    // 7 would fit an int32, so this row catches an encoder that picks the width by magnitude
    // instead of by the value's own type.
    QTest::newRow("small int64 stays int64") << Value(std::int64_t(7));
    QTest::newRow("whole double stays double") << Value(30.0);
    QTest::newRow("negative zero") << Value(-0.0);
    QTest::newRow("empty string is not null") << Value(QString());
    QTest::newRow("non-ASCII string") << Value(QStringLiteral("업데이트가 필요합니다 🎙"));
    QTest::newRow("empty bytes") << Value(QByteArray());
    // The length is given because the data starts with a zero byte; without it the constructor
    // would stop there and the row would hold empty bytes.
    QTest::newRow("bytes are not a list") << Value(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("list of mixed") << Value(ValueList{1, QStringLiteral("a"), 2.5, Value(), QByteArray("x")});
    QTest::newRow("nested map") << Value(ValueMap{
        {QStringLiteral("key"), QStringLiteral("supabase_session_json")},
        {QStringLiteral("inner"), ValueMap{{QStringLiteral("list"), ValueList{ValueMap{}, ValueList{}}}}}});
    QString longText(70000, QLatin1Char('x'));
    QTest::newRow("string over 65535 bytes uses 4-byte size") << Value(longText);
    // Round parentheses give 300 copies of one element; braces would make a list from the two
    // arguments instead.
    QTest::newRow("list of 300 uses 2-byte size") << Value(ValueList(300, Value(1)));
}

void TestStandardCodec::roundTrip()
{
    QFETCH(Value, value);
    // QFAIL below leaves the function, so the later std::get runs only when the variant holds a
    // Value and cannot throw.
    const QByteArray bytes = StandardCodec::encodeMessage(value);
    const auto decoded = StandardCodec::decodeMessage(bytes);
    if (const auto *error = std::get_if<engine::DecodeError>(&decoded))
        QFAIL(qPrintable(error->message));
    const Value back = std::get<Value>(decoded);
    // The type is compared before the value so that a change of kind, such as int64 coming back as
    // int32, is reported as such.
    QCOMPARE(back.type(), value.type());
    QVERIFY2(back == value, qPrintable(back.debugString()));
}

void TestStandardCodec::wireBytes_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("int32 little endian") << Value(1) << QByteArray::fromHex("0301000000");
    QTest::newRow("string with one-byte size") << Value(QStringLiteral("ab")) << QByteArray::fromHex("07026162");
    // The tag 06 takes one byte and seven zero bytes follow, so the eight bytes of the double
    // start at offset 8.
    QTest::newRow("double aligned to 8 from the start") << Value(1.0)
                                                        << QByteArray::fromHex("0600000000000000" "000000000000f03f");
    // Alignment counts from the start of the message, not from the element: list tag, count and
    // double tag take three bytes, so five zero bytes bring the double to offset 8.
    QTest::newRow("list with a double inside aligns the double")
        << Value(ValueList{1.0}) << QByteArray::fromHex("0c01060000000000" "000000000000f03f");
    QTest::newRow("map keys are tagged strings") << Value(ValueMap{{QStringLiteral("k"), true}})
                                                << QByteArray::fromHex("0d0107016b01");
}

void TestStandardCodec::wireBytes()
{
    QFETCH(Value, value);
    QFETCH(QByteArray, bytes);
    // Compared as hex text so that a mismatch shows as readable byte pairs.
    QCOMPARE(StandardCodec::encodeMessage(value).toHex(), bytes.toHex());
}

void TestStandardCodec::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("unknown tag") << QByteArray::fromHex("63");
    QTest::newRow("truncated int32") << QByteArray::fromHex("030100");
    QTest::newRow("truncated int64") << QByteArray::fromHex("04010203");
    QTest::newRow("string longer than message") << QByteArray::fromHex("07056162");
    // The size prefix ff announces four little-endian bytes, here 2147483647, while a single byte
    // follows. The decoder has to compare the size with what is left before it reads or reserves.
    QTest::newRow("4-byte size past end") << QByteArray::fromHex("07ffffffff7f61");
    // The count reads as 16777215 elements with nothing behind it, so it must be refused as an
    // error and not taken as a reason to build a list.
    QTest::newRow("huge list count") << QByteArray::fromHex("0cffffffff00");
    QTest::newRow("map missing value") << QByteArray::fromHex("0d01070161");
    QTest::newRow("map with int key") << QByteArray::fromHex("0d01030100000000");
    QTest::newRow("double without alignment bytes") << QByteArray::fromHex("06000000");
    // The byte c3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte. The length
    // itself is right, so the text check alone has to catch it.
    QTest::newRow("invalid UTF-8 string") << QByteArray::fromHex("0702c328");
    // The first byte is a complete null message; the second is left over, and a message must use
    // up its bytes.
    QTest::newRow("trailing bytes") << QByteArray::fromHex("0000");
    QTest::newRow("size prefix cut") << QByteArray::fromHex("07fe01");
    QTest::newRow("large int unsupported") << QByteArray::fromHex("050131");
    // The pairs 12, 1 each open a list of one element, so 1000 bytes describe 500 lists inside one
    // another.
    QByteArray deep(1000, char(12));
    for (qsizetype i = 1; i < deep.size(); i += 2)
        deep[i] = char(1);
    QTest::newRow("nesting beyond the bound") << deep;
}

void TestStandardCodec::malformed()
{
    QFETCH(QByteArray, bytes);
    const auto decoded = StandardCodec::decodeMessage(bytes);
    // QVERIFY returns on failure, so std::get on the next line is reached only with an error in
    // the variant.
    QVERIFY(std::holds_alternative<engine::DecodeError>(decoded));
    QVERIFY(!std::get<engine::DecodeError>(decoded).message.isEmpty());
}

void TestStandardCodec::envelopes()
{
    const auto ok = StandardCodec::decodeEnvelope(StandardCodec::encodeSuccessEnvelope(QStringLiteral("v")));
    QVERIFY(ok.isSuccess());
    QCOMPARE(ok.value().toString(), QStringLiteral("v"));

    const auto err = StandardCodec::decodeEnvelope(
        StandardCodec::encodeErrorEnvelope(QStringLiteral("bad_args"), QStringLiteral("key required"), {}));
    QVERIFY(err.isError());
    QCOMPARE(err.errorCode(), QStringLiteral("bad_args"));
    QCOMPARE(err.errorMessage().value_or(QString()), QStringLiteral("key required"));
    QVERIFY(err.errorDetails().isNull());

    // A missing message must come back as missing, not as an empty string, and the details keep
    // their integer.
    const auto noMessage =
        StandardCodec::decodeEnvelope(StandardCodec::encodeErrorEnvelope(QStringLiteral("x"), std::nullopt, 3));
    QVERIFY(!noMessage.errorMessage().has_value());
    QCOMPARE(noMessage.errorDetails().toInt(), 3);

    // An empty reply is an answer of its own, not a malformed one. The lone string tag after it
    // has no size and turns into an error envelope with the codec's own code, so the caller meets
    // no separate decode failure.
    QVERIFY(StandardCodec::decodeEnvelope({}).isNotImplemented());
    const auto garbage = StandardCodec::decodeEnvelope(QByteArray::fromHex("07"));
    QVERIFY(garbage.isError());
    QCOMPARE(garbage.errorCode(), QStringLiteral("malformed_reply"));

    const auto call = StandardCodec::decodeMethodCall(
        StandardCodec::encodeMethodCall({QStringLiteral("read"), ValueMap{{QStringLiteral("key"), QStringLiteral("k")}}}));
    QVERIFY(std::holds_alternative<engine::MethodCall>(call));
    QCOMPARE(std::get<engine::MethodCall>(call).method, QStringLiteral("read"));
    QCOMPARE(std::get<engine::MethodCall>(call).arguments.stringArg(QStringLiteral("key")).value_or(QString()),
             QStringLiteral("k"));
    // These bytes are a valid message holding the int32 1, but not a method call, so decoding has
    // to check the shape as well as the bytes.
    QVERIFY(std::holds_alternative<engine::DecodeError>(StandardCodec::decodeMethodCall(QByteArray::fromHex("0301000000"))));
}

QTEST_GUILESS_MAIN(TestStandardCodec)
#include "TestStandardCodec.moc"
