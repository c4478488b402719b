/*
 * Reads JSON under limits on array length, text, members, total values and literal bytes, and
 * checks both what is kept and what is reported as cut. Each row of the first table pairs an input
 * with bounds built by bounds() or literalsUpTo(), and one runner compares the kept document, the
 * cut places in order and the elements left out of one array. A second table holds inputs that
 * must be refused whole, and a third tries the UTF-8 helpers by themselves.
 */
#include "core/BoundedJson.h"

#include <QTest>

using json::Json;

// Lets Bounds be a column of test data, which is stored by metatype; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(BoundedJson::Bounds)

// A hostile answer read within bounds: each row an input, its bounds, what is kept and where the reading says it
// cut. What is kept must be exactly the first part of what was sent, never a mangled one.
class TestBoundedJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsOnlyWhatTheBoundsAllow_data();
    void keepsOnlyWhatTheBoundsAllow();
    void refusesWhatIsNotJson_data();
    void refusesWhatIsNotJson();
    void cutsTextAtCharacters_data();
    void cutsTextAtCharacters();
};

namespace {

// The defaults lie far above what the rows hold, so a row trips only the limit it sets itself. The
// values are passed on by position and must keep the order that Bounds expects.
BoundedJson::Bounds bounds(std::vector<BoundedJson::Rule> rules, qsizetype maxText = 20'000, qsizetype maxMembers = 1'000,
                           qsizetype maxValues = 500'000, qsizetype maxLiteralBytes = 32LL << 20)
{
    return {std::move(rules), maxText, maxMembers, maxValues, maxLiteralBytes};
}

// Bounds that read no text past `bytes` of the document and cut none by its characters.
BoundedJson::Bounds literalsUpTo(qsizetype bytes, std::vector<BoundedJson::Rule> rules = {})
{
    return bounds(std::move(rules), 20'000, 1'000, 500'000, bytes);
}

// nested(3) gives [[[]]]: the depth counts the innermost, empty array too.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

void TestBoundedJson::keepsOnlyWhatTheBoundsAllow_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<BoundedJson::Bounds>("bounds");
    QTest::addColumn<QByteArray>("kept");
    // An empty string in the list is the document's root; an empty list means that nothing was
    // cut.
    QTest::addColumn<QStringList>("cutAt");         // places joined with "/"
    QTest::addColumn<QString>("leftOutArray");      // an array's place joined with "/"
    QTest::addColumn<qsizetype>("leftOut");

    // The array holds exactly the 2 elements its rule allows, so the limit is inclusive and no cut
    // is reported.
    QTest::newRow("within every bound")
        << QByteArray(R"({"a":[1,2],"t":"텍스트","n":null,"f":1.5,"b":true})") << bounds({{{"a"}, 2}})
        << QByteArray(R"({"a":[1,2],"t":"텍스트","n":null,"f":1.5,"b":true})") << QStringList() << "a" << qsizetype(0);
    QTest::newRow("an array past its rule") << QByteArray(R"({"a":[1,2,3,4,5],"z":0})") << bounds({{{"a"}, 2}})
                                            << QByteArray(R"({"a":[1,2],"z":0})") << QStringList{"a"} << "a"
                                            << qsizetype(3);
    // Only the elements of the bounded array are counted: the second one goes with everything
    // nested in it, and leftOut is 1.
    QTest::newRow("elements left out with all they hold")
        << QByteArray(R"({"a":[[1,[2]],[3,[4,[5,{"x":[6]}]]]],"z":true})") << bounds({{{"a"}, 1}})
        << QByteArray(R"({"a":[[1,[2]]],"z":true})") << QStringList{"a"} << "a" << qsizetype(1);
    QTest::newRow("a rule through every element")
        << QByteArray(R"({"b":[{"d":[1,2,3]},{"d":[4,5,6]},{"e":[7,8]}]})") << bounds({{{"b", "*", "d"}, 1}})
        << QByteArray(R"({"b":[{"d":[1]},{"d":[4]},{"e":[7,8]}]})") << QStringList{"b/*/d"} << "b/*/d"
        << qsizetype(4);
    // Here "*" matches object keys, and the places carry the real keys, so m/x and m/y are counted
    // apart and m/y alone gives 1.
    QTest::newRow("a rule under any key")
        << QByteArray(R"({"m":{"x":[1,2],"y":[3,4]}})") << bounds({{{"m", "*"}, 1}})
        << QByteArray(R"({"m":{"x":[1],"y":[3]}})") << QStringList{"m/x", "m/y"} << "m/y" << qsizetype(1);
    // A rule is a path from the root, so c/a does not touch the a at the top.
    QTest::newRow("a rule elsewhere bounds nothing here")
        << QByteArray(R"({"a":[1,2,3],"c":{"a":[1,2,3]}})") << bounds({{{"c", "a"}, 1}})
        << QByteArray(R"({"a":[1,2,3],"c":{"a":[1]}})") << QStringList{"c/a"} << "c/a" << qsizetype(2);
    // The limit counts characters, not bytes: 3 of the 5 Korean characters stay, which is 9 of 15
    // bytes.
    QTest::newRow("a text past the default bound")
        << QByteArray(R"({"t":"가나다라마","u":"ab"})") << bounds({}, 3)
        << QByteArray(R"({"t":"가나다","u":"ab"})") << QStringList{"t"} << "" << qsizetype(0);
    QTest::newRow("a rule's text bound for all below it")
        << QByteArray(R"({"s":[{"t":"abcdef"},{"t":"ab"}],"o":"abcdef"})")
        << bounds({{{"s"}, -1, 4, false}}) << QByteArray(R"({"s":[{"t":"abcd"},{"t":"ab"}],"o":"abcdef"})")
        << QStringList{"s/*/t"} << "" << qsizetype(0);
    // With the last field true, a text over the limit is removed together with its key instead of
    // being shortened: 16 characters against 8.
    QTest::newRow("a long text that is dropped whole")
        << QByteArray(R"({"p":"aGVsbG8gd29ybGQ=","q":1})") << bounds({{{"p"}, -1, 8, true}})
        << QByteArray(R"({"q":1})") << QStringList{"p"} << "" << qsizetype(0);
    QTest::newRow("a short text that is kept") << QByteArray(R"({"p":"aGk=","q":1})") << bounds({{{"p"}, -1, 8, true}})
                                               << QByteArray(R"({"p":"aGk=","q":1})") << QStringList() << ""
                                               << qsizetype(0);
    // The limit is per object: a and b use up the root's 2 members, while x counts against b. The
    // cut is reported at the object that lost members, here the root.
    QTest::newRow("members past the bound") << QByteArray(R"({"a":1,"b":{"x":[1,2]},"c":3,"d":4})")
                                            << bounds({}, 20'000, 2) << QByteArray(R"({"a":1,"b":{"x":[1,2]}})")
                                            << QStringList{""} << "" << qsizetype(0);
    // Containers count as values too: the outer array, 1, 2, the inner array and 3 make 5. The 4
    // is then cut at "*" and the rest at the root, in that order. leftOut stays 0, since elements
    // lost to the budget are not counted there.
    QTest::newRow("values past the budget")
        << QByteArray(R"([1,2,[3,4],5,6])") << bounds({}, 20'000, 1'000, 5) << QByteArray(R"([1,2,[3]])")
        << QStringList{"*", ""} << "" << qsizetype(0);
    // A shortened key keeps its value, and the cut is reported at the object holding the key, not
    // under the key.
    QTest::newRow("a key past the text bound") << QByteArray(R"({"abcdef":1})") << bounds({}, 3)
                                               << QByteArray(R"({"abc":1})") << QStringList{""} << ""
                                               << qsizetype(0);
    // Reading stops after 8 bytes of the text, but the rest is skipped up to the closing quote, so
    // u is still found.
    QTest::newRow("a text longer in the document than is read")
        << QByteArray(R"({"t":"abcdefghijklmnop","u":"ab"})") << literalsUpTo(8)
        << QByteArray(R"({"t":"abcdefgh","u":"ab"})") << QStringList{"t"} << "" << qsizetype(0);
    // The 24 characters would fit the rule's 100, but only 8 bytes are read; a text cut short this
    // way is dropped as well.
    QTest::newRow("a long text where long texts are dropped")
        << QByteArray(R"({"p":"aGVsbG8gd29ybGQgaGVsbG8=","q":1})") << literalsUpTo(8, {{{"p"}, -1, 100, true}})
        << QByteArray(R"({"q":1})") << QStringList{"p"} << "" << qsizetype(0);
    // Byte 4 is the first byte of the second character, so reading goes on to byte 6 and two whole
    // characters stay.
    QTest::newRow("read on to the end of a character")
        << QByteArray(R"({"t":"가나다라"})") << literalsUpTo(4) << QByteArray(R"({"t":"가나"})") << QStringList{"t"}
        << "" << qsizetype(0);
    // Byte 3 is the backslash of the escape; all six of its bytes are read, up to byte 8, and the
    // text ends after the escaped character.
    QTest::newRow("read on to the end of an escape")
        << QByteArray(R"({"t":"ab\u00e9cdefgh"})") << literalsUpTo(3) << QByteArray(R"({"t":"ab\u00e9"})")
        << QStringList{"t"} << "" << qsizetype(0);
    // The limit falls on the first escape, and stopping after it would leave half a pair, so the
    // second escape is read too.
    QTest::newRow("read on past both halves of a surrogate pair")
        << QByteArray(R"({"t":"a\ud83d\ude00bcdef"})") << literalsUpTo(2) << QByteArray(R"({"t":"a\ud83d\ude00"})")
        << QStringList{"t"} << "" << qsizetype(0);
    // The skipping must honour the backslash: ending the text at the escaped quote would leave gh
    // as stray input and break the document.
    QTest::newRow("an escaped quote in what is skipped")
        << QByteArray(R"({"t":"abcdef\"gh","u":1})") << literalsUpTo(3) << QByteArray(R"({"t":"abc","u":1})")
        << QStringList{"t"} << "" << qsizetype(0);
    QTest::newRow("a key longer in the document than is read")
        << QByteArray(R"({"abcdefghij":1,"k":2})") << literalsUpTo(4) << QByteArray(R"({"abcd":1,"k":2})")
        << QStringList{""} << "" << qsizetype(0);
    // 256 levels are the most accepted; refusesWhatIsNotJson() has the 257 that are not.
    QTest::newRow("nesting at the deepest taken") << nested(256) << bounds({}) << nested(256) << QStringList() << ""
                                                  << qsizetype(0);
    // The empty path is the root array itself. The part left out makes 256 levels with the outer
    // array, just within what is accepted.
    QTest::newRow("nesting left out with its array")
        << QByteArray("[1,") + nested(255) + "]" << bounds({{{}, 1}}) << QByteArray("[1]") << QStringList{""} << ""
        << qsizetype(1);
}

void TestBoundedJson::keepsOnlyWhatTheBoundsAllow()
{
    QFETCH(QByteArray, input);
    QFETCH(BoundedJson::Bounds, bounds);
    QFETCH(QByteArray, kept);
    QFETCH(QStringList, cutAt);
    QFETCH(QString, leftOutArray);
    QFETCH(qsizetype, leftOut);

    const std::optional<BoundedJson::Result> result = BoundedJson::parse(input, bounds);
    QVERIFY(result);
    QCOMPARE(QByteArray::fromStdString(result->value.dump()), QByteArray::fromStdString(Json::parse(kept).dump()));
    QStringList places;
    for (const BoundedJson::Place &place : result->cuts.places) {
        QStringList keys;
        for (const std::string &key : place)
            keys << QString::fromStdString(key);
        places << keys.join(QLatin1Char('/'));
    }
    // Compared as ordered lists, so the order in which cuts are reported is part of what is
    // tested.
    QCOMPARE(places, cutAt);
    QCOMPARE(result->cuts.any(), !cutAt.isEmpty());
    BoundedJson::Place array;
    // Skipping empty parts turns "" into an empty path, the root, rather than a path with one
    // empty key.
    for (const QString &key : leftOutArray.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        array.push_back(key.toStdString());
    QCOMPARE(result->cuts.leftOutOf(array), leftOut);
}

void TestBoundedJson::refusesWhatIsNotJson_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray(R"({"a":[1,2)");
    QTest::newRow("an HTML page") << QByteArray("<html><body>502 Bad Gateway</body></html>");
    // Reading must go on to the end of the input, not stop after the first complete value.
    QTest::newRow("a second document after the first") << QByteArray(R"({"a":1}{"b":2})");
    QTest::newRow("nesting past the deepest taken") << nested(257);
    // The depth is checked in skipped elements too, although none of this nesting would be kept.
    QTest::newRow("nesting past it inside what is left out") << QByteArray("[1,") + nested(300) + "]";
}

void TestBoundedJson::refusesWhatIsNotJson()
{
    QFETCH(QByteArray, input);
    // Every row is read with a root limit of one element, which puts the deep array of the last
    // row into the part left out.
    QVERIFY(!BoundedJson::parse(input, bounds({{{}, 1}})));
}

void TestBoundedJson::cutsTextAtCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QString>("cut");
    // Counting stops one past the limit, which is enough to tell that a text is too long: 4
    // characters with a limit of 2 give 3, not 4.
    QTest::addColumn<qsizetype>("counted");  // charactersUpTo

    QTest::newRow("shorter") << QStringLiteral("abc") << qsizetype(5) << QStringLiteral("abc") << qsizetype(3);
    QTest::newRow("exactly") << QStringLiteral("가나다") << qsizetype(3) << QStringLiteral("가나다") << qsizetype(3);
    QTest::newRow("Korean, three bytes a character")
        << QStringLiteral("가나다라") << qsizetype(2) << QStringLiteral("가나") << qsizetype(3);
    // Counts whole characters, not UTF-16 units: the kept text is 2 characters, though QString
    // stores it as 3 units and UTF-8 as 5 bytes.
    QTest::newRow("outside the basic plane, four bytes")
        << QStringLiteral("a😀b😀") << qsizetype(2) << QStringLiteral("a😀") << qsizetype(3);
    QTest::newRow("nothing kept") << QStringLiteral("abc") << qsizetype(0) << QString() << qsizetype(1);
}

void TestBoundedJson::cutsTextAtCharacters()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, limit);
    QFETCH(QString, cut);
    QFETCH(qsizetype, counted);
    const std::string utf8 = text.toStdString();
    QCOMPARE(QString::fromStdString(BoundedJson::cutUtf8(utf8, limit)), cut);
    QCOMPARE(BoundedJson::charactersUpTo(utf8, limit), counted);
}

QTEST_GUILESS_MAIN(TestBoundedJson)
#include "TestBoundedJson.moc"
