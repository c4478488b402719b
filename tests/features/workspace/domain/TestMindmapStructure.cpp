/*
 * Checks how JSON is read into a mindmap and which form of it is shown. Rows in reading_data are
 * parsed, read into an optional structure and flattened by describe into one line, so a single
 * text comparison covers the centre, branch order, labels, bullets and children. The formChoice
 * rows skip JSON and pass a picture text, a flag for a structure and the chosen mode straight to
 * the chooser. The rows share no state, so their order does not matter.
 */
#include "features/workspace/domain/MindmapForm.h"
#include "features/workspace/domain/MindmapStructure.h"

#include <nlohmann/json.hpp>

#include <QTest>

using namespace Qt::StringLiterals;

// Test table columns are stored by meta type, so both enums are registered for addColumn and
// QFETCH to carry them.
Q_DECLARE_METATYPE(MindmapForm::Mode)
Q_DECLARE_METATYPE(MindmapForm::Shown)

namespace {

// "centre | title: [label] •bullet (child, child) | ...": what the view draws, readable when a row fails.
QString describe(const std::optional<MindmapStructure> &structure)
{
    if (!structure)
        return u"<none>"_s;
    // The centre takes the first place even when empty, so an empty centre with one branch A gives
    // " | A:".
    QStringList parts{structure->center()};
    for (const MindmapBranch &branch : structure->branches()) {
        QStringList body;
        for (const MindmapDetail &detail : branch.details) {
            if (!detail.label.isEmpty())
                body << u'[' + detail.label + u']';
            for (const QString &bullet : detail.bullets)
                body << u'•' + bullet;
        }
        if (!branch.children.isEmpty())
            body << u'(' + branch.children.join(u", "_s) + u')';
        // The blank after the colon is added only when something follows, so a bare branch ends in
        // the colon and the expected texts carry no trailing blank.
        parts << (branch.title + u':' + (body.isEmpty() ? QString() : u' ' + body.join(u' ')));
    }
    return parts.join(u" | "_s);
}

} // namespace

// QTest runs the private slots itself; a slot ending in _data fills the table for the slot of the
// same name, so the pairs must be renamed together.
class TestMindmapStructure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reading_data();
    void reading();
    void formChoice_data();
    void formChoice();
};

void TestMindmapStructure::reading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("a list is no structure") << R"([{"center":"a"}])"_ba << u"<none>"_s;
    QTest::newRow("a text is no structure") << R"("마인드맵")"_ba << u"<none>"_s;
    QTest::newRow("an empty object is a structure with nothing") << R"({})"_ba << u""_s;
    QTest::newRow("branches that are no list give none") << R"({"center":"c","branches":{"name":"a"}})"_ba << u"c"_s;
    // Of the four elements only the object survives, so A comes first and no empty places are left
    // for 1, "x" and null.
    QTest::newRow("elements that are no objects are skipped and not counted")
        << R"({"branches":[1,{"name":"A"},"x",null]})"_ba << u" | A:"_s;
    QTest::newRow("a number or an object where a text belongs shows as its text")
        << R"({"center":42,"branches":[{"name":{"k":1}},{"name":true}]})"_ba << uR"(42 | {"k":1}: | true:)"_s;
    // The blank name is trimmed to an empty title but the branch stays, unlike blank texts in
    // details or children, which vanish.
    QTest::newRow("an unnamed branch keeps its place") << R"({"branches":[{"name":" "},{"name":"B"}]})"_ba
                                                        << u" | : | B:"_s;
    QTest::newRow("text details: blanks and nulls give nothing, numbers their digits")
        << R"({"branches":[{"name":"A","details":["하나",null," ",3]}]})"_ba << u" | A: •하나 •3"_s;
    QTest::newRow("details that are no list give none") << R"({"branches":[{"name":"A","details":"하나"}]})"_ba
                                                         << u" | A:"_s;
    // The key title is present, so name is not tried as a label. With no items either, the empty
    // text and X are joined and trimmed to X.
    QTest::newRow("an empty title ends the label search; the values joined make one bullet")
        << R"({"branches":[{"name":"A","details":[{"title":"","name":"X"}]}]})"_ba << u" | A: •X"_s;
    QTest::newRow("a null title is passed over for 제목")
        << R"({"branches":[{"name":"A","details":[{"title":null,"제목":"T","items":["a"]}]}]})"_ba << u" | A: [T] •a"_s;
    QTest::newRow("items under 항목들 read like items")
        << R"({"branches":[{"name":"A","details":[{"title":"T","항목들":["a",null,"","b"]}]}]})"_ba
        << u" | A: [T] •a •b"_s;
    // A text under items still settles where the items come from: it is not split at its comma,
    // and children stays unread.
    QTest::newRow("items as one text are no items, and children are not tried")
        << R"({"branches":[{"name":"A","details":[{"title":"T","items":"a, b","children":["c"]}]}]})"_ba
        << u" | A: [T]"_s;
    QTest::newRow("null items fall through to children")
        << R"({"branches":[{"name":"A","details":[{"subtopic":7,"items":null,"children":["c"]}]}]})"_ba
        << u" | A: [7] •c"_s;
    // Null counts as an empty text in the join: " x ", "" and the object's text, joined by blanks,
    // leave three blanks after x. Only the outer ends are trimmed.
    QTest::newRow("neither label nor items: every value in key order, joined, then trimmed")
        << R"({"branches":[{"name":"A","details":[{"a":" x ","b":null,"c":{"k":1}}]}]})"_ba << uR"( | A: •x   {"k":1})"_s;
    QTest::newRow("children: texts in order without nulls and blanks")
        << R"({"branches":[{"name":"A","children":["a",null,"",5," b "]}]})"_ba << u" | A: (a, 5, b)"_s;
}

void TestMindmapStructure::reading()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, drawn);
    const std::optional<json::Json> value = json::parse(json);
    // QVERIFY leaves the slot on failure, so the dereference below is not reached for JSON that
    // did not parse.
    QVERIFY(value);
    QCOMPARE(describe(MindmapStructure::read(*value)), drawn);
}

void TestMindmapStructure::formChoice_data()
{
    QTest::addColumn<std::optional<QString>>("picture");
    QTest::addColumn<bool>("structure");
    QTest::addColumn<MindmapForm::Mode>("mode");
    QTest::addColumn<MindmapForm::Shown>("shown");
    QTest::addColumn<bool>("toggle");
    using M = MindmapForm::Mode;
    using S = MindmapForm::Shown;
    const std::optional<QString> none;
    // The rows need only a text that is not blank; whether it decodes as an image plays no part in
    // the choice.
    const std::optional<QString> picture(u"iVBORw0K"_s);
    QTest::newRow("neither") << none << false << M::Picture << S::Nothing << false;
    QTest::newRow("a blank picture text is no picture") << std::optional<QString>(u" \n "_s) << false << M::Picture
                                                        << S::Nothing << false;
    // The mode decides only when both forms exist. With one form the mode is overruled and the
    // toggle is off, as there is nothing to switch to.
    QTest::newRow("only a structure shows it, whatever the mode") << none << true << M::Picture << S::Structure << false;
    QTest::newRow("only a picture shows it, whatever the mode") << picture << false << M::Structure << S::Picture << false;
    QTest::newRow("both: the picture first") << picture << true << M::Picture << S::Picture << true;
    QTest::newRow("both, structure chosen") << picture << true << M::Structure << S::Structure << true;
    QTest::newRow("a picture that will not decode still counts, so the toggle leads to the structure")
        << std::optional<QString>(u"data:image/png;base64,"_s) << true << M::Picture << S::Picture << true;
}

void TestMindmapStructure::formChoice()
{
    QFETCH(std::optional<QString>, picture);
    QFETCH(bool, structure);
    QFETCH(MindmapForm::Mode, mode);
    QFETCH(MindmapForm::Shown, shown);
    QFETCH(bool, toggle);
    const MindmapForm form = MindmapForm::choose(picture, structure, mode);
    // Cast to int so that a failing row prints both values as numbers.
    QCOMPARE(int(form.shown), int(shown));
    QCOMPARE(form.toggle, toggle);
}

// Q_OBJECT stands in a source file here, so the generated moc code has to be included at the end,
// after the class is complete.
QTEST_MAIN(TestMindmapStructure)
#include "TestMindmapStructure.moc"
