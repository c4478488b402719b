/*
 * Checks how a reply with a regenerated note is read into summary blocks, a mind map, an image and
 * the label of the type it was switched from. Each table row gives a reply as JSON text, and the
 * test turns the result into short strings, so a failure shows the difference at a glance. Many
 * rows hold odd or damaged replies, because reading must always give a result: a part that cannot
 * be used is left out and does not spoil the rest. The tests share no state, so they can run in
 * any order.
 */
#include "features/workspace/regenerate/DesktopRegenResult.h"

#include <nlohmann/json.hpp>

#include <QTest>

namespace {

// Blocks as "title|text", for readable failures.
QStringList blocksOf(const DesktopRegenResult &result)
{
    QStringList out;
    for (const DesktopAiSummaryBlock &block : result.summaryBlocks)
        out << block.title() + QLatin1Char('|') + block.text();
    return out;
}

// Text that is not JSON becomes a null value here, so fromReply is called in every case.
DesktopRegenResult parse(const QByteArray &reply)
{
    return DesktopRegenResult::fromReply(json::parse(reply).value_or(json::Json()));
}

} // namespace

class TestDesktopRegenResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data();
    void blocks();
    void mindmap_data();
    void mindmap();
    void imageAndSwitchedFrom_data();
    void imageAndSwitchedFrom();
};

void TestDesktopRegenResult::blocks_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("expected");

    // Once result is an object it replaces the top level completely; "top" is not even used as a
    // second block.
    QTest::newRow("result object read, not the top level")
        << QByteArray(R"({"overview":"top","result":{"overview":"inner"}})") << QStringList{"개요|inner"};
    QTest::newRow("result not an object: read from the top")
        << QByteArray(R"({"result":"done","overview":"top"})") << QStringList{"개요|top"};
    // The reply names keywords first and overview last, but the blocks come out the other way
    // round. List items get a leading "- ", plain strings do not.
    QTest::newRow("sections in the fixed order, not the answer's")
        << QByteArray(R"({"keywords":["a"],"decisions":"d","overview":" o "})")
        << QStringList{"개요|o", "결정 사항|d", "키워드|- a"};
    QTest::newRow("key_points list drops the blank item")
        << QByteArray(R"({"key_points":["첫째","  ","셋째"]})") << QStringList{"핵심 요약|- 첫째\n- 셋째"};
    // The id stands in for a missing speaker, and the empty role and summary leave no slash or
    // second line behind.
    QTest::newRow("participant with only an id") << QByteArray(R"({"participants":[{"id":"A","role":"","summary":""}]})")
                                                 << QStringList{"참여자|[A]"};
    QTest::newRow("participant with speaker, role and summary")
        << QByteArray(R"({"participants":[{"speaker":"A","role":"B","summary":"C"}]})")
        << QStringList{"참여자|[A / B]\n  C"};
    QTest::newRow("quote with who and why")
        << QByteArray(R"({"highlights":[{"quote":"좋아요","who":"A","why":"합의"}]})")
        << QStringList{"하이라이트|\"좋아요\" (A)\n  → 합의"};
    // A null member counts as absent, so the next name for the same section is tried.
    QTest::newRow("notable_quotes used when highlights is null")
        << QByteArray(R"({"highlights":null,"notable_quotes":[{"quote":"q"}]})") << QStringList{"하이라이트|\"q\""};
    // An empty list is present, unlike null, so it settles the choice. Its text is empty and gives
    // no block, and topics_discussed is not tried.
    QTest::newRow("main_discussions wins even when its text is empty")
        << QByteArray(R"({"main_discussions":[],"topics_discussed":["t"],"overview":"o"})") << QStringList{"개요|o"};
    // A null value is written out as "null" so that its context is not lost; the line is not
    // dropped.
    QTest::newRow("figure with a null value")
        << QByteArray(R"({"numbers":[{"value":null,"context":"c"},{"value":3,"context":"건"}]})")
        << QStringList{"언급된 수치|- null: c\n- 3: 건"};
    // "assignee" fills the place of a missing person. "when" is present though blank, so
    // "deadline" is not tried, and the blank part is then dropped, which is why "금" does not
    // appear.
    QTest::newRow("task entry parts, blanks dropped, fallbacks used")
        << QByteArray(R"({"action_items":[{"content":"공유","assignee":"A","when":" ","deadline":"금"}]})")
        << QStringList{"할 일|- 공유 / A"};
    QTest::newRow("entry with no part falls back to the object's text form")
        << QByteArray(R"({"action_items":[{"text":"직접 쓴 할 일"}]})") << QStringList{"할 일|- 직접 쓴 할 일"};
    QTest::newRow("overview object with a text member")
        << QByteArray(R"({"overview":{"text":"본문","title":"x"}})") << QStringList{"개요|본문"};
    QTest::newRow("overview object with only overall: Korean label")
        << QByteArray(R"({"overview":{"overall":"밝음"}})") << QStringList{"개요|전반적 분위기: 밝음"};
    // "zeta" stays ahead of "overall", so the parsed JSON must keep the order of its members;
    // sorting by key would swap the two lines. The member with empty text is left out.
    QTest::newRow("object lines keep the answer's member order, unknown keys as labels")
        << QByteArray(R"({"emotional_tone":{"zeta":"z","overall":"o","empty":""}})")
        << QStringList{"분위기|zeta: z\n전반적 분위기: o"};
    // Agreements come before dates in the fixed order, although the reply has them reversed.
    QTest::newRow("numbers and booleans in their plain form")
        << QByteArray(R"({"dates_mentioned":[5],"agreements":true})") << QStringList{"합의 사항|true", "언급된 일정|- 5"};
    // With no section found, summary comes next, and once it gives a block the summaryBlocks list
    // is not read.
    QTest::newRow("no section: summary becomes AI 요약")
        << QByteArray(R"({"summary":" 전체 요약 ","summaryBlocks":[{"title":"T","text":"x"}]})")
        << QStringList{"AI 요약|전체 요약"};
    // The second entry has blank text and is dropped although it has a title. The third has text
    // but no title and gets "요약".
    QTest::newRow("cloud shape summaryBlocks read only when nothing else gives a block")
        << QByteArray(R"({"summaryBlocks":[{"title":"T","text":"x"},{"title":"B","text":" "},{"text":"y"}]})")
        << QStringList{"T|x", "요약|y"};
    QTest::newRow("empty object gives no block") << QByteArray("{}") << QStringList();
    QTest::newRow("malformed: not an object") << QByteArray(R"(["overview"])") << QStringList();
    // Null, an empty list and an empty object all give no text, and participants is an object
    // where a list is needed.
    QTest::newRow("malformed: sections of odd types")
        << QByteArray(R"({"overview":null,"key_points":[null,[],{}],"participants":{}})") << QStringList();
}

void TestDesktopRegenResult::blocks()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, expected);
    QCOMPARE(blocksOf(parse(reply)), expected);
}

void TestDesktopRegenResult::mindmap_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("expected");  // "center>branch:item,item;..." or "<none>"

    // Children come first and details after them in one list, without the blank child. The centre
    // is trimmed.
    QTest::newRow("centre and branches with children and details")
        << QByteArray(R"({"mindmap":{"center":" 중심 ","branches":[{"name":"가","children":["a"," "],"details":["b"]}]}})")
        << "중심>가:a,b";
    // A branch without items is kept, so nothing follows the colon.
    QTest::newRow("Korean keys") << QByteArray(R"({"mindmap":{"중앙주제":"주제","branches":[{"제목":"가"}]}})")
                                 << "주제>가:";
    // A usable branch is enough for a mind map, and the centre is then filled with a fixed title.
    QTest::newRow("branches but no centre: AI 노트") << QByteArray(R"({"mindmap":{"branches":[{"name":"가"}]}})")
                                                    << "AI 노트>가:";
    // A blank name and a bare number are both unusable as branches, and with no centre either
    // there is nothing to draw.
    QTest::newRow("empty centre and no usable branch: none")
        << QByteArray(R"({"mindmap":{"center":" ","branches":[{"name":" "},3]}})") << "<none>";
    QTest::newRow("branches not a list: none, even with a centre")
        << QByteArray(R"({"mindmap":{"center":"c","branches":{}}})") << "<none>";
    QTest::newRow("mindmap not an object") << QByteArray(R"({"mindmap":"c"})") << "<none>";
}

void TestDesktopRegenResult::mindmap()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    const DesktopRegenResult result = parse(reply);
    // Stays as it is when the reply gave no mind map, so "none" differs from a map with empty
    // parts.
    QString got = QStringLiteral("<none>");
    if (result.mindmap) {
        QStringList branches;
        for (const DesktopAiNoteMindmapBranch &branch : result.mindmap->branches())
            branches << branch.title() + QLatin1Char(':') + branch.items().join(QLatin1Char(','));
        got = result.mindmap->center() + QLatin1Char('>') + branches.join(QLatin1Char(';'));
    }
    QCOMPARE(got, expected);
}

void TestDesktopRegenResult::imageAndSwitchedFrom_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("switchedFrom");

    QTest::newRow("base64 member first") << QByteArray(R"({"mindmap_image_base64":"AAA","mindmap_image":"BBB"})")
                                         << "AAA" << "<none>";
    QTest::newRow("mindmap_image when the first is null") << QByteArray(R"({"mindmap_image_base64":null,"mindmap_image":"BBB"})")
                                                          << "BBB" << "<none>";
    QTest::newRow("switched_from label trimmed") << QByteArray(R"({"switched_from":{"label":" 강의 ","id":"x"}})")
                                                 << "<none>" << "강의";
    // A label of spaces counts as missing, and the id taken in its place is trimmed as well.
    QTest::newRow("blank label: the id") << QByteArray(R"({"switched_from":{"label":" ","id":" lecture "}})")
                                         << "<none>" << "lecture";
    QTest::newRow("switched_from not an object") << QByteArray(R"({"switched_from":"lecture"})") << "<none>" << "<none>";
}

void TestDesktopRegenResult::imageAndSwitchedFrom()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, image);
    QFETCH(QString, switchedFrom);
    const DesktopRegenResult result = parse(reply);
    // The missing value is spelled out, so an empty string in the result would not pass for an
    // absent one.
    QCOMPARE(result.mindmapImageBase64.value_or(QStringLiteral("<none>")), image);
    QCOMPARE(result.switchedFromLabel.value_or(QStringLiteral("<none>")), switchedFrom);
}

QTEST_GUILESS_MAIN(TestDesktopRegenResult)
#include "TestDesktopRegenResult.moc"
