/*
 * Builds TableQuery values in memory and compares what queryString() returns with an exact
 * expected text, then checks which row total countFromContentRange() reads from a response header.
 * Nothing is sent anywhere. Each check is a pair of slots: the one ending in _data fills a table,
 * and its partner runs once per table row and fetches the columns by name. The comparison is on
 * the whole string, so the order of parameters is fixed as firmly as their encoding.
 */
#include "services/backend/TableQuery.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The test table keeps its cells by meta-type, so a type of our own has to be known to Qt before
// addColumn and QFETCH can use it as a column.
Q_DECLARE_METATYPE(TableQuery)

// The query string a table read sends: the service's own clients' form encoding (a space as "+", everything
// but letters, digits and "*-._" as %XX) of PostgREST's syntax. A wrong byte here reads another row set, or
// lets a value add a parameter of its own.
class TestTableQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the data slot by name: it must be the test's name plus "_data", or QFETCH has
    // no table to read.
    void queryString_data();
    void queryString();
    void countFromContentRange_data();
    void countFromContentRange();
};

void TestTableQuery::queryString_data()
{
    QTest::addColumn<TableQuery>("query");
    QTest::addColumn<QString>("expected");
    // Each row starts from a new query, so no condition carries over from another row. The table
    // name shows up in none of the expected strings, and a query without select() asks for
    // "select=*".
    const auto t = [] { return TableQuery(u"notes"_s); };

    QTest::newRow("spaces in the column list are dropped")
        << t().select(u"display_name, avatar_url, email"_s).eq(u"id"_s, u"u1"_s).limit(1)
        << "select=display_name%2Cavatar_url%2Cemail&id=eq.u1&limit=1";
    // Only the space after the comma goes. The one between the quotes belongs to the name and is
    // sent as "+", with the quotes as %22.
    QTest::newRow("quoted names keep their spaces")
        << t().select(u"\"my col\", b"_s) << "select=%22my+col%22%2Cb";
    // Left bare, the "&" would end the id at "a" and start a second parameter, limit=9. Encoded as
    // %26, %3D and %23, the whole text stays one value.
    QTest::newRow("a value cannot add parameters")
        << t().eq(u"id"_s, u"a&limit=9#x"_s) << "select=*&id=eq.a%26limit%3D9%23x";
    // A bare "+" would be decoded as a space, hence %2B. Korean goes out as its UTF-8 bytes, three
    // to a syllable: 회 is %ED%9A%8C.
    QTest::newRow("a plus stays a plus, a space is sent as +")
        << t().eq(u"title"_s, u"1+1 회의"_s) << "select=*&title=eq.1%2B1+%ED%9A%8C%EC%9D%98";

    // Every comparison operator under its own name.
    QTest::newRow("neq") << t().neq(u"status"_s, u"deleted"_s) << "select=*&status=neq.deleted";
    QTest::newRow("gt with an integer") << t().gt(u"score"_s, 10) << "select=*&score=gt.10";
    // The "+" of the zone offset needs %2B as well, or the service would see a space inside the
    // timestamp.
    QTest::newRow("gte with a date") << t().gte(u"created_at"_s, u"2026-01-01T00:00:00+09:00"_s)
                                     << "select=*&created_at=gte.2026-01-01T00%3A00%3A00%2B09%3A00";
    QTest::newRow("lt with a real") << t().lt(u"ratio"_s, 0.5) << "select=*&ratio=lt.0.5";
    QTest::newRow("lte with a boolean") << t().lte(u"flag"_s, true) << "select=*&flag=lte.true";
    // An invalid QVariant does not turn eq into a null test: the result is eq.null, while is()
    // below gives is.null.
    QTest::newRow("eq with null is the text null") << t().eq(u"note"_s, QVariant()) << "select=*&note=eq.null";

    // is: only null, true and false.
    QTest::newRow("is null") << t().is(u"deleted_at"_s, TableQuery::IsValue::Null) << "select=*&deleted_at=is.null";
    QTest::newRow("is true") << t().is(u"pinned"_s, TableQuery::IsValue::True) << "select=*&pinned=is.true";
    QTest::newRow("is false") << t().is(u"pinned"_s, TableQuery::IsValue::False) << "select=*&pinned=is.false";

    // in: items that hold the list's own syntax are quoted, quotes and backslashes inside them escaped.
    QTest::newRow("in with plain items stays unquoted")
        << t().in(u"id"_s, {u"a1"_s, u"b2"_s}) << "select=*&id=in.%28a1%2Cb2%29";
    QTest::newRow("in with numbers") << t().in(u"id"_s, {1, 2, 3}) << "select=*&id=in.%281%2C2%2C3%29";
    // Quoting is decided per item: "a,b" gets quotes, c beside it stays bare.
    QTest::newRow("in: a comma would split one item in two")
        << t().in(u"title"_s, {u"a,b"_s, u"c"_s}) << "select=*&title=in.%28%22a%2Cb%22%2Cc%29";
    QTest::newRow("in: a parenthesis would end the list early")
        << t().in(u"title"_s, {u"(주)벨모라"_s}) << "select=*&title=in.%28%22%28%EC%A3%BC%29%EB%B2%A8%EB%AA%A8%EB%9D%BC%22%29";
    // Two layers apply in turn: the item first becomes "say \"hi\", bye" in list syntax, then that
    // text is form-encoded, so each \" ends up as %5C%22.
    QTest::newRow("in: a quote inside a quoted item is escaped")
        << t().in(u"title"_s, {u"say \"hi\", bye"_s}) << "select=*&title=in.%28%22say+%5C%22hi%5C%22%2C+bye%22%29";
    // The C++ literal holds one backslash; the list syntax doubles it, which gives %5C%5C.
    QTest::newRow("in: a backslash is escaped, not taken as an escape")
        << t().in(u"path"_s, {u"C:\\temp"_s}) << "select=*&path=in.%28%22C%3A%5C%5Ctemp%22%29";
    QTest::newRow("in: white space at an end would be trimmed by the service")
        << t().in(u"title"_s, {u" a "_s}) << "select=*&title=in.%28%22+a+%22%29";
    // The pair of quotes is what tells this list of one empty text from the list without items,
    // which is sent as "()" in the last in row.
    QTest::newRow("in: an empty text is an item, not an empty list")
        << t().in(u"title"_s, {u""_s}) << "select=*&title=in.%28%22%22%29";
    QTest::newRow("in: null is the literal null") << t().in(u"tag"_s, {QVariant(), u"x"_s}) << "select=*&tag=in.%28null%2Cx%29";
    // Repeats are dropped and the first appearance sets the place: a, a, b becomes (a,b).
    QTest::newRow("in: each value once") << t().in(u"id"_s, {u"a"_s, u"a"_s, u"b"_s}) << "select=*&id=in.%28a%2Cb%29";
    // The filter is still sent when its list is empty. Leaving it out would lift the restriction
    // and read rows the caller never asked for.
    QTest::newRow("in with no values") << t().in(u"id"_s, {}) << "select=*&id=in.%28%29";

    // order: several columns, each with its direction and null placement, the first deciding first.
    QTest::newRow("order on several columns with null placement")
        << t().order(u"pinned"_s, TableQuery::Descending, TableQuery::Nulls::Last)
               .order(u"created_at"_s, TableQuery::Ascending, TableQuery::Nulls::First)
               .order(u"id"_s)
        << "select=*&order=pinned.desc.nullslast%2Ccreated_at.asc.nullsfirst%2Cid.asc";

    // limit and range.
    QTest::newRow("range is an offset and a row count") << t().range(20, 29) << "select=*&offset=20&limit=10";
    // Both ends of a range are included, so the limit is last - first + 1: 0 to 0 is one row, 20
    // to 29 is ten.
    QTest::newRow("range from the start") << t().range(0, 0) << "select=*&offset=0&limit=1";
    // Filters appear in call order, here user_id before deleted_at. The range 5 to 9 becomes
    // offset 5 and limit 9 - 5 + 1 = 5.
    QTest::newRow("filters keep their order, then order, offset, limit")
        << t().select(u"id"_s).eq(u"user_id"_s, u"u1"_s).is(u"deleted_at"_s, TableQuery::IsValue::Null)
               .order(u"id"_s, TableQuery::Descending).range(5, 9)
        << "select=id&user_id=eq.u1&deleted_at=is.null&order=id.desc&offset=5&limit=5";
}

void TestTableQuery::queryString()
{
    QFETCH(TableQuery, query);
    QFETCH(QString, expected);
    QCOMPARE(query.queryString(), expected);
}

void TestTableQuery::countFromContentRange_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("count"); // -1: none
    QTest::newRow("a page of a counted result") << QByteArray("0-24/3573") << qint64(3573);
    QTest::newRow("a later page") << QByteArray("25-49/3573") << qint64(3573);
    // Zero is a real count and has to stay distinct from "none", although the range part is "*"
    // here.
    QTest::newRow("no rows, counted") << QByteArray("*/0") << qint64(0);
    // A "*" after the slash means the total was not worked out, so the rows in the range must not
    // be taken for it.
    QTest::newRow("not counted") << QByteArray("0-24/*") << qint64(-1);
    QTest::newRow("no header") << QByteArray() << qint64(-1);
    QTest::newRow("garbage") << QByteArray("rows 0-9") << qint64(-1);
}

void TestTableQuery::countFromContentRange()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, count);
    // The optional is folded to -1 to fit one column; no row count can be negative, so the marker
    // cannot hide a real value.
    QCOMPARE(TableQuery::countFromContentRange(header).value_or(-1), count);
}

// Runs on a QCoreApplication, without a display. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTableQuery)
#include "TestTableQuery.moc"
