/*
 * Feeds small JSON texts to the two note readers and compares what their getters return with
 * expected values. Each check is a pair of slots: the _data slot fills a table, and Qt Test then
 * calls the slot of the same name once per row, where QFETCH reads the columns back by name and
 * type. Optional results and lists of objects are flattened to plain strings first, so that one
 * table row can describe them. A manual clock is installed before the first row and removed after
 * the last, which makes "now" a value the checks can ask for.
 */
#include "core/Clock.h"
#include "features/workspace/domain/DesktopStoredAiNote.h"

#include <nlohmann/json.hpp>

#include <QTest>

using json::Json;

// The AI-note readers: every wrong type, null and missing key falls back to the content defaults.
class TestAiNoteModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The global clock is handed the address of a member, so cleanupTestCase must take it out
    // again before this object is destroyed.
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    void storedNote_data();
    void storedNote();
    void generatedNoteLists_data();
    void generatedNoteLists();
    void noteIdentity_data();
    void noteIdentity();
    void mindmap_data();
    void mindmap();

private:
    // Its start value does not matter here: nothing advances it, so the time the reader takes and
    // the nowMs() in storedNote's comparison are equal.
    ManualClock m_clock;
};

void TestAiNoteModels::storedNote_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<qint64>("sourceCount");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<qint64>("createdMs");  // -1: now
    QTest::newRow("missing note carries the defaults; no mode is digest; no date is now")
        << QByteArray(R"({"id":"n1"})") << QStringLiteral("n1") << QStringLiteral("AI 노트") << QStringList() << qint64(0)
        << QStringLiteral("digest") << qint64(-1);
    // The count is read from its own key, even as text: it is 3 although just two of the four ids
    // survive. The blank test does not trim what it keeps, so " r1 " stays with its spaces.
    QTest::newRow("source ids: number kept as text, null and blank dropped")
        << QByteArray(R"({"id":"n2","sourceRecordingIds":[12,null,"  "," r1 "],"sourceCount":"3","mode":"meeting",
                         "createdAt":"2026-01-01T00:00:00Z","note":{"title":"주간 정리"}})")
        << QStringLiteral("n2") << QStringLiteral("주간 정리") << QStringList{QStringLiteral("12"), QStringLiteral(" r1 ")}
        << qint64(3) << QStringLiteral("meeting") << qint64(1'767'225'600'000);
    // The two direction characters vanish without leaving a gap, while the line break between the
    // words becomes one space.
    QTest::newRow("title read as one line, without direction controls")
        << QByteArray(R"({"id":"n3","note":{"title":"\u202E주간\n정리\u2066"}})") << QStringLiteral("n3")
        << QStringLiteral("주간 정리") << QStringList() << qint64(0) << QStringLiteral("digest") << qint64(-1);
    // A plain string in place of the id list is not taken as a single id, so the list is empty and
    // the count is 0. The number 5 as id, though, is kept as the text "5".
    QTest::newRow("note of the wrong type and unreadable date")
        << QByteArray(R"({"id":5,"note":"text","sourceRecordingIds":"r1","createdAt":"soon","mode":null})")
        << QStringLiteral("5") << QStringLiteral("AI 노트") << QStringList() << qint64(0) << QStringLiteral("digest")
        << qint64(-1);
}

void TestAiNoteModels::storedNote()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(QStringList, sources);
    QFETCH(qint64, sourceCount);
    QFETCH(QString, mode);
    QFETCH(qint64, createdMs);
    const auto note = DesktopStoredAiNote::fromJson(Json::parse(json.toStdString()));
    QCOMPARE(note.id(), id);
    QCOMPARE(note.note().title(), title);
    QCOMPARE(note.sourceRecordingIds(), sources);
    QCOMPARE(note.sourceCount(), sourceCount);
    QCOMPARE(note.mode(), mode);
    // The -1 marker works because no row expects a date before 1970, where real values would be
    // negative too.
    QCOMPARE(note.createdAt().toMSecsSinceEpoch(), createdMs < 0 ? m_clock.nowMs() : createdMs);
    // Comparing the milliseconds cannot tell UTC from local time, since both name the same
    // instant, so the time spec is checked apart. It must be local even for the row whose date
    // ends in Z.
    QCOMPARE(note.createdAt().timeSpec(), Qt::LocalTime);
}

// One table covers three lists, so each row leaves the lists it is not about empty and thereby
// also checks that a missing key gives an empty list.
void TestAiNoteModels::generatedNoteLists_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("decisions");
    QTest::addColumn<QStringList>("actions");  // who|task|due
    QTest::addColumn<QStringList>("keyPoints");
    QTest::newRow("decisions as text are trimmed into one")
        << QByteArray(R"({"decisions":"  예산 확정  "})") << QStringList{QStringLiteral("예산 확정")} << QStringList()
        << QStringList();
    // Unlike the single text above, list entries are not trimmed; the empty entry is still
    // dropped.
    QTest::newRow("decisions as a list keep their spaces")
        << QByteArray(R"({"decisions":[" 출시 연기 ",""]})") << QStringList{QStringLiteral(" 출시 연기 ")} << QStringList()
        << QStringList();
    QTest::newRow("blank decision text is none") << QByteArray(R"({"decisions":"   "})") << QStringList() << QStringList()
                                                 << QStringList();
    // Naming a person does not save an action whose task is blank. The bare text is trimmed and
    // gets an empty who and due, hence the bars on both sides.
    QTest::newRow("actions: blank task dropped, text becomes a task, number skipped")
        << QByteArray(R"({"action_items":[{"who":"지민","task":"  "}," 보고서 작성 ",3]})") << QStringList()
        << QStringList{QStringLiteral("|보고서 작성|")} << QStringList();
    // Trimming is used only to decide whether the task is blank, so " 견적 " passes the test and is
    // stored with its spaces.
    QTest::newRow("kept action keeps its texts untrimmed")
        << QByteArray(R"({"action_items":[{"who":" 지민 ","task":" 견적 ","due":"금요일"}]})") << QStringList()
        << QStringList{QStringLiteral(" 지민 | 견적 |금요일")} << QStringList();
    // A single action object is not wrapped into a list of one.
    QTest::newRow("actions not a list") << QByteArray(R"({"action_items":{"task":"a"}})") << QStringList() << QStringList()
                                        << QStringList();
    QTest::newRow("key points read from the snake_case key only")
        << QByteArray(R"({"key_points":["a",null],"keyPoints":["b"]})") << QStringList() << QStringList()
        << QStringList{QStringLiteral("a")};
}

void TestAiNoteModels::generatedNoteLists()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, decisions);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, keyPoints);
    const auto note = DesktopGeneratedAiNote::fromJson(Json::parse(json.toStdString()));
    QCOMPARE(note.decisions(), decisions);
    QStringList got;
    // The three-argument arg() fills all places in one pass, so a percent sign inside a person's
    // name or task would not be taken for another place marker.
    for (const auto &a : note.actionItems())
        got << QStringLiteral("%1|%2|%3").arg(a.who(), a.task(), a.due());
    QCOMPARE(got, actions);
    QCOMPARE(note.keyPoints(), keyPoints);
}

void TestAiNoteModels::noteIdentity_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");  // "<none>"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("image");
    // The numeric noteId is used because id is missing, and it is kept as text.
    QTest::newRow("id, else noteId") << QByteArray(R"({"noteId":42})") << QStringLiteral("42") << QStringLiteral("AI 노트")
                                     << QStringLiteral("<none>");
    QTest::newRow("id wins over noteId") << QByteArray(R"({"id":"a","noteId":"b"})") << QStringLiteral("a")
                                         << QStringLiteral("AI 노트") << QStringLiteral("<none>");
    // The default title is for a missing key only: "" is a given value and stays. The image text
    // is passed on unchanged.
    QTest::newRow("empty title stays empty") << QByteArray(R"({"title":"","mindmap_image":"iVBO"})")
                                             << QStringLiteral("<none>") << QString() << QStringLiteral("iVBO");
}

void TestAiNoteModels::noteIdentity()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(QString, image);
    const auto note = DesktopGeneratedAiNote::fromJson(Json::parse(json.toStdString()));
    QCOMPARE(note.id().value_or(QStringLiteral("<none>")), id);
    QCOMPARE(note.title(), title);
    QCOMPARE(note.mindmapImage().value_or(QStringLiteral("<none>")), image);
}

void TestAiNoteModels::mindmap_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("center");  // "<none>": no mind map
    QTest::addColumn<QStringList>("branches");  // title: items joined by /
    // A blank title drops the whole branch, even though it has an item. In the second branch null
    // and " " go, and b stays before a because the items are not sorted. The bare "c" is no
    // branch.
    QTest::newRow("no centre, blank branch dropped, items in order")
        << QByteArray(R"({"mindmap":{"branches":[{"title":" ","items":["x"]},{"title":"일정","items":["b","a",null," "]},"c"]}})")
        << QStringLiteral("AI 노트") << QStringList{QStringLiteral("일정: b/a")};
    QTest::newRow("mind map as text is none") << QByteArray(R"({"mindmap":"센터"})") << QStringLiteral("<none>")
                                              << QStringList();
    // A bad branches value costs only the branches: the mind map itself is still there with its
    // centre.
    QTest::newRow("branches not a list") << QByteArray(R"({"mindmap":{"center":"고객","branches":{"title":"a"}}})")
                                         << QStringLiteral("고객") << QStringList();
}

void TestAiNoteModels::mindmap()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, center);
    QFETCH(QStringList, branches);
    const auto note = DesktopGeneratedAiNote::fromJson(Json::parse(json.toStdString()));
    // The result may hold no mind map, so it is tested before each access. Without one, the list
    // below stays empty and the row has to expect no branches.
    QCOMPARE(note.mindmap() ? note.mindmap()->center() : QStringLiteral("<none>"), center);
    QStringList got;
    if (note.mindmap())
        for (const auto &b : note.mindmap()->branches())
            got << b.title() + QStringLiteral(": ") + b.items().join(QLatin1Char('/'));
    QCOMPARE(got, branches);
}

QTEST_GUILESS_MAIN(TestAiNoteModels)
#include "TestAiNoteModels.moc"
