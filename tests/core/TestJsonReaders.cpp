/*
 * Pins down how loosely typed JSON fields turn into texts, flags, numbers, dates and lists, mostly
 * one table and one runner per reader. Rows are parsed by parsed() and the field "v" is read from
 * them, so a missing key, a null and a wrong type can be compared side by side. Two families
 * differ on purpose in the tables: integerAt() takes no numbers written as text while parseInt()
 * does, and dateUtc() reads a time without a zone as UTC while parseDate() reads it as local.
 */
#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QTest>

using json::Json;

namespace {
// Input that does not parse becomes null, on which the readers give their fallback; a typing error
// in a row can therefore pass for a missing value.
Json parsed(const QByteArray &text)
{
    return json::parse(text).value_or(Json());
}
} // namespace

class TestJsonReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
    void flag_data();
    void flag();
    void integer_data();
    void integer();
    void dates_data();
    void dates();
    void keyOrderAndNumberKindsSurvive();
    void badInputNeverThrows();
    void parseInt_data();
    void parseInt();
    void parseDate_data();
    void parseDate();
    void stringLists_data();
    void stringLists();
    void parseLeading_data();
    void parseLeading();
};

void TestJsonReaders::text_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    // The spaces at both ends stay: textAt() does not trim.
    QTest::newRow("string as is") << R"({"v":" 1.0.12 "})"_qba << QStringLiteral(" 1.0.12 ");
    QTest::newRow("integer becomes its digits") << R"({"v":2})"_qba << QStringLiteral("2");
    // The number's kind decides its text: a real keeps ".0", while the integer 2 above becomes
    // "2".
    QTest::newRow("real keeps its point") << R"({"v":30.0})"_qba << QStringLiteral("30.0");
    QTest::newRow("short real") << R"({"v":0.1})"_qba << QStringLiteral("0.1");
    QTest::newRow("boolean") << R"({"v":false})"_qba << QStringLiteral("false");
    QTest::newRow("null gives fallback") << R"({"v":null})"_qba << QStringLiteral("fallback");
    QTest::newRow("missing gives fallback") << R"({})"_qba << QStringLiteral("fallback");
    // Looking up a key in an array must give the fallback, not throw.
    QTest::newRow("not an object gives fallback") << R"([1])"_qba << QStringLiteral("fallback");
    QTest::newRow("Korean text") << R"({"v":"공지"})"_qba << QStringLiteral("공지");
}

void TestJsonReaders::text()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    // The fetched variable shares its name with the namespace; a name before :: is looked up
    // without regard to variables, so json::textAt still resolves.
    QCOMPARE(json::textAt(parsed(json), "v", QStringLiteral("fallback")), expected);
}

void TestJsonReaders::flag_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true literal") << R"({"v":true})"_qba << true;
    // Only the JSON literal true counts; neither text nor a number is converted.
    QTest::newRow("string \"true\" is text") << R"({"v":"true"})"_qba << false;
    QTest::newRow("1 is a number, not true") << R"({"v":1})"_qba << false;
    QTest::newRow("null") << R"({"v":null})"_qba << false;
    QTest::newRow("key missing") << R"({})"_qba << false;
}

void TestJsonReaders::flag()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, expected);
    QCOMPARE(json::flagAt(parsed(json), "v"), expected);
}

void TestJsonReaders::integer_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("integer") << R"({"v":42})"_qba << qint64(42);
    // Rounding down would give -43 here, so the row tells cutting from flooring.
    QTest::newRow("real cut towards zero") << R"({"v":-42.9})"_qba << qint64(-42);
    QTest::newRow("beyond 32 bits") << R"({"v":10737418240})"_qba << qint64(10737418240);
    // integerAt() gives its fallback of -1 for digits in quotes, which parseInt() below accepts.
    QTest::newRow("text is not a number") << R"({"v":"42"})"_qba << qint64(-1);
    QTest::newRow("boolean is not a number") << R"({"v":true})"_qba << qint64(-1);
}

void TestJsonReaders::integer()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, expected);
    QCOMPARE(json::integerAt(parsed(json), "v", -1), expected);
}

void TestJsonReaders::dates_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("expectedMs");  // -1: no date
    QTest::newRow("UTC with Z") << R"({"v":"2026-03-01T09:30:00Z"})"_qba << qint64(1772357400000);
    // 18:30 at nine hours ahead is 09:30 UTC, the same instant as in the row above.
    QTest::newRow("offset") << R"({"v":"2026-03-01T18:30:00+09:00"})"_qba << qint64(1772357400000);
    // Digits past the millisecond are cut: .123456 leaves 123.
    QTest::newRow("microseconds cut") << R"({"v":"2026-03-01T09:30:00.123456+00:00"})"_qba << qint64(1772357400123);
    // A space in place of the T and a zone of hours alone must both be understood.
    QTest::newRow("postgres form") << R"({"v":"2026-03-01 09:30:00+00"})"_qba << qint64(1772357400000);
    QTest::newRow("no zone read as UTC") << R"({"v":"2026-03-01T09:30:00"})"_qba << qint64(1772357400000);
    QTest::newRow("garbage") << R"({"v":"yesterday"})"_qba << qint64(-1);
    // A number is not taken as seconds since 1970, even when it would make a plausible date.
    QTest::newRow("number") << R"({"v":1772357400})"_qba << qint64(-1);
}

void TestJsonReaders::dates()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, expectedMs);
    const auto utc = json::dateUtc(json::at(parsed(json), "v"));
    const auto local = json::dateLocal(json::at(parsed(json), "v"));
    // A negative value can mark "no date" because every date in the table lies after 1970.
    if (expectedMs < 0) {
        QVERIFY(!utc && !local);
        return;
    }
    QVERIFY(utc && local);
    QCOMPARE(utc->toMSecsSinceEpoch(), expectedMs);
    QCOMPARE(utc->timeSpec(), Qt::UTC);
    // Both readers must give the same instant; they differ only in the time spec it is expressed
    // in.
    QCOMPARE(local->toMSecsSinceEpoch(), expectedMs);
    QCOMPARE(local->timeSpec(), Qt::LocalTime);
}

void TestJsonReaders::keyOrderAndNumberKindsSurvive()
{
    // The keys are out of alphabetical order, so a sorting map would swap them, and 30.0 beside 30
    // shows that reals and integers stay distinct.
    const Json j = parsed(R"({"speakerB":1,"speakerA":30.0,"c":30})"_qba);
    QCOMPARE(json::dump(j), R"({"speakerB":1,"speakerA":30.0,"c":30})"_qba);
}

void TestJsonReaders::badInputNeverThrows()
{
    QVERIFY(!json::parse("{not json").has_value());
    QVERIFY(!json::parse("").has_value());
    // A value of the wrong type gives an empty-handed but usable container, so callers can go on
    // without checking the type first.
    QVERIFY(json::object(Json(3)).is_object());
    QVERIFY(json::array(Json("x")).is_array());
    // The null is left out instead of becoming an empty text, while numbers and booleans become
    // their text.
    QCOMPARE(json::stringList(parsed(R"([1,"a",null,true])"_qba)),
             QStringList({QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("true")}));
}

void TestJsonReaders::parseInt_data()
{
    QTest::addColumn<QByteArray>("json");
    // A miss gives 0 here, the same as a real zero; only the column with the fallback tells them
    // apart.
    QTest::addColumn<qint64>("plain");
    QTest::addColumn<qint64>("withFallback");  // fallback 99
    QTest::newRow("integer as is") << R"({"v":-7})"_qba << qint64(-7) << qint64(-7);
    QTest::newRow("real cut towards zero, not rounded") << R"({"v":7.9})"_qba << qint64(7) << qint64(7);
    QTest::newRow("whole number in text") << R"({"v":"7"})"_qba << qint64(7) << qint64(7);
    // Text has to be a whole number: "12.5" is a miss, although the real 7.9 above is cut to 7.
    QTest::newRow("text with a fraction does not read") << R"({"v":"12.5"})"_qba << qint64(0) << qint64(99);
    QTest::newRow("true is no number") << R"({"v":true})"_qba << qint64(0) << qint64(99);
    QTest::newRow("empty text") << R"({"v":""})"_qba << qint64(0) << qint64(99);
    QTest::newRow("null") << R"({"v":null})"_qba << qint64(0) << qint64(99);
    QTest::newRow("missing") << R"({})"_qba << qint64(0) << qint64(99);
    // The fallback must depend on whether a value was read, not on whether it is zero, or this
    // would give 99.
    QTest::newRow("zero is a value, not a miss") << R"({"v":0})"_qba << qint64(0) << qint64(0);
    QTest::newRow("object is no number") << R"({"v":{"n":1}})"_qba << qint64(0) << qint64(99);
    QTest::newRow("beyond 32 bits") << R"({"v":"10737418240"})"_qba << qint64(10737418240) << qint64(10737418240);
    // 1e30 is far above the 64-bit maximum of about 9.2e18, and converting such a real to an
    // integer is undefined in C++, so its range has to be checked first.
    QTest::newRow("real beyond 64 bits is no number") << R"({"v":1e30})"_qba << qint64(0) << qint64(99);
}

void TestJsonReaders::parseInt()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, plain);
    QFETCH(qint64, withFallback);
    const Json v = json::at(parsed(json), "v");
    QCOMPARE(json::parseInt(v), plain);
    QCOMPARE(json::parseIntWithFallback(v, 99), withFallback);
}

void TestJsonReaders::parseDate_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");  // ISO text of the result in its own spec; "" for nothing
    // Rows without a date put 0 here, which is not compared, as the runner returns before that.
    QTest::addColumn<int>("spec");
    QTest::newRow("Z gives a UTC instant") << R"({"v":"2024-03-01T10:00:00Z"})"_qba
                                           << QStringLiteral("2024-03-01T10:00:00Z") << int(Qt::UTC);
    QTest::newRow("offset gives the UTC instant") << R"({"v":"2024-03-01T19:00:00+09:00"})"_qba
                                                  << QStringLiteral("2024-03-01T10:00:00Z") << int(Qt::UTC);
    // The opposite of dateUtc() and dateLocal(), which read the same form as UTC; swapping one
    // reader for the other shifts such times by the local offset.
    QTest::newRow("no zone stays local, not UTC") << R"({"v":"2024-03-01T10:00:00"})"_qba
                                                  << QStringLiteral("2024-03-01T10:00:00") << int(Qt::LocalTime);
    QTest::newRow("bare date is local midnight") << R"({"v":"2024-03-01"})"_qba << QStringLiteral("2024-03-01T00:00:00")
                                                 << int(Qt::LocalTime);
    // The fraction is missing from the expected text because Qt::ISODate writes whole seconds.
    QTest::newRow("postgres form with a short zone") << R"({"v":"2024-03-01 10:00:00.123456+00"})"_qba
                                                     << QStringLiteral("2024-03-01T10:00:00Z") << int(Qt::UTC);
    QTest::newRow("unreadable text") << R"({"v":"어제"})"_qba << QString() << 0;
    QTest::newRow("number is no date") << R"({"v":1709287200})"_qba << QString() << 0;
    QTest::newRow("null") << R"({"v":null})"_qba << QString() << 0;
}

void TestJsonReaders::parseDate()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    QFETCH(int, spec);
    const auto date = json::parseDate(json::at(parsed(json), "v"));
    if (expected.isEmpty()) {
        QVERIFY(!date);
        return;
    }
    QVERIFY(date);
    QCOMPARE(int(date->timeSpec()), spec);
    // A UTC time is written with Z and a local one without any zone, so the expected texts hold
    // whatever zone the machine is in.
    QCOMPARE(date->toString(Qt::ISODate), expected);
}

void TestJsonReaders::stringLists_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("nonBlank");
    QTest::addColumn<QStringList>("trimmed");
    // A text of spaces alone counts as blank and is dropped by both readers, like the null.
    QTest::newRow("number, null and blank") << R"([12,null,"  "])"_qba << QStringList{QStringLiteral("12")}
                                            << QStringList{QStringLiteral("12")};
    QTest::newRow("kept texts keep their spaces only in the first")
        << R"([" a ","b"])"_qba << QStringList{QStringLiteral(" a "), QStringLiteral("b")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // A text with a comma is not split; anything but an array gives an empty list.
    QTest::newRow("not a list") << R"("a,b")"_qba << QStringList() << QStringList();
    QTest::newRow("object element as its JSON") << R"([{"k":1}])"_qba << QStringList{QStringLiteral(R"({"k":1})")}
                                                << QStringList{QStringLiteral(R"({"k":1})")};
}

void TestJsonReaders::stringLists()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, nonBlank);
    QFETCH(QStringList, trimmed);
    const Json v = parsed(json);
    QCOMPARE(json::nonBlankStrings(v), nonBlank);
    QCOMPARE(json::trimmedStrings(v), trimmed);
    // No row of the table is an object, so asMap() must refuse each of them; the next line shows
    // one it takes.
    QVERIFY(!json::asMap(v).has_value());
    QVERIFY(json::asMap(parsed(R"({"a":1})"_qba)).has_value());
}

// The first elements of a long array: the cut must find where an element ends whatever its strings and nesting
// hold, and must not turn a broken document into a good one before the cut.
void TestJsonReaders::parseLeading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("keep");
    QTest::addColumn<QByteArray>("expected");  // empty: not JSON
    QTest::newRow("fewer elements than kept: all") << R"([1,2])"_qba << 5 << R"([1,2])"_qba;
    QTest::newRow("the first of many") << R"([{"a":1},{"a":2},{"a":3}])"_qba << 2 << R"([{"a":1},{"a":2}])"_qba;
    // The second string holds an escaped quote before a comma and a bracket; ending the string at
    // that quote would place the cut inside the element.
    QTest::newRow("commas and brackets inside strings are text")
        << R"([{"t":"a,b]"},{"t":"\",["},{"t":"x"}])"_qba << 2 << R"([{"t":"a,b]"},{"t":"\",["}])"_qba;
    // Only commas at the outer array's own level separate elements: the cut comes after the
    // object, past five inner commas or brackets that must not count.
    QTest::newRow("commas of nested values are theirs") << R"([[1,2,3],{"a":[4,5]},6])"_qba << 2
                                                         << R"([[1,2,3],{"a":[4,5]}])"_qba;
    // The cut falls at the comma after the second element, so neither the stray words nor the
    // missing bracket matter.
    QTest::newRow("what follows the cut is not read") << "[1,2,this is not JSON"_qba << 2 << "[1,2]"_qba;
    QTest::newRow("white space before the array") << " \n [1,2,3]"_qba << 1 << "[1]"_qba;
    QTest::newRow("none kept") << "[1,2]"_qba << 0 << "[]"_qba;
    // The limit applies to an array at the top; one inside an object keeps all its elements.
    QTest::newRow("an object parses whole") << R"({"a":[1,2,3]})"_qba << 1 << R"({"a":[1,2,3]})"_qba;
    // The second element, }2, lies before the cut, so the document is refused rather than
    // shortened to the good first element.
    QTest::newRow("broken before the cut stays broken") << "[1,}2,3]"_qba << 2 << QByteArray();
    // The nesting is inside the one element that is kept, so cutting the array after it does not
    // help.
    QTest::newRow("too deep before the cut is refused") << "[" + QByteArray(300, '[') + QByteArray(300, ']') + ",1]"
                                                        << 1 << QByteArray();
}

void TestJsonReaders::parseLeading()
{
    QFETCH(QByteArray, json);
    QFETCH(int, keep);
    QFETCH(QByteArray, expected);
    const std::optional<Json> value = json::parseLeading(json, keep);
    // An empty expectation cannot be mistaken for the row that keeps nothing, whose expected text
    // is [].
    if (expected.isEmpty()) {
        QVERIFY(!value);
        return;
    }
    QVERIFY(value);
    QCOMPARE(json::dump(*value), expected);
}

QTEST_GUILESS_MAIN(TestJsonReaders)
#include "TestJsonReaders.moc"
