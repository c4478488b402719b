/*
 * Drives the per-recording tick list and the JSON file behind it, with APPDATA pointed at a
 * temporary folder so that files land there. The file name and load cases call the file store
 * directly, while the lost tick cases put HeldStore between the checklist and the file, so that a
 * load or save stays open until the scenario releases it. A scenario must finish its loads and
 * saves itself, as the closing checks compare the file with both the expected JSON and the
 * checklist's map. The store has to be installed before the checklist is requested, since
 * requesting it starts the load.
 */
#include "FileBytes.h"
#include "SeamScope.h"
#include "core/async/Completion.h"
#include "features/workspace/data/ActionChecklist.h"
#include "features/workspace/data/DesktopActionStore.h"
#include "features/workspace/data/OverrideFile.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>

using namespace Qt::StringLiterals;
using Checks = ActionChecklist::Checks;

namespace {



// A store that holds the load open until the test answers it, and either writes each save at once or holds it
// too, writing the file only when the test lets that save finish (as a slow disk would).
struct HeldStore
{
    // Read as a load starts, so a change made later does not release a load that is already
    // waiting.
    bool holdLoads = true;
    bool holdSaves = false;
    int loads = 0;
    int saves = 0;
    async::Completion<Checks> load;
    struct Save
    {
        QString id;
        Checks checks;
        async::Completion<bool> done;
    };
    // Oldest first, matching the order in which the checklist asked for the saves.
    std::deque<Save> pendingSaves;

    // Both functions keep a pointer to this object, so it must stay in place for as long as they
    // may be called.
    ActionChecklist::Store store()
    {
        return {
            [this](QString id) -> QCoro::Task<Checks> {
                ++loads;
                if (!holdLoads)
                    co_return DesktopActionStore::load(id);
                // The copy shares its state with the member, so finishLoad can still wake it, and
                // it lives in the coroutine, which needs nothing from the lambda after resuming.
                const async::Completion<Checks> held = load;
                co_return co_await held.wait();
            },
            [this](QString id, Checks checks) -> QCoro::Task<bool> {
                ++saves;
                if (!holdSaves)
                    co_return DesktopActionStore::save(id, checks);
                pendingSaves.push_back({id, checks, {}});
                // Copied out of the queue because finishSave removes the element before this
                // coroutine resumes.
                const async::Completion<bool> held = pendingSaves.back().done;
                co_return co_await held.wait();
            },
        };
    }
    /// Answers the held load with what the file holds now, and lets the checklist take it.
    void finishLoad(const QString &id)
    {
        // The file is read at this moment, not when the load was requested, so a save that slipped
        // in earlier would show up in the answer.
        load.complete(DesktopActionStore::load(id));
        settle();
    }
    /// Lets the oldest held save write its map and finish.
    void finishSave()
    {
        // Taken off the queue before it completes, because settling lets the checklist start its
        // next save, which appends to the same queue.
        Save save = std::move(pendingSaves.front());
        pendingSaves.pop_front();
        // The write is the argument, so the file is on disk before the waiting save hears of its
        // result.
        save.done.complete(DesktopActionStore::save(save.id, save.checks));
        settle();
    }
    // A completion resumes its waiters through the event loop.
    static void settle()
    {
        // More than one pass, since a resumed waiter may post further events of its own.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

struct Fixture
{
    // Declared before the checklist so that it is destroyed after it, as the checklist's store
    // points here.
    HeldStore held;
    std::shared_ptr<ActionChecklist> checklist;
    QString file;
};

using Scenario = std::function<void(Fixture &)>;

// Parsing and dumping both sides keeps whitespace out of the comparison. Text that does not parse
// comes back marked, so a failed comparison prints the raw content.
QString canonical(const QByteArray &json)
{
    const auto value = json::parse(json);
    return value ? QString::fromUtf8(json::dump(*value)) : u"<no JSON: "_s + QString::fromUtf8(json) + u'>';
}

} // namespace

// Lets a test data column carry a Scenario. It stands outside the unnamed namespace because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(Scenario)

class TestActionChecklist : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void load_data();
    void load();
    void lostTicks_data();
    void lostTicks();
    void interruptedWriteKeepsTheOldFile();
    void withoutAppDataNorProfileNeverAtTheRoot();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    SeamScope m_appData;
    SeamScope m_store;
    QString folder() const { return m_dir->path() + u"/Velmora AI/ai_action_checks"_s; }
};

void TestActionChecklist::init()
{
    // Runs before each data row, so no row sees files written by another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_appData = SeamScope::environment("APPDATA", m_dir->path().toUtf8());
}

void TestActionChecklist::cleanup()
{
    // A failed check leaves its test early, so the store and the write interruption are reset
    // here. The environment is restored before the folder it names is deleted.
    m_store = SeamScope();
    OverrideFile::interruptNextWriteForTesting(-1);
    m_appData = SeamScope();
    m_dir.reset();
}

void TestActionChecklist::fileNames_data()
{
    QTest::addColumn<QString>("recordingId");
    QTest::addColumn<QString>("file");
    const QString hundred(100, u'a');
    const QString long300 = hundred + QString(200, u'b');
    // Sixteen hex digits, the first 8 bytes of the SHA-256 over the whole id in UTF-8. An id of
    // 300 letters thus gives 100 + 16 characters before the extension.
    const auto hashed = [](const QString &id) {
        return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    };
    // Each of the three slashes becomes an underscore and the dots stay, which leaves a single
    // path component.
    QTest::newRow("a slash cannot climb out") << u"../../etc/passwd"_s << u".._.._etc_passwd.json"_s;
    QTest::newRow("a backslash and a drive colon cannot either") << u"C:\\Windows\\x"_s << u"C__Windows_x.json"_s;
    QTest::newRow("two dots alone stay a name inside the folder") << u".."_s << u"...json"_s;
    QTest::newRow("control characters are replaced") << u"a\nb\tc\u0001"_s << u"a_b_c_.json"_s;
    QTest::newRow("100 characters keep today's name") << hundred << hundred + u".json"_s;
    QTest::newRow("300 characters are cut at 100 and followed by their digest")
        << long300 << hundred + hashed(long300) + u".json"_s;
    // Shares its first 100 characters with the row above, so only the digest keeps the two apart.
    QTest::newRow("a long id differing after the cut gets a file of its own")
        << hundred + QString(200, u'c') << hundred + hashed(hundred + QString(200, u'c')) + u".json"_s;
}

void TestActionChecklist::fileNames()
{
    QFETCH(QString, recordingId);
    QFETCH(QString, file);
    const QString path = DesktopActionStore::file(recordingId);
    QCOMPARE(QFileInfo(path).fileName(), file);
    QCOMPARE(QFileInfo(path).absoluteDir().absolutePath(), QDir(folder()).absolutePath());
    QVERIFY(DesktopActionStore::save(recordingId, {{u"할 일"_s, true}}));
    // Hidden files are listed too, because names such as ".._.._etc_passwd.json" start with a dot
    // and would be left out on Unix. The exact list also proves that saving leaves no temporary
    // file behind.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    QCOMPARE(DesktopActionStore::load(recordingId), (Checks{{u"할 일"_s, true}}));
}

void TestActionChecklist::load_data()
{
    QTest::addColumn<std::optional<QByteArray>>("contents");  // none: no file
    QTest::addColumn<Checks>("checks");
    QTest::newRow("no file gives no ticks") << std::optional<QByteArray>() << Checks{};
    QTest::newRow("a JSON array gives none") << std::optional<QByteArray>(R"([true,false])"_ba) << Checks{};
    QTest::newRow("not JSON gives none") << std::optional<QByteArray>(R"({"a":tr)"_ba) << Checks{};
    // The number, string, null and object are dropped rather than converted, while "d" stays as an
    // explicit false entry.
    QTest::newRow("only the boolean members count")
        << std::optional<QByteArray>(R"({"a":true,"b":1,"c":"true","d":false,"e":null,"f":{"x":true}})"_ba)
        << Checks{{u"a"_s, true}, {u"d"_s, false}};
    // The raw string needs its own delimiter, since the text contains a closing bracket followed
    // by a quote, which would end a plain one.
    QTest::newRow("Korean line texts as names") << std::optional<QByteArray>(R"j({"박지민: 디자인 시안 공유 (목요일)":true})j"_ba)
                                                << Checks{{u"박지민: 디자인 시안 공유 (목요일)"_s, true}};
}

void TestActionChecklist::load()
{
    QFETCH(std::optional<QByteArray>, contents);
    QFETCH(Checks, checks);
    if (contents)
        file_bytes::write(DesktopActionStore::file(u"rec"_s), *contents);
    QCOMPARE(DesktopActionStore::load(u"rec"_s), checks);
    // The folder exists once loaded, so the first tick only has to write its file.
    QVERIFY(QDir(folder()).exists());
}

void TestActionChecklist::lostTicks_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QByteArray>("file");

    // The load brings A true and B false; the earlier tick on B overrides the stored false, and A
    // is carried into the save.
    QTest::newRow("a tick before the load ends wins, and its save keeps the other stored entries")
        << R"({"A":true,"B":false})"_ba << Scenario([](Fixture &f) {
               f.checklist->set(u"B"_s, true);
               QVERIFY(f.checklist->isDone(u"B"_s, false));  // at once, while the load still runs
               QCOMPARE(f.held.saves, 0);                    // nothing written over the stored entries yet
               f.held.finishLoad(f.checklist->recordingId());
               QVERIFY(f.checklist->isDone(u"B"_s, false));
               QVERIFY(f.checklist->isDone(u"A"_s, false));
           }) << R"({"A":true,"B":true})"_ba;
    QTest::newRow("a stored tick unticked before the load ends stays unticked")
        << R"({"A":true})"_ba << Scenario([](Fixture &f) {
               f.checklist->set(u"A"_s, false);
               f.held.finishLoad(f.checklist->recordingId());
               // The second argument is the opposite of the expected answer, so a result that
               // merely echoed it would fail.
               QVERIFY(!f.checklist->isDone(u"A"_s, true));
           }) << R"({"A":false})"_ba;
    // Saves are not held here, so each change reaches the file at once, including those made
    // through the second pointer.
    QTest::newRow("two views ticking in turn share one checklist, loaded once")
        << R"({"S":true})"_ba << Scenario([](Fixture &f) {
               f.held.finishLoad(f.checklist->recordingId());
               const std::shared_ptr<ActionChecklist> book = ActionChecklist::of(f.checklist->recordingId());
               QCOMPARE(book.get(), f.checklist.get());
               f.checklist->set(u"A"_s, true);
               book->set(u"B"_s, true);
               f.checklist->set(u"A"_s, false);
               QCOMPARE(f.held.loads, 1);
           }) << R"({"A":false,"B":true,"S":true})"_ba;
    // The first save carries only A ticked. The three changes that follow wait behind it and are
    // merged into one second save with A false, B and C true, hence two saves for four changes.
    QTest::newRow("quick ticks while a save is held: the file ends with the last map")
        << R"({})"_ba << Scenario([](Fixture &f) {
               f.held.holdSaves = true;
               f.held.finishLoad(f.checklist->recordingId());
               f.checklist->set(u"A"_s, true);
               f.checklist->set(u"B"_s, true);
               f.checklist->set(u"C"_s, true);
               f.checklist->set(u"A"_s, false);
               QCOMPARE(f.held.pendingSaves.size(), size_t(1));  // one write at a time, in order
               f.held.finishSave();
               QCOMPARE(f.held.pendingSaves.size(), size_t(1));  // the newest map, once
               f.held.finishSave();
               QCOMPARE(f.held.saves, 2);
           }) << R"({"A":false,"B":true,"C":true})"_ba;
}

void TestActionChecklist::lostTicks()
{
    QFETCH(QByteArray, stored);
    QFETCH(Scenario, scenario);
    QFETCH(QByteArray, file);
    Fixture f;
    // Installed before the checklist is created, so that its first load already goes through the
    // held store.
    m_store = SeamScope([&f]() { ActionChecklist::setStoreForTesting(f.held.store()); },
                        []() { ActionChecklist::setStoreForTesting(std::nullopt); });
    // The row name's first 20 characters serve as the id, for example "two views ticking in",
    // giving each row a recording of its own.
    const QString id = QString::fromLatin1(QTest::currentDataTag()).left(20);
    file_bytes::write(DesktopActionStore::file(id), stored);
    f.checklist = ActionChecklist::of(id);
    // A failed check inside the scenario returns from the lambda alone, so the checks below still
    // run.
    scenario(f);
    QVERIFY(f.held.pendingSaves.empty());
    QCOMPARE(canonical(file_bytes::read(DesktopActionStore::file(id))), canonical(file));
    // The file holds exactly the map on screen.
    QCOMPARE(DesktopActionStore::load(id), f.checklist->checks());
}

// A crash in the middle of a save leaves the last complete file; the tick stays on screen, and the next change
// writes the whole map again.
void TestActionChecklist::interruptedWriteKeepsTheOldFile()
{
    const QString id = u"rec-crash"_s;
    QVERIFY(DesktopActionStore::save(id, {{u"A"_s, true}}));
    const QByteArray before = file_bytes::read(DesktopActionStore::file(id));
    const std::shared_ptr<ActionChecklist> checklist = ActionChecklist::of(id);
    // With the real store the load is over by the time the checklist is returned, so the changes
    // below save straight away.
    QVERIFY(checklist->isLoaded());
    // Affects one write only: the save of B fails, and the save of C goes through.
    OverrideFile::interruptNextWriteForTesting(4);
    checklist->set(u"B"_s, true);
    QCOMPARE(file_bytes::read(DesktopActionStore::file(id)), before);
    QVERIFY(checklist->isDone(u"B"_s, false));
    // The stored map gains B as well as C, which shows that the failed save's tick was kept in
    // memory.
    checklist->set(u"C"_s, true);
    QCOMPARE(DesktopActionStore::load(id), (Checks{{u"A"_s, true}, {u"B"_s, true}, {u"C"_s, true}}));
}

// Where neither APPDATA nor USERPROFILE is set, a path built from them alone would start at the root of the file
// system and every save would fail; the configuration folder takes their place.
void TestActionChecklist::withoutAppDataNorProfileNeverAtTheRoot()
{
    QTemporaryDir config;
    // The scopes need names to last until the end of the test. They are undone in reverse order,
    // before the configuration folder declared above them is removed.
    const SeamScope appData = SeamScope::environment("APPDATA", std::nullopt);
    const SeamScope profile = SeamScope::environment("USERPROFILE", std::nullopt);
    const SeamScope xdg = SeamScope::environment("XDG_CONFIG_HOME", config.path().toUtf8());
    QCOMPARE(DesktopActionStore::file(u"rec"_s), config.path() + u"/Velmora AI/ai_action_checks/rec.json"_s);
    QVERIFY(DesktopActionStore::save(u"rec"_s, {{u"A"_s, true}}));
    QCOMPARE(DesktopActionStore::load(u"rec"_s), (Checks{{u"A"_s, true}}));
}

// Creates the application object whose events HeldStore::settle processes.
QTEST_MAIN(TestActionChecklist)
#include "TestActionChecklist.moc"
