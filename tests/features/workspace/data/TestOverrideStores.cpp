/*
 * Checks how the transcript and summary override stores turn a recording id and its contents into
 * a JSON file below APPDATA, and what they give back for files that are whole, odd or cut off.
 * Some tests save first and look at the raw bytes; others put bytes at the path by hand and then
 * load them. A slot ending in _data fills the rows for the slot it is named after, and init and
 * cleanup run around each row. The environment variable, the clock instance and the write
 * interruption belong to the whole process, so cleanup has to undo them after each run.
 */
#include "FileBytes.h"
#include "features/workspace/data/DesktopSummaryOverrideStore.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/data/OverrideFile.h"

#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class TestOverrideStores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void transcriptRoundTrip();
    void transcriptFiles_data();
    void transcriptFiles();
    void summaryRoundTrip();
    void summaryFiles_data();
    void summaryFiles();
    void savedAt_data();
    void savedAt();
    void crashMidWriteKeepsOldFile();
    void neverSavedCreatesFolderGivesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // One test object serves the whole run, so an advance made in one test is still there in the
    // next; compare with nowMs(), not with this number. The odd 123 ms would show up a save that
    // keeps whole seconds only.
    ManualClock m_clock{1'767'225'600'123};  // 2026-01-01T00:00:00.123Z
    // Spells the folder out instead of asking the store, so a changed location fails the tests. An
    // empty name gives the folder itself.
    QString transcriptFile(const QString &name) const
    {
        return m_dir->path() + QStringLiteral("/Velmora AI/ai_transcript_overrides/") + name;
    }
    QString summaryFile(const QString &name) const
    {
        return m_dir->path() + QStringLiteral("/Velmora AI/ai_summary_overrides/") + name;
    }
};

void TestOverrideStores::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Has to come before the first store call of a test, and the path is a new one each time: a
    // folder remembered from an earlier test would no longer exist.
    qputenv("APPDATA", m_dir->path().toUtf8());
    Clock::setInstance(&m_clock);
}

// A failed check returns from its test at once, yet this still runs, so an interruption that was
// armed or a clock that was set does not reach the next test.
void TestOverrideStores::cleanup()
{
    Clock::setInstance(nullptr);
    OverrideFile::interruptNextWriteForTesting(-1);
    qunsetenv("APPDATA");
    // Deletes the folder with all the files the test saved.
    m_dir.reset();
}

void TestOverrideStores::fileNames_data()
{
    QTest::addColumn<QString>("recordingId");
    QTest::addColumn<QString>("file");

    QTest::newRow("separators replaced") << "a/b:c" << "a_b_c.json";
    // By the row above, a/b becomes a_b.json as well, so a save under either id goes to the same
    // file.
    QTest::newRow("ids differing only in replaced characters share a file") << "a:b" << "a_b.json";
    // The id is ..\..\x once the escapes are read. Its dots stay and its two backslashes become
    // underscores, which leaves a single name without a separator.
    QTest::newRow("a backslash cannot climb out") << "..\\..\\x" << ".._.._x.json";
    QTest::newRow("dots, underscores and dashes kept") << "rec_1.2-3" << "rec_1.2-3.json";
    // Two Hangul syllables give two underscores; replacing UTF-8 bytes would give six.
    QTest::newRow("Korean replaced character by character") << "녹음1" << "__1.json";
}

void TestOverrideStores::fileNames()
{
    QFETCH(QString, recordingId);
    QFETCH(QString, file);
    // Saving no lines and no names still has to write a file.
    DesktopTranscriptOverrideStore::save(recordingId, {}, {});
    QVERIFY2(QFile::exists(transcriptFile(file)), qPrintable(transcriptFile(file)));
    // Compares the whole listing, hidden files included, so a leftover beside the expected file
    // fails too.
    QCOMPARE(QDir(transcriptFile({})).entryList(QDir::Files | QDir::Hidden), QStringList{file});
}

void TestOverrideStores::transcriptRoundTrip()
{
    const QList<DesktopAiTranscriptSegment> lines{
        DesktopAiTranscriptSegment(QStringLiteral("S2"), QStringLiteral("안녕하세요"), 1234ms, 2500ms),
        DesktopAiTranscriptSegment(QStringLiteral("S1"), QStringLiteral("   "), 3000ms, std::nullopt),
    };
    // Given in this order on purpose: a sorted map would turn it round.
    const DesktopTranscriptOverrideStore::SpeakerNames names{{QStringLiteral("S2"), QStringLiteral("김하늘")},
                                                             {QStringLiteral("S1"), QStringLiteral("박서연")}};
    DesktopTranscriptOverrideStore::save(QStringLiteral("rec-1"), lines, names);

    const QByteArray raw = file_bytes::read(transcriptFile(QStringLiteral("rec-1.json")));
    QVERIFY2(raw.contains("\"speaker\":\"S2\",\"text\":\"안녕하세요\",\"startMs\":1234,\"endMs\":2500"), raw);
    QVERIFY2(raw.contains("{\"speaker\":\"S1\",\"text\":\"   \",\"startMs\":3000}"), raw);  // no endMs without an end
    QVERIFY2(raw.startsWith("{\"savedAt\":"), raw);

    const auto loaded = DesktopTranscriptOverrideStore::load(QStringLiteral("rec-1"));
    QVERIFY(loaded);
    QCOMPARE(*loaded, lines);  // blank lines stay, unlike the cloud reader
    QCOMPARE(DesktopTranscriptOverrideStore::loadSpeakerNames(QStringLiteral("rec-1")), names);
}

void TestOverrideStores::transcriptFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("lines");   // -1: nothing
    QTest::addColumn<QStringList>("speakerLabels");

    QTest::newRow("empty segments list is an empty list, not nothing") << QByteArray(R"({"segments":[]})") << 0
                                                                       << QStringList();
    // Lines and names are read independently: load gives nothing here, while loadSpeakerNames
    // still finds S1.
    QTest::newRow("segments missing is nothing") << QByteArray(R"({"speakerNames":{"S1":"A"}})") << -1
                                                 << QStringList{"S1"};
    QTest::newRow("segments not a list is nothing") << QByteArray(R"({"segments":{}})") << -1 << QStringList();
    QTest::newRow("not JSON (cut off mid-write)") << QByteArray(R"({"segments":[{"speaker":"S1")") << -1
                                                  << QStringList();
    QTest::newRow("JSON but not an object") << QByteArray(R"([1,2])") << -1 << QStringList();
    // Of four entries the 1 and the "x" go, which leaves 2. The two kept have only a text, so a
    // missing speaker or start does not cost a line.
    QTest::newRow("a line that is not an object is skipped alone")
        << QByteArray(R"({"segments":[1,{"text":"a"},"x",{"text":"b"}]})") << 2 << QStringList();
    QTest::newRow("a speaker name that is a number is left out")
        << QByteArray(R"({"segments":[],"speakerNames":{"S1":"A","S2":7,"S3":"C"}})") << 0 << QStringList{"S1", "S3"};
}

void TestOverrideStores::transcriptFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, lines);
    QFETCH(QStringList, speakerLabels);
    (void)DesktopTranscriptOverrideStore::load(QStringLiteral("r"));  // creates the folder
    file_bytes::write(transcriptFile(QStringLiteral("r.json")), contents);

    const auto loaded = DesktopTranscriptOverrideStore::load(QStringLiteral("r"));
    // Keeps an empty list (0) apart from no result at all (-1).
    QCOMPARE(loaded ? int(loaded->size()) : -1, lines);
    QStringList labels;
    for (const auto &entry : DesktopTranscriptOverrideStore::loadSpeakerNames(QStringLiteral("r")))
        labels << entry.first;
    QCOMPARE(labels, speakerLabels);
}

void TestOverrideStores::summaryRoundTrip()
{
    const QList<DesktopAiSummaryBlock> blocks{DesktopAiSummaryBlock(QStringLiteral("개요"), QStringLiteral("회의 요약")),
                                              DesktopAiSummaryBlock(QStringLiteral("할 일"), QStringLiteral("- 공유"))};
    const DesktopAiNoteMindmap mindmap(QStringLiteral("중심"),
                                       {DesktopAiNoteMindmapBranch(QStringLiteral("가지"), {QStringLiteral("항목")})});
    DesktopSummaryOverrideStore::save(QStringLiteral("rec-1"), blocks, QStringLiteral(" aGVsbG8= "), mindmap);

    const QByteArray raw = file_bytes::read(summaryFile(QStringLiteral("rec-1.json")));
    QVERIFY2(raw.contains(R"("mindmapImageBase64":" aGVsbG8= ")"), raw);  // written untrimmed
    QVERIFY2(raw.contains(R"("mindmap":{"center":"중심","branches":[{"title":"가지","items":["항목"]}]})"), raw);

    const auto loaded = DesktopSummaryOverrideStore::load(QStringLiteral("rec-1"));
    QVERIFY(loaded);
    QCOMPARE(loaded->summaryBlocks, blocks);
    // The spaces around the image text survive both the save and the load.
    QCOMPARE(loaded->mindmapImageBase64, std::optional<QString>(QStringLiteral(" aGVsbG8= ")));

    // An image of spaces is no image: the key is left out.
    DesktopSummaryOverrideStore::save(QStringLiteral("rec-2"), blocks, QStringLiteral("   "), std::nullopt);
    const QByteArray second = file_bytes::read(summaryFile(QStringLiteral("rec-2.json")));
    QVERIFY2(!second.contains("mindmapImageBase64") && !second.contains("\"mindmap\""), second);
    QCOMPARE(DesktopSummaryOverrideStore::load(QStringLiteral("rec-2"))->mindmapImageBase64, std::nullopt);
}

void TestOverrideStores::summaryFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("titles");
    // A marker is needed because an empty string is a result of its own here.
    QTest::addColumn<QString>("image");   // "<none>" for nothing

    // Unlike a transcript without segments, which loads as nothing.
    QTest::newRow("without summaryBlocks: an override with no blocks") << QByteArray(R"({"savedAt":"x"})") << true
                                                                       << QStringList() << "<none>";
    // A goes because its text is blank, although it has a title; 7 goes because it is no object.
    // Only the block with text "t" is left, under the default title.
    QTest::newRow("blank blocks dropped, missing title is 요약")
        << QByteArray(R"({"summaryBlocks":[{"title":"A","text":" "},{"text":"t"},7]})") << true << QStringList{"요약"}
        << "<none>";
    QTest::newRow("an empty image text comes back empty, not as nothing")
        << QByteArray(R"({"summaryBlocks":[],"mindmapImageBase64":""})") << true << QStringList() << "";
    QTest::newRow("not an object is nothing") << QByteArray(R"("text")") << false << QStringList() << "<none>";
    QTest::newRow("not JSON is nothing") << QByteArray("{\"summaryBlocks\":[") << false << QStringList() << "<none>";
}

void TestOverrideStores::summaryFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, found);
    QFETCH(QStringList, titles);
    QFETCH(QString, image);
    (void)DesktopSummaryOverrideStore::load(QStringLiteral("r"));
    file_bytes::write(summaryFile(QStringLiteral("r.json")), contents);

    const auto loaded = DesktopSummaryOverrideStore::load(QStringLiteral("r"));
    QCOMPARE(bool(loaded), found);
    // Without a result there are no titles or image to compare.
    if (!loaded)
        return;
    QStringList loadedTitles;
    for (const DesktopAiSummaryBlock &block : loaded->summaryBlocks)
        loadedTitles << block.title();
    QCOMPARE(loadedTitles, titles);
    QCOMPARE(loaded->mindmapImageBase64.value_or(QStringLiteral("<none>")), image);
}

void TestOverrideStores::savedAt_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QDateTime>("expected");

    // QDateTime compares moments, so a value that keeps its +09:00 offset still equals the UTC
    // one.
    QTest::newRow("an offset is honoured: 09:00 in Seoul is midnight UTC")
        << QByteArray(R"({"savedAt":"2026-01-01T09:00:00.000+09:00"})")
        << QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // Both sides are taken in the zone of the machine, so the row holds wherever it runs.
    QTest::newRow("an older file without offset is local time")
        << QByteArray(R"({"savedAt":"2024-05-01T10:20:30.123"})")
        << QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123), Qt::LocalTime);
    QTest::newRow("savedAt not a text: no time") << QByteArray(R"({"savedAt":20260101})") << QDateTime();
    QTest::newRow("savedAt that does not parse: no time") << QByteArray(R"({"savedAt":"yesterday"})") << QDateTime();
}

void TestOverrideStores::savedAt()
{
    QFETCH(QByteArray, contents);
    QFETCH(QDateTime, expected);
    (void)DesktopSummaryOverrideStore::load(QStringLiteral("r"));
    file_bytes::write(summaryFile(QStringLiteral("r.json")), contents);
    const auto loaded = DesktopSummaryOverrideStore::loadSavedAt(QStringLiteral("r"));
    // No result is turned into an invalid QDateTime, which is what the rows without a time expect.
    QCOMPARE(loaded.value_or(QDateTime()), expected);

    // What a save writes reads back as the same moment, so the caller's stale test (an upload later than the
    // save) compares like with like.
    DesktopTranscriptOverrideStore::save(QStringLiteral("t"), {}, {});
    const auto written = DesktopTranscriptOverrideStore::loadSavedAt(QStringLiteral("t"));
    QVERIFY(written);
    // Equal to the millisecond, so neither rounding nor a shift of zone gets through.
    QCOMPARE(written->toMSecsSinceEpoch(), m_clock.nowMs());
    QVERIFY(*written < QDateTime::fromMSecsSinceEpoch(m_clock.nowMs() + 1000, Qt::UTC));
}

void TestOverrideStores::crashMidWriteKeepsOldFile()
{
    const QList<DesktopAiSummaryBlock> first{DesktopAiSummaryBlock(QStringLiteral("개요"), QStringLiteral("첫 요약"))};
    DesktopSummaryOverrideStore::save(QStringLiteral("rec"), first, std::nullopt, std::nullopt);
    const QByteArray before = file_bytes::read(summaryFile(QStringLiteral("rec.json")));

    // Armed only after the first save, so that it hits the second and there is an old file to
    // keep.
    OverrideFile::interruptNextWriteForTesting(10);
    // The second save would carry another savedAt as well as another text, so any part of it that
    // reached the file changes the bytes compared below.
    m_clock.advance(1min);
    DesktopSummaryOverrideStore::save(QStringLiteral("rec"),
                                      {DesktopAiSummaryBlock(QStringLiteral("개요"), QStringLiteral("둘째"))},
                                      std::nullopt, std::nullopt);

    QCOMPARE(file_bytes::read(summaryFile(QStringLiteral("rec.json"))), before);
    QCOMPARE(DesktopSummaryOverrideStore::load(QStringLiteral("rec"))->summaryBlocks, first);
    // No visible piece of the interrupted write stands beside the old file.
    QCOMPARE(QDir(summaryFile({})).entryList(QDir::Files), QStringList{QStringLiteral("rec.json")});
}

// The folder checks come last because the loads above them are what creates the folders; the
// temporary directory starts out empty.
void TestOverrideStores::neverSavedCreatesFolderGivesNothing()
{
    QVERIFY(!DesktopTranscriptOverrideStore::load(QStringLiteral("new")));
    QVERIFY(DesktopTranscriptOverrideStore::loadSpeakerNames(QStringLiteral("new")).isEmpty());
    QVERIFY(!DesktopTranscriptOverrideStore::loadSavedAt(QStringLiteral("new")));
    QVERIFY(!DesktopSummaryOverrideStore::load(QStringLiteral("new")));
    QVERIFY(QDir(transcriptFile({})).exists());
    QVERIFY(QDir(summaryFile({})).exists());
}

// Runs without a GUI application, as the stores need no window. The class has Q_OBJECT in a source
// file, so its moc output must be included after it.
QTEST_GUILESS_MAIN(TestOverrideStores)
#include "TestOverrideStores.moc"
