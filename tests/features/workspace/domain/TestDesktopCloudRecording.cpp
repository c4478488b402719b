/*
 * Checks the reading of cloud recordings and of their AI results, and the joining and sorting of a
 * recording list. Rows go through DesktopCloudRecording::fromRow; joinAndSort then adds the AI
 * counters by recording id and orders the list in place. Table-driven slots cover the readers and
 * labels, while the day sorting has one fixed case. The time zone and the clock are set once
 * before the first check, since both the expected local times and the "now" fallback depend on
 * them.
 */
#include "FixedZone.h"
#include "core/Clock.h"
#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/domain/DesktopCloudRecording.h"

#include <QTest>

using json::Json;

namespace {
Json parsed(const char *text)
{
    return Json::parse(text);
}

// Converts to local time itself and drops the seconds. A date still held in UTC therefore prints
// the same, which is why fromRow checks the time spec separately.
QString localIso(const QDateTime &dt)
{
    return dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
} // namespace

// Recordings and AI results under a fixed zone (Asia/Seoul, nine hours ahead of UTC), so the local calendar day
// of a recording near midnight is known.
class TestDesktopCloudRecording : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the first check and cleanupTestCase after the last one, so zone and
    // clock stay the same for all rows.
    void initTestCase();
    void cleanupTestCase();
    void fromRow_data();
    void fromRow();
    void displayTitle_data();
    void displayTitle();
    void statusLabel_data();
    void statusLabel();
    void joinCounters_data();
    void joinCounters();
    void sortByLocalDayAroundMidnight();
    void aiResult_data();
    void aiResult();

private:
    ManualClock m_clock{1'709'280'000'000};  // 2024-03-01T08:00:00Z, 17:00 in Seoul
};

void TestDesktopCloudRecording::initTestCase()
{
    fixed_zone::seoul();
    Clock::setInstance(&m_clock);
}

void TestDesktopCloudRecording::cleanupTestCase()
{
    Clock::setInstance(nullptr);
}

// The date columns hold Seoul time while the JSON holds UTC, so each expected hour is nine later
// than the one in the row.
void TestDesktopCloudRecording::fromRow_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("sizeBytes");
    QTest::addColumn<QString>("recordedAt");  // local
    QTest::addColumn<QString>("uploadedAt");
    QTest::addColumn<QString>("status");
    // 15:30 UTC plus nine hours passes midnight: the recording of 28 February falls on the 29th,
    // which exists because 2024 is a leap year.
    QTest::newRow("full row, dates in local time")
        << QByteArray(R"({"id":"r1","file_name":"회의.m4a","size_bytes":1024,"status":"active",
                          "recorded_at":"2024-02-28T15:30:00Z","uploaded_at":"2024-02-28T16:00:00Z"})")
        << QStringLiteral("회의.m4a") << qint64(1024) << QStringLiteral("2024-02-29 00:30")
        << QStringLiteral("2024-02-29 01:00") << QStringLiteral("active");
    // Both dates take created_at, 10:00 UTC and so 19:00 local. The row also lacks a name, a size
    // and a status, which get their defaults.
    QTest::newRow("null recorded_at and uploaded_at fall back to created_at")
        << QByteArray(R"({"id":"r2","recorded_at":null,"uploaded_at":null,"created_at":"2024-03-01T10:00:00Z"})")
        << QStringLiteral("녹음 파일") << qint64(0) << QStringLiteral("2024-03-01 19:00")
        << QStringLiteral("2024-03-01 19:00") << QStringLiteral("active");
    // With no date to fall back to, both take the manual clock's 17:00. The size is accepted as
    // text, and a status other than "active" is kept as given.
    QTest::newRow("no dates at all: now, and the upload the same instant")
        << QByteArray(R"({"id":"r3","size_bytes":"2048","status":"deleting"})") << QStringLiteral("녹음 파일")
        << qint64(2048) << QStringLiteral("2024-03-01 17:00") << QStringLiteral("2024-03-01 17:00")
        << QStringLiteral("deleting");
    // An unreadable date is treated like a missing one and does not fail the row. The boolean true
    // is not counted as a size of 1.
    QTest::newRow("unreadable date and wrong types fall back")
        << QByteArray(R"({"id":7,"file_name":null,"size_bytes":true,"recorded_at":"어제","status":null})")
        << QStringLiteral("녹음 파일") << qint64(0) << QStringLiteral("2024-03-01 17:00")
        << QStringLiteral("2024-03-01 17:00") << QStringLiteral("active");
    QTest::newRow("size as a real is cut") << QByteArray(R"({"size_bytes":10.9})") << QStringLiteral("녹음 파일")
                                           << qint64(10) << QStringLiteral("2024-03-01 17:00")
                                           << QStringLiteral("2024-03-01 17:00") << QStringLiteral("active");
}

void TestDesktopCloudRecording::fromRow()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, fileName);
    QFETCH(qint64, sizeBytes);
    QFETCH(QString, recordedAt);
    QFETCH(QString, uploadedAt);
    QFETCH(QString, status);
    const auto r = DesktopCloudRecording::fromRow(Json::parse(row.toStdString()));
    QCOMPARE(r.fileName(), fileName);
    QCOMPARE(r.sizeBytes(), sizeBytes);
    QCOMPARE(localIso(r.recordedAt()), recordedAt);
    QCOMPARE(r.recordedAt().timeSpec(), Qt::LocalTime);
    QCOMPARE(localIso(r.uploadedAt()), uploadedAt);
    QCOMPARE(r.status(), status);
    // A recording's own row carries no AI result; that comes later, through copyWithAiResult or
    // joinAndSort.
    QVERIFY(!r.hasAiResult());
}

// A name of exactly 14 digits, with or without _edit and a number, is shown as date and time with
// the seconds left out. Other names lose one audio extension at the end and have their control
// characters cleaned.
void TestDesktopCloudRecording::displayTitle_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("time stamp with capital M4A") << QStringLiteral("20240301093015.M4A") << QStringLiteral("2024.03.01 09:30");
    QTest::newRow("edited time stamp with wav") << QStringLiteral("20240301093015_edit2.wav") << QStringLiteral("2024.03.01 09:30");
    // The extension is matched in any case but _edit is not, so this name merely loses its .wav.
    QTest::newRow("edit in capitals is not a stamp") << QStringLiteral("20240301093015_EDIT2.wav")
                                                     << QStringLiteral("20240301093015_EDIT2");
    QTest::newRow("13 digits are not a stamp") << QStringLiteral("2024030109301.mp3") << QStringLiteral("2024030109301");
    // The digits are only cut into groups, so month 13 and hour 99 pass through. The row also
    // shows that a stamp needs no extension.
    QTest::newRow("digits never checked as a date") << QStringLiteral("99991399996600") << QStringLiteral("9999.13.99 99:66");
    QTest::newRow("_edit without a number") << QStringLiteral("20240301093015_edit.mp3")
                                            << QStringLiteral("20240301093015_edit");
    // Removing the extension leaves nothing, and an empty title would be a blank entry, so the
    // default name is used.
    QTest::newRow("only the extension") << QStringLiteral(".wav") << QStringLiteral("녹음 파일");
    QTest::newRow("only one extension removed") << QStringLiteral("a.mp3.mp3") << QStringLiteral("a.mp3");
    QTest::newRow("extension inside the name stays") << QStringLiteral("a.mp3 메모") << QStringLiteral("a.mp3 메모");
    // The extension must stand at the very end. The line break comes after it, so .mp3 stays, and
    // the space made from the break is not trimmed.
    QTest::newRow("line break after the extension is a space and keeps it") << QStringLiteral("a.mp3\n")
                                                                          << QStringLiteral("a.mp3 ");
    // Each character is replaced on its own, so \r\n gives two spaces and the tab one.
    QTest::newRow("line breaks inside are spaces") << QStringLiteral("주간\r\n회의\t메모.mp3")
                                                   << QStringLiteral("주간  회의 메모");
    // The override character would make the rest of the name display backwards, which can disguise
    // an ending. Only that character goes; .exe is not among the endings removed.
    QTest::newRow("a direction override is dropped") << QStringLiteral("\u202Egpj.exe") << QStringLiteral("gpj.exe");
    // The space between the two words is outside the direction marks and stays, and the extension
    // is still found at the end.
    QTest::newRow("isolates and embeddings are dropped")
        << QStringLiteral("\u2066회의\u2069 \u202A메모\u202C.mp3") << QStringLiteral("회의 메모");
    // These are full-width digits, which QChar::isDigit would accept; the stamp test must take
    // ASCII digits only.
    QTest::newRow("non-ASCII digits are not a stamp") << QStringLiteral("２０２４０３０１０９３０１５")
                                                      << QStringLiteral("２０２４０３０１０９３０１５");
    QTest::newRow("plain name") << QStringLiteral("주간 회의.mp3") << QStringLiteral("주간 회의");
}

void TestDesktopCloudRecording::displayTitle()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    // The row is built as a JSON value instead of being parsed from text, so line breaks and
    // direction characters in the names need no escaping.
    Json row = {{"id", "r"}, {"file_name", fileName.toStdString()}};
    QCOMPARE(DesktopCloudRecording::fromRow(row).displayTitle(), expected);
}

void TestDesktopCloudRecording::statusLabel_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("withAiRow");
    QTest::addColumn<QString>("expected");
    QTest::newRow("active without AI") << QStringLiteral("active") << false << QStringLiteral("음성");
    QTest::newRow("other status shown raw") << QStringLiteral("processing") << false << QStringLiteral("processing");
    QTest::newRow("AI row wins over any status") << QStringLiteral("processing") << true << QStringLiteral("AI 완료");
}

// The AI row is joined directly through copyWithAiResult, without a list.
void TestDesktopCloudRecording::statusLabel()
{
    QFETCH(QString, status);
    QFETCH(bool, withAiRow);
    QFETCH(QString, expected);
    const auto r = DesktopCloudRecording::fromRow(Json{{"id", "r"}, {"status", status.toStdString()}});
    // An empty object is enough to count as a result, while nullopt means none. What matters is
    // that a row exists, not what is in it.
    const auto joined = withAiRow ? r.copyWithAiResult(Json::object()) : r.copyWithAiResult(std::nullopt);
    QCOMPARE(joined.statusLabel(), expected);
}

// The list holds the single recording r1, so each table row varies only the AI side of the join.
void TestDesktopCloudRecording::joinCounters_data()
{
    QTest::addColumn<QByteArray>("aiRows");
    QTest::addColumn<bool>("hasAi");
    QTest::addColumn<qint64>("transcripts");
    QTest::addColumn<qint64>("summaries");
    QTest::addColumn<bool>("mindmap");
    // Text and reals are both accepted, and 7.9 is cut to 7.
    QTest::newRow("counters as text and real") << QByteArray(R"([{"recording_id":"r1","transcript_count":"7","summary_count":7.9,"has_mindmap":true}])")
                                               << true << qint64(7) << qint64(7) << true;
    // Unlike the counters, the flag must be a real boolean. The recording still has an AI result,
    // with both counters at 0.
    QTest::newRow("has_mindmap as text is false") << QByteArray(R"([{"recording_id":"r1","has_mindmap":"true"}])")
                                                  << true << qint64(0) << qint64(0) << false;
    // The rows are not added up: the expected count is 9, not 1 + 9 = 10.
    QTest::newRow("later row for one recording wins")
        << QByteArray(R"([{"recording_id":"r1","transcript_count":1},{"recording_id":"r1","transcript_count":9}])")
        << true << qint64(9) << qint64(0) << false;
    QTest::newRow("row of another recording") << QByteArray(R"([{"recording_id":"r2","transcript_count":3}])") << false
                                              << qint64(0) << qint64(0) << false;
    // An empty id and a missing one are skipped alike, so neither can be matched to a recording.
    QTest::newRow("row without id is skipped") << QByteArray(R"([{"recording_id":"","transcript_count":3},{"transcript_count":4}])")
                                               << false << qint64(0) << qint64(0) << false;
    // A single object is not taken as a list of one, even though its recording_id would match.
    QTest::newRow("AI rows that are not a list join nothing") << QByteArray(R"({"recording_id":"r1","transcript_count":2})")
                                                              << false << qint64(0) << qint64(0) << false;
}

void TestDesktopCloudRecording::joinCounters()
{
    QFETCH(QByteArray, aiRows);
    QFETCH(bool, hasAi);
    QFETCH(qint64, transcripts);
    QFETCH(qint64, summaries);
    QFETCH(bool, mindmap);
    QList<DesktopCloudRecording> list{DesktopCloudRecording::fromRow(Json{{"id", "r1"}})};
    DesktopCloudRecording::joinAndSort(list, Json::parse(aiRows.toStdString()));
    // Joining must neither add nor drop recordings. QCOMPARE leaves the function when it fails, so
    // list[0] below exists.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].hasAiResult(), hasAi);
    QCOMPARE(list[0].transcriptCount(), transcripts);
    QCOMPARE(list[0].summaryCount(), summaries);
    QCOMPARE(list[0].hasMindmap(), mindmap);
}

// The order has two directions: the newest day comes first, but within a day the earliest
// recording leads. So 4 May 00:10 and 09:00 come before 3 May 23:50. Sorting by instant alone
// would fail either way: newest first swaps the two of 4 May, and oldest first puts the evening of
// 3 May at the top.
void TestDesktopCloudRecording::sortByLocalDayAroundMidnight()
{
    // 3 May 23:50, 4 May 00:10 and 09:00 in Seoul; in UTC all three fall on 3 May or 4 May differently, so a
    // sort by the UTC day would put 00:10 with the evening before.
    const Json rows = parsed(R"([
        {"id":"late","recorded_at":"2024-05-03T14:50:00Z"},
        {"id":"morning","recorded_at":"2024-05-04T00:00:00Z"},
        {"id":"justAfterMidnight","recorded_at":"2024-05-03T15:10:00Z"}])");
    // The rows are appended in neither the expected order nor its reverse, so a sort that does
    // nothing is noticed.
    QList<DesktopCloudRecording> list;
    for (const Json &row : rows)
        list.append(DesktopCloudRecording::fromRow(row));
    // An empty list of AI rows leaves only the sorting to be checked.
    DesktopCloudRecording::joinAndSort(list, Json::array());
    QStringList order;
    // The local time is added to the id so that a failure shows whether the order or the zone is
    // wrong.
    for (const auto &r : list)
        order << r.id() + QLatin1Char('@') + localIso(r.recordedAt());
    QCOMPARE(order, (QStringList{QStringLiteral("justAfterMidnight@2024-05-04 00:10"),
                                 QStringLiteral("morning@2024-05-04 09:00"), QStringLiteral("late@2024-05-03 23:50")}));
}

// Rows name only the keys they are about; the remaining parts are expected empty, which checks the
// defaults for missing keys along the way.
void TestDesktopCloudRecording::aiResult_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("lines");   // speaker|text|start|end ("-" for none)
    QTest::addColumn<QStringList>("blocks");  // title|text
    QTest::addColumn<QString>("image");       // "<none>" for nothing
    QTest::addColumn<bool>("hasMindmap");
    QTest::addColumn<QStringList>("suggestions");
    // Four entries go in and one comes out: the blank text, the number and the bare string are
    // dropped without spoiling the good line after them.
    QTest::newRow("blank lines and non-objects dropped")
        << QByteArray(R"({"transcriptSegments":[{"text":"  "},3,"x",{"speaker":"민수","text":"안녕하세요","startMs":1200,"endMs":3400}]})")
        << QStringList{QStringLiteral("민수|안녕하세요|1200|3400")} << QStringList() << QStringLiteral("<none>") << false
        << QStringList();
    // A speaker is a label and becomes one line without direction characters, while the line break
    // in the spoken text is content and stays. A missing end shows as "-".
    QTest::newRow("speaker read as one line, the text kept as it is")
        << QByteArray(R"({"transcriptSegments":[{"speaker":"\u202E민수\n팀장","text":"첫 줄\n둘째 줄","startMs":0}]})")
        << QStringList{QStringLiteral("민수 팀장|첫 줄\n둘째 줄|0|-")} << QStringList() << QStringLiteral("<none>")
        << false << QStringList();
    QTest::newRow("all lines blank gives none") << QByteArray(R"({"transcriptSegments":[{"text":""},{"text":" \n"}]})")
                                                << QStringList() << QStringList() << QStringLiteral("<none>") << false
                                                << QStringList();
    // Null means no end just as a missing key does, but text that is no number is read as 0. A
    // missing start is 0, "5" is read as 5, and a missing speaker gets the default name.
    QTest::newRow("missing endMs is no end, unreadable endMs is 0")
        << QByteArray(R"({"transcriptSegments":[{"text":"a","startMs":"5"},{"text":"b","endMs":"abc"},{"text":"c","endMs":null}]})")
        << QStringList{QStringLiteral("화자|a|5|-"), QStringLiteral("화자|b|0|0"), QStringLiteral("화자|c|0|-")}
        << QStringList() << QStringLiteral("<none>") << false << QStringList();
    // The text decides whether a block is kept: without a title it gets the default one, but a
    // title with blank text is dropped.
    QTest::newRow("summary blocks: default title, blank text dropped")
        << QByteArray(R"({"summaryBlocks":[{"text":"핵심 내용"},{"title":"결정","text":" "},null]})") << QStringList()
        << QStringList{QStringLiteral("요약|핵심 내용")} << QStringLiteral("<none>") << false << QStringList();
    // An empty image text is still a value, unlike the null in the next row. An object is enough
    // for a mind map, even with no children.
    QTest::newRow("empty image stays empty, mind map kept raw")
        << QByteArray(R"({"mindmapImageBase64":"","mindmap":{"name":"회의","children":[]}})") << QStringList()
        << QStringList() << QString() << true << QStringList();
    QTest::newRow("mind map as a list is none") << QByteArray(R"({"mindmap":[1],"mindmapImageBase64":null})")
                                                << QStringList() << QStringList() << QStringLiteral("<none>") << false
                                                << QStringList();
    // The unknown icon key is ignored. The second entry fails because its label is empty, and the
    // third because it is no object.
    QTest::newRow("suggestions trimmed, invalid ones dropped")
        << QByteArray(R"({"suggestions":[{"action":" place ","label":"카페","query":"강남 카페","icon":"x"},{"action":"tel","label":"","query":"1"},"s"]})")
        << QStringList() << QStringList() << QStringLiteral("<none>") << false
        << QStringList{QStringLiteral("place|카페|강남 카페")};
    // A single object or text is never wrapped into a list, so all three lists are empty.
    QTest::newRow("lists of the wrong type") << QByteArray(R"({"transcriptSegments":{"text":"a"},"summaryBlocks":"b","suggestions":1})")
                                             << QStringList() << QStringList() << QStringLiteral("<none>") << false
                                             << QStringList();
}

void TestDesktopCloudRecording::aiResult()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, blocks);
    QFETCH(QString, image);
    QFETCH(bool, hasMindmap);
    QFETCH(QStringList, suggestions);
    const auto result = DesktopCloudAiResult::fromJson(Json::parse(json.toStdString()));
    QStringList gotLines;
    // The end is optional, so it is tested before its count is read. Printing "-" keeps a missing
    // end apart from an end at 0, which the table tells apart.
    for (const auto &s : result.transcriptSegments())
        gotLines << QStringLiteral("%1|%2|%3|%4").arg(s.speaker(), s.text(), QString::number(s.start().count()),
                                                      s.end() ? QString::number(s.end()->count()) : QStringLiteral("-"));
    QCOMPARE(gotLines, lines);
    QStringList gotBlocks;
    for (const auto &b : result.summaryBlocks())
        gotBlocks << b.title() + QLatin1Char('|') + b.text();
    QCOMPARE(gotBlocks, blocks);
    QCOMPARE(result.mindmapImageBase64().value_or(QStringLiteral("<none>")), image);
    // Only the presence of the mind map is compared, so these rows do not check what it contains.
    QCOMPARE(result.mindmap().has_value(), hasMindmap);
    QStringList gotSuggestions;
    for (const auto &s : result.suggestions())
        gotSuggestions << QStringLiteral("%1|%2|%3").arg(s.action(), s.label(), s.query());
    QCOMPARE(gotSuggestions, suggestions);
}

// Starts the checks on a QCoreApplication without a GUI, so they need no display.
QTEST_GUILESS_MAIN(TestDesktopCloudRecording)
#include "TestDesktopCloudRecording.moc"
