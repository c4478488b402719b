/*
 * Drives the transcript editor of a recording pane with fake services, fake dialogs and a
 * hand-moved clock, while override files go through the real store into a temporary folder. Tests
 * write transcripts as one-line specs, which are parsed into segments, shown as a server answer,
 * changed through the editor, and turned back into specs for comparison. Results are compared in
 * up to three places: the lines in effect, the stored file and the count of saves. Loads and polls
 * arrive through the event loop, so a change of recording or of the clock is followed by a pump
 * before its effect is read. Fixtures are rebuilt for each data row, so no file, undo or name
 * passes from one row to the next.
 */
#include "FakeRecordingDetailServices.h"
#include "FakeTranscriptDialogs.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;
using Lines = QList<DesktopAiTranscriptSegment>;
using Names = DesktopTranscriptOverrideStore::SpeakerNames;
using Choice = TranscriptDialogs::SpeakerChoice;

namespace {

// Lines written as "speaker:text@start-end|...", times in seconds, an empty end for none.
Lines lines(const QString &spec)
{
    // The separators limit what a spec can hold: no '|' anywhere, no ':' in a speaker and no '@'
    // in a text. Blanks are kept as written, which the trimming cases rely on: "A: 앞 @0-4" gives
    // speaker "A" and text " 앞 ", from 0 s to 4 s.
    Lines out;
    // Splitting an empty string gives one empty item, so without this return an empty spec would
    // become one blank segment instead of no lines.
    if (spec.isEmpty())
        return out;
    for (const QString &item : spec.split(u'|')) {
        const QString speaker = item.section(u':', 0, 0);
        const QString rest = item.section(u':', 1);
        const QString text = rest.section(u'@', 0, 0);
        const QString times = rest.section(u'@', 1);
        // "5-" leaves this empty and the segment gets no end, while "5-0" would give an end at 0
        // s; the two are different values.
        const QString end = times.section(u'-', 1);
        out << DesktopAiTranscriptSegment(speaker, text, std::chrono::seconds(times.section(u'-', 0, 0).toInt()),
                                          end.isEmpty() ? std::nullopt
                                                        : std::optional<std::chrono::milliseconds>(std::chrono::seconds(end.toInt())));
    }
    return out;
}

// The inverse of lines() for times in whole seconds. Milliseconds are cut by the division, so 4999
// ms would read as 4; a difference below a second does not show in a comparison of specs.
QString spec(const Lines &in)
{
    QStringList items;
    for (const DesktopAiTranscriptSegment &l : in)
        items << l.speaker() + u':' + l.text() + u'@' + QString::number(l.start().count() / 1000) + u'-'
                     + (l.end() ? QString::number(l.end()->count() / 1000) : QString());
    return items.join(u'|');
}

// Builds the row handed to the pane. Tests pass another transcript count, such as 4 after the
// default 3, to present the same id as a changed row and get it loaded again; a later upload time
// makes the server's lines win over a stored override.
DesktopCloudRecording recording(const QString &id, int transcripts = 3, const char *uploaded = "2025-03-07T10:00:00")
{
    return DesktopCloudRecording::fromRow(Json{{"id", id.toStdString()},
                                               {"file_name", "회의.mp3"},
                                               {"size_bytes", 1536},
                                               {"recorded_at", "2025-03-07T09:05:00"},
                                               {"uploaded_at", uploaded}})
        .copyWithAiResult(Json{{"transcript_count", transcripts}, {"summary_count", 1}});
}

// A server answer that carries transcript lines and leaves the other parts empty.
DesktopCloudAiResult result(const Lines &l)
{
    return DesktopCloudAiResult(l, {}, std::nullopt, std::nullopt, {});
}

// Reads the file through the store and not through the pane's state, so an edit that was shown but
// not saved is noticed. A missing file gives "(no file)", because an empty string already stands
// for a saved list without lines.
QString storedSpec(const QString &id)
{
    const std::optional<Lines> stored = DesktopTranscriptOverrideStore::load(id);
    return stored ? spec(*stored) : u"(no file)"_s;
}

const char kFour[] = "A:하나@0-4|B:둘@5-9|A:셋@10-14|C:넷@15-19";

} // namespace

// The transcript corrections over the pane's state: each rule of editing, merging, undoing, speakers and names,
// read back from the override file through the store, and the answers of dialogs that come when the pane shows
// something else.
class TestTranscriptEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void merge_data();
    void merge();
    void thirtyOneMergesKeepThirtyUndos();
    void undoBringsBackTheWholeListAndKeepsNames();
    void deleting_data();
    void deleting();
    void editing_data();
    void editing();
    void reassigning_data();
    void reassigning();
    void newSpeakerNumbering();
    void names_data();
    void names();
    void roster_data();
    void roster();
    void answerForTheRecordingAsked_data();
    void answerForTheRecordingAsked();
    void nothingSavedWhileLinesAreLoading();
    void sameRecordingReloadedWithOtherLinesEmptiesTheUndos_data();
    void sameRecordingReloadedWithOtherLinesEmptiesTheUndos();
    void hiddenSpeakerLeavingTheRoster_data();
    void hiddenSpeakerLeavingTheRoster();

private:
    /// Shows recording id with these server lines and answers every load.
    void show(const Lines &serverLines, const QString &id = u"r"_s);
    // Asked from the state at each call, so it needs the state that init() builds and cleanup()
    // drops.
    [[nodiscard]] TranscriptEditor *editor() const { return m_state->transcript(); }
    [[nodiscard]] QString shown() const { return spec(m_state->linesInEffect()); }

    // Declared ahead of the scope that hands out its address, so it outlives that scope even when
    // members are destroyed without cleanup().
    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::optional<SeamScope> m_folderScope;
    // A fresh folder for each test row; the override files of one row cannot be found by the next.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<FakeRecordingDetailServices> m_fake;
    std::shared_ptr<FakeTranscriptDialogs> m_dialogs;
    std::unique_ptr<RecordingDetailState> m_state;
};

// Qt Test calls this before each test function and, for functions with data, before each row. The
// clock and the folder are in place before the state is built, so the state does not start on the
// real clock or the user's own folder.
void TestTranscriptEditor::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_folder = std::make_unique<QTemporaryDir>();
    // The folder has to exist by now, since the first lambda reads its path. The store's functions
    // are static and take no folder, so the environment variable is what leads them to the
    // temporary one.
    m_folderScope.emplace([this]() { qputenv("APPDATA", m_folder->path().toUtf8()); }, []() { qunsetenv("APPDATA"); });
    m_fake = std::make_shared<FakeRecordingDetailServices>();
    m_fake->autoAnswer = true;
    // Saves then reach the real store as well as being counted in the fake's list, so a test can
    // check both how often something was saved and what the file holds.
    m_fake->realTranscriptStore = true;
    m_fake->answers.audioUrls = {{u"r"_s, u"https://audio.example/r.mp3"_s}, {u"s"_s, u"https://audio.example/s.mp3"_s}};
    m_dialogs = std::make_shared<FakeTranscriptDialogs>();
    m_state = std::make_unique<RecordingDetailState>(m_fake);
    m_state->transcript()->setDialogs(m_dialogs);
}

// Takes things down in the reverse order of their use. The state goes first, and the pump then
// lets calls still queued run while the fake, the folder and the clock exist.
void TestTranscriptEditor::cleanup()
{
    m_state.reset();
    FakeRecordingDetailServices::pump();
    m_dialogs.reset();
    m_fake.reset();
    // The variable is cleared before the folder it names is deleted.
    m_folderScope.reset();
    m_folder.reset();
    m_clockScope.reset();
}

// Opens the pane the first time and switches the recording after that. A failed check in here
// returns from this helper alone; the calling test goes on and stops at its own next failing
// check.
void TestTranscriptEditor::show(const Lines &serverLines, const QString &id)
{
    m_fake->answers.aiResults.insert(id, result(serverLines));
    if (m_state->isOpen())
        m_state->setRecording(recording(id));
    else
        m_state->open(recording(id));
    FakeRecordingDetailServices::pump();
    // Compares just whether there are lines. Which lines are in effect can depend on an override
    // file written beforehand, so their content is left to the caller.
    QCOMPARE(spec(m_state->linesInEffect()).isEmpty(), serverLines.isEmpty());
}

// Each row gives the lines, the two indexes and the resulting spec. Line order decides which text
// comes first and whose speaker is kept.
void TestTranscriptEditor::merge_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("after");  // empty: nothing changes and nothing is saved
    // Both texts are trimmed before joining and a blank one adds no separator: " 먼저 한 말 " and "
    // " give "먼저 한 말". The end still moves to the later line's 9 s.
    QTest::newRow("a blank later text leaves no trailing space")
        << u"A: 먼저 한 말 @0-4|B:   @5-9"_s << 0 << 1 << u"A:먼저 한 말@0-9"_s;
    QTest::newRow("two blank lines give an empty text") << u"A: @0-4|B:  @5-9"_s << 0 << 1 << u"A:@0-9"_s;
    QTest::newRow("texts joined with one space, earlier first")
        << u"A: 앞 @0-4|B: 뒤 @5-9"_s << 0 << 1 << u"A:앞 뒤@0-9"_s;
    // A missing end does not wipe a known one: 4 s and none give 4 s, although the second line
    // starts at 5 s.
    QTest::newRow("a later line without an end keeps the earlier end")
        << u"A:앞@0-4|B:뒤@5-"_s << 0 << 1 << u"A:앞 뒤@0-4"_s;
    QTest::newRow("neither with an end has none") << u"A:앞@0-|B:뒤@5-"_s << 0 << 1 << u"A:앞 뒤@0-"_s;
    QTest::newRow("5 and 4 merge as 4 and 5")
        << u"A:0@0-1|A:1@1-2|A:2@2-3|A:3@3-4|B:4@4-5|C:5@5-6"_s << 5 << 4 << u"A:0@0-1|A:1@1-2|A:2@2-3|A:3@3-4|B:4 5@4-6"_s;
    QTest::newRow("lines in between stay where they are")
        << u"A:0@0-1|B:1@1-2|C:2@2-3"_s << 0 << 2 << u"A:0 2@0-3|B:1@1-2"_s;
    // Position in the list counts, not time: start 9 comes from the first line and end 2 from the
    // second, so the result ends before it starts. Sorting or swapping the times here would change
    // this rule.
    QTest::newRow("out of order starts are taken as they stand")
        << u"A:늦은@9-10|B:이른@1-2"_s << 0 << 1 << u"A:늦은 이른@9-2"_s;
    QTest::newRow("a line with itself: nothing") << u"A:0@0-1|B:1@1-2"_s << 1 << 1 << QString();
    QTest::newRow("an index past the end: nothing") << u"A:0@0-1|B:1@1-2"_s << 1 << 2 << QString();
    QTest::newRow("a negative index: nothing") << u"A:0@0-1|B:1@1-2"_s << -1 << 0 << QString();
}

void TestTranscriptEditor::merge()
{
    QFETCH(QString, before);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, after);
    show(lines(before));
    editor()->mergeLines(a, b);
    // A refused merge has to leave three things alone: the lines, the file and the undo stack. The
    // count of saves catches a save that rewrote the same lines.
    if (after.isEmpty()) {
        QCOMPARE(shown(), spec(lines(before)));
        QCOMPARE(m_fake->saves.size(), 0);
        QVERIFY(!editor()->mergeUndoIndex());
        return;
    }
    QCOMPARE(shown(), after);
    QCOMPARE(storedSpec(u"r"_s), after);
    // The undo is offered at the lower index, where the merged line stands. With no undo the value
    // is -1, which none of these indexes equals.
    QCOMPARE(editor()->mergeUndoIndex().value_or(-1), std::min(a, b));
    // An undo is saved too: the file stays and holds the lines from before the merge, rather than
    // being removed.
    editor()->undoLastMerge();
    QCOMPARE(storedSpec(u"r"_s), spec(lines(before)));
    QVERIFY(!editor()->mergeUndoIndex());
}

void TestTranscriptEditor::thirtyOneMergesKeepThirtyUndos()
{
    QStringList items;
    // Each of the 32 lines lasts one second and its text is its own number; the first arg fills
    // both places marked %1, so i = 3 gives "A:3@3-4".
    for (int i = 0; i < 32; ++i)
        items << u"A:%1@%1-%2"_s.arg(i).arg(i + 1);
    show(lines(items.join(u'|')));
    // Each merge joins the next line to the first, so 31 merges turn 32 lines into one.
    for (int i = 0; i < 31; ++i)
        editor()->mergeLines(0, 1);
    QCOMPARE(m_state->linesInEffect().size(), 1);
    QCOMPARE(m_state->mergeUndoStack().size(), TranscriptEditor::kMaxMergeUndos);
    // One call more than the stack holds. Thirty of them bring back a line each, from 1 to 31
    // lines, and the last finds the stack empty and changes nothing.
    for (int i = 0; i < 31; ++i)
        editor()->undoLastMerge();
    // The oldest merge is not undone: two lines stay joined.
    QCOMPARE(m_state->linesInEffect().size(), 31);
    QCOMPARE(m_state->linesInEffect().front().text(), u"0 1"_s);
    QCOMPARE(storedSpec(u"r"_s), shown());
}

void TestTranscriptEditor::undoBringsBackTheWholeListAndKeepsNames()
{
    show(lines(QString::fromUtf8(kFour)));
    // The indexes shift with each step: after the merge three lines are left, index 2 is then "넷",
    // and index 1 is "셋".
    editor()->mergeLines(0, 1);
    editor()->deleteSegment(2);
    editor()->editSegment(1);
    QVERIFY(m_dialogs->type(u"고친 셋"_s));
    editor()->renameSpeaker(u"A"_s);
    QVERIFY(m_dialogs->type(u"김대리"_s));
    QCOMPARE(shown(), u"A:하나 둘@0-9|A:고친 셋@10-14"_s);

    // The undo puts back the list as it was before the merge instead of splitting the merged line,
    // so later edits and deletions go with it. Names are not part of what it restores.
    editor()->undoLastMerge();
    // The deleted line is back and the edit made after the merge is gone; the name given meanwhile stays.
    QCOMPARE(shown(), spec(lines(QString::fromUtf8(kFour))));
    QCOMPARE(storedSpec(u"r"_s), shown());
    QCOMPARE(DesktopTranscriptOverrideStore::loadSpeakerNames(u"r"_s), (Names{{u"A"_s, u"김대리"_s}}));
}

void TestTranscriptEditor::deleting_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("merge");      // the line merged with the next first; -1: none
    QTest::addColumn<int>("playing");    // the current line before the delete
    QTest::addColumn<int>("remove");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("undoAt");     // where the undo chip stands after it; -1: none
    QTest::addColumn<int>("current");
    QTest::newRow("a line before the merged one: the chip keeps its place, on another line")
        << u"A:0@0-1|B:1@1-2|A:2@2-3|C:3@3-4|B:4@4-5"_s << 2 << 0 << 0 << u"B:1@1-2|A:2 3@2-4|B:4@4-5"_s << 2 << 0;
    // The saved file holds an empty list, which storedSpec() gives as an empty string; "(no file)"
    // here would mean that the deletion was not saved.
    QTest::newRow("the only line: an empty list is saved, no current line")
        << u"A:혼자@0-4"_s << -1 << 0 << 0 << QString() << -1 << -1;
    // Index 1 is past the end once its line is gone, so the current line falls back to 0.
    QTest::newRow("the last line while it plays: the current line moves up")
        << u"A:0@0-1|B:1@1-2"_s << -1 << 1 << 1 << u"A:0@0-1"_s << -1 << 0;
}

void TestTranscriptEditor::deleting()
{
    QFETCH(QString, before);
    QFETCH(int, merge);
    QFETCH(int, playing);
    QFETCH(int, remove);
    QFETCH(QString, after);
    QFETCH(int, undoAt);
    QFETCH(int, current);
    show(lines(before));
    if (merge >= 0)
        editor()->mergeLines(merge, merge + 1);
    // The player reports the start of the wanted line. The index counts lines after the merge
    // above, since it is looked up in the lines now in effect.
    m_fake->answers.state = {std::chrono::milliseconds(m_state->linesInEffect()[playing].start()), 90'000ms, true};
    // The poll interval has to pass on the manual clock before the pane asks the player again, and
    // the pump then delivers the answer.
    m_clock.advance(RecordingDetailState::kPollInterval);
    FakeRecordingDetailServices::pump();
    QCOMPARE(m_state->currentSegmentIndex(), playing);

    editor()->deleteSegment(remove);
    QCOMPARE(shown(), after);
    QCOMPARE(storedSpec(u"r"_s), after);
    QCOMPARE(editor()->mergeUndoIndex().value_or(-1), undoAt);
    // Neither the clock nor the event loop runs between the deletion and this check, so the
    // deletion itself has to correct the current line and cannot leave it to the next poll.
    QCOMPARE(m_state->currentSegmentIndex(), current);
}

void TestTranscriptEditor::editing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");  // closing without "저장" is a typed text of "(none)"
    QTest::addColumn<QString>("text");
    QTest::newRow("the answer is trimmed") << u"  새 문장 \n"_s << true << u"새 문장"_s;
    // The wide space U+3000 counts as white space as well, so this answer trims to nothing. An
    // empty answer leaves the text alone, unlike an empty speaker name, which removes the name.
    QTest::newRow("spaces only: the line stays, nothing saved") << u" \u3000 \n "_s << false << u"둘"_s;
    QTest::newRow("closed without an answer") << u"(none)"_s << false << u"둘"_s;
    QTest::newRow("mark-up is text like any other") << u"<b>굵게</b>"_s << true << u"<b>굵게</b>"_s;
    // Guards against a length limit in the editor or the store: the whole text has to come back
    // from both.
    const QString pasted = QString(u'가').repeated(100'000);
    QTest::newRow("a pasted text of 100,000 characters, whole") << u" "_s + pasted + u" "_s << true << pasted;
}

void TestTranscriptEditor::editing()
{
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    QFETCH(QString, text);
    show(lines(QString::fromUtf8(kFour)));
    editor()->editSegment(1);
    const auto question = m_dialogs->open();
    QVERIFY(question);
    QCOMPARE(question->text.title, u"대본 수정"_s);
    QCOMPARE(question->text.hint, u"수정할 내용을 입력하세요"_s);
    QCOMPARE(question->text.text, u"둘"_s);
    // An answer of nothing and an answer with empty text are different: the first is a closed
    // dialog, the second a confirmed one.
    QVERIFY(m_dialogs->type(typed == u"(none)"_s ? std::nullopt : std::optional(typed)));
    QCOMPARE(m_state->linesInEffect()[1].text(), text);
    QCOMPARE(m_fake->saves.size(), saved ? 1 : 0);
    if (saved) {
        QCOMPARE(DesktopTranscriptOverrideStore::load(u"r"_s)->at(1).text(), text);
        // Speaker and times stay the line's own.
        QCOMPARE(m_state->linesInEffect()[1].copyWithText(u"둘"_s), lines(QString::fromUtf8(kFour))[1]);
    }
}

void TestTranscriptEditor::reassigning_data()
{
    QTest::addColumn<QString>("choice");   // a speaker id, "new" for the add row, "(none)" to close the picker
    QTest::addColumn<QString>("named");    // the new speaker's name, when asked
    QTest::addColumn<QString>("speaker");  // line 1's speaker after it
    QTest::addColumn<int>("saves");
    QTest::addColumn<QString>("names");    // the stored names, "id=name,..."
    QTest::newRow("the line's own speaker: nothing saved") << u"B"_s << QString() << u"B"_s << 0 << QString();
    QTest::newRow("another speaker") << u"C"_s << QString() << u"C"_s << 1 << QString();
    QTest::newRow("closed without a choice") << u"(none)"_s << QString() << u"B"_s << 0 << QString();
    // The add row is a kind of choice of its own and not a reserved id, so no speaker id can be
    // mistaken for it.
    QTest::newRow("a speaker whose id reads like the add row is a speaker")
        << u"__add__"_s << QString() << u"__add__"_s << 1 << QString();
    // Two saves: one for the name and one for the line given to the new speaker. The number is 4
    // because the lines carry three speakers.
    QTest::newRow("a new named speaker: named, then given the line")
        << u"new"_s << u" 박과장 "_s << u"화자 4"_s << 2 << u"화자 4=박과장"_s;
    // Without a name there is just the line to save, hence one save and no stored name. The
    // speaker exists through the line that carries it.
    QTest::newRow("a new speaker without a name takes its number") << u"new"_s << u"  "_s << u"화자 4"_s << 1 << QString();
    QTest::newRow("the new speaker's dialog closed: nothing") << u"new"_s << u"(none)"_s << u"B"_s << 0 << QString();
}

void TestTranscriptEditor::reassigning()
{
    QFETCH(QString, choice);
    QFETCH(QString, named);
    QFETCH(QString, speaker);
    QFETCH(int, saves);
    QFETCH(QString, names);
    show(lines(QString::fromUtf8(kFour)));
    editor()->reassignSpeaker(1);
    const auto picker = m_dialogs->open();
    QVERIFY(picker && picker->picker);
    QCOMPARE(picker->current, u"B"_s);
    // The picker lists speakers by first appearance. Without stored names a speaker is displayed
    // by its id, so both halves of each row are the same.
    QStringList rows;
    for (const auto &row : picker->rows)
        rows << row.speaker + u'=' + row.display;
    QCOMPARE(rows, (QStringList{u"A=A"_s, u"B=B"_s, u"C=C"_s}));
    if (choice == u"(none)"_s)
        QVERIFY(m_dialogs->choose(std::nullopt));
    else
        QVERIFY(m_dialogs->choose(choice == u"new"_s ? Choice::newSpeaker() : Choice::of(choice)));
    // Choosing the add row leads to a second dialog for the name, and the line keeps its speaker
    // until that one is answered.
    if (choice == u"new"_s) {
        const auto ask = m_dialogs->open();
        QVERIFY(ask && !ask->picker);
        QCOMPARE(ask->text.title, u"새 화자"_s);
        QCOMPARE(ask->text.hint, u"예: 박과장 (비우면 화자 번호로)"_s);
        QVERIFY(m_dialogs->type(named == u"(none)"_s ? std::nullopt : std::optional(named)));
    }
    QCOMPARE(m_state->linesInEffect()[1].speaker(), speaker);
    QCOMPARE(m_fake->saves.size(), saves);
    QStringList stored;
    for (const auto &[id, name] : DesktopTranscriptOverrideStore::loadSpeakerNames(u"r"_s))
        stored << id + u'=' + name;
    QCOMPARE(stored.join(u','), names);
    // With no save there is no file, so there is nothing to compare in those rows.
    if (saves > 0)
        QCOMPARE(storedSpec(u"r"_s), shown());
}

void TestTranscriptEditor::newSpeakerNumbering()
{
    // Two speakers, one of them already carrying the number 3: the count plus one is taken, so 4 is next.
    show(lines(u"화자1:가@0-1|화자 3:나@1-2"_s));
    editor()->addSpeaker();
    QVERIFY(m_dialogs->type(u"새 사람"_s));
    QCOMPARE(m_state->speakerNames(), (Names{{u"화자 4"_s, u"새 사람"_s}}));
    // The new speaker has no line yet and is in the roster through its name alone, after the
    // speakers that have lines.
    QCOMPARE(editor()->distinctSpeakers(), (QStringList{u"화자1"_s, u"화자 3"_s, u"화자 4"_s}));
    QCOMPARE(DesktopTranscriptOverrideStore::loadSpeakerNames(u"r"_s), m_state->speakerNames());
    // The roster's add chip with an empty name: nothing is kept, nothing saved.
    const qsizetype saves = m_fake->saves.size();
    // Here an unnamed speaker would have neither a line nor a name to exist by, so unlike in the
    // line's picker nothing is created.
    editor()->addSpeaker();
    QVERIFY(m_dialogs->type(u"   "_s));
    QCOMPARE(m_fake->saves.size(), saves);
    QCOMPARE(editor()->distinctSpeakers().size(), 3);
}

void TestTranscriptEditor::names_data()
{
    QTest::addColumn<bool>("file");        // an override file before
    QTest::addColumn<QString>("stored");   // names in the file before, "id=name,..."
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("asked");    // the name the dialog starts with
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // Names are kept as an ordered list and not sorted by id: A is added after B.
    QTest::newRow("a new name goes last") << true << u"B=비"_s << u"A"_s << QString() << u"에이"_s << u"B=비,A=에이"_s;
    QTest::newRow("a renamed speaker keeps its place") << true << u"A=에이,B=비"_s << u"A"_s << u"에이"_s << u"김대리"_s
                                                       << u"A=김대리,B=비"_s;
    // The entry is removed, not stored as an empty name, and the other entries keep their order.
    QTest::newRow("an empty name shows the id again")
        << true << u"A=에이,B=비"_s << u"A"_s << u"에이"_s << u"  "_s << u"B=비"_s;
    QTest::newRow("a name is trimmed") << true << QString() << u"C"_s << QString() << u" 클로드 "_s << u"C=클로드"_s;
    // The name is stored together with the lines, so naming a speaker writes the server's lines
    // into a new file even though nobody edited them.
    QTest::newRow("no file yet: the AI's lines are saved with the name")
        << false << QString() << u"B"_s << QString() << u"비"_s << u"B=비"_s;
    // The line break inside becomes a space, and the tab at the end is trimmed away.
    QTest::newRow("line breaks of a typed name become spaces")
        << true << QString() << u"B"_s << QString() << u"Haneul\nKim\t"_s << u"B=Haneul Kim"_s;
    QTest::newRow("a stored name with a line break is offered on one line")
        << true << u"B=Haneul\nKim"_s << u"B"_s << u"Haneul Kim"_s << u"Haneul Kim"_s << u"B=Haneul Kim"_s;
}

void TestTranscriptEditor::names()
{
    QFETCH(bool, file);
    QFETCH(QString, stored);
    QFETCH(QString, speaker);
    QFETCH(QString, asked);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Names before;
    // A name in these specs cannot hold a comma, since that splits the pairs; everything after the
    // first '=' belongs to the name.
    for (const QString &pair : stored.split(u',', Qt::SkipEmptyParts))
        before.append({pair.section(u'=', 0, 0), pair.section(u'=', 1)});
    // Written straight to the store, before the pane opens, so the pane finds it on loading and
    // the fake does not count it as a save.
    if (file)
        DesktopTranscriptOverrideStore::save(u"r"_s, lines(QString::fromUtf8(kFour)), before);
    show(lines(QString::fromUtf8(kFour)));
    // The names are loaded unchanged, including a line break in a stored one. Making one line of
    // it is left to the display and to the text the dialog starts with.
    QCOMPARE(m_state->speakerNames(), before);
    // A chip shows every name on one line.
    QVERIFY(!editor()->speakerDisplay(speaker).contains(u'\n'));

    editor()->renameSpeaker(speaker);
    const auto question = m_dialogs->open();
    QVERIFY(question);
    QCOMPARE(question->text.title, u"화자 이름"_s);
    QCOMPARE(question->text.hint, u"예: 클로드, 김대리 (비우면 원래대로)"_s);
    QCOMPARE(question->text.text, asked);
    QVERIFY(m_dialogs->type(typed));
    QStringList read;
    for (const auto &[id, name] : DesktopTranscriptOverrideStore::loadSpeakerNames(u"r"_s))
        read << id + u'=' + name;
    QCOMPARE(read.join(u','), after);
    // Saved with the lines in effect, though none were edited.
    QCOMPARE(storedSpec(u"r"_s), QString::fromUtf8(kFour));
}

void TestTranscriptEditor::roster_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("asked");   // whose colour
    QTest::addColumn<uint>("color");
    // A has both a line and a name and is listed once, at its line's place. Z and Y have just
    // names and follow in stored order, not sorted. Z is third and gets the third colour.
    QTest::newRow("first appearance, then names without lines in their order")
        << u"B:1@0-1|A:2@1-2|B:3@2-3"_s << u"Z=지,A=에이,Y=와이"_s << u"B,A,Z,Y"_s << u"Z"_s << 0xFF8E44C7u;
    // The colour follows from the position in the roster, and the positions wrap round: the ninth
    // speaker, at index 8, is back at index 0.
    QTest::newRow("the ninth speaker has the first one's colour")
        << u"1:a@0-1|2:a@1-2|3:a@2-3|4:a@3-4|5:a@4-5|6:a@5-6|7:a@6-7|8:a@7-8|9:a@8-9"_s << QString()
        << u"1,2,3,4,5,6,7,8,9"_s << u"9"_s << 0xFF2F6FEDu;
    QTest::newRow("an id no line and no name carries is grey") << u"A:1@0-1"_s << QString() << u"A"_s << u"B"_s
                                                               << 0xFF6B7280u;
    // "A", "A " and "a" are three speakers; trimming or ignoring case would join them. "a" is
    // third and gets the same colour as the third speaker of the first row.
    QTest::newRow("ids are exact texts") << u"A:1@0-1|A :2@1-2|a:3@2-3"_s << QString() << u"A,A ,a"_s << u"a"_s
                                         << 0xFF8E44C7u;
}

void TestTranscriptEditor::roster()
{
    QFETCH(QString, lines);
    QFETCH(QString, names);
    QFETCH(QString, order);
    QFETCH(QString, asked);
    QFETCH(uint, color);
    Names stored;
    for (const QString &pair : names.split(u',', Qt::SkipEmptyParts))
        stored.append({pair.section(u'=', 0, 0), pair.section(u'=', 1)});
    // The column variable hides the helper of the same name in this function, so the helper is
    // called with a leading "::".
    DesktopTranscriptOverrideStore::save(u"r"_s, ::lines(lines), stored);
    show(::lines(lines));
    QCOMPARE(editor()->distinctSpeakers().join(u','), order);
    QCOMPARE(editor()->speakerColor(asked).rgba(), QRgb(color));
}

void TestTranscriptEditor::answerForTheRecordingAsked_data()
{
    QTest::addColumn<QString>("dialog");  // edit, rename, reassign, add
    QTest::addColumn<QString>("change");  // what happens while it is open
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("told");       // the user hears the answer could not be kept
    const QStringList dialogs{u"edit"_s, u"rename"_s, u"reassign"_s, u"add"_s};
    // Four dialogs times seven changes make 28 rows. A row is named after its dialog and the
    // change, so a failure shows which pair broke.
    for (const QString &dialog : dialogs) {
        const bool aboutNames = dialog == u"rename"_s || dialog == u"add"_s;
        QTest::addRow("%s, nothing meanwhile: applied", qPrintable(dialog)) << dialog << u"none"_s << true << false;
        QTest::addRow("%s, another recording chosen: closed", qPrintable(dialog))
            << dialog << u"other"_s << false << false;
        QTest::addRow("%s, answered while the same lines reload: applied once they are back", qPrintable(dialog))
            << dialog << u"reloading"_s << true << false;
        QTest::addRow("%s, the same lines reloaded: applied", qPrintable(dialog))
            << dialog << u"reloaded"_s << true << false;
        QTest::addRow("%s, other lines reloaded: told, not applied", qPrintable(dialog))
            << dialog << u"other lines"_s << false << true;
        // Changed names stand in the way of answers about names, which would otherwise overwrite
        // them. Editing a text or reassigning a line is still applied, as the lines are the same.
        QTest::addRow("%s, other names reloaded", qPrintable(dialog))
            << dialog << u"other names"_s << !aboutNames << aboutNames;
        QTest::addRow("%s, the pane closed: dropped", qPrintable(dialog)) << dialog << u"closed"_s << false << false;
    }
}

void TestTranscriptEditor::answerForTheRecordingAsked()
{
    QFETCH(QString, dialog);
    QFETCH(QString, change);
    QFETCH(bool, applied);
    QFETCH(bool, told);
    // Set up beforehand so that the second recording has lines of its own; an answer landing on
    // the wrong recording would then have something to change.
    m_fake->answers.aiResults.insert(u"s"_s, result(lines(u"Q:다른 녹음@0-5"_s)));
    show(lines(QString::fromUtf8(kFour)));
    if (dialog == u"edit"_s)
        editor()->editSegment(1);
    else if (dialog == u"rename"_s)
        editor()->renameSpeaker(u"B"_s);
    else
        dialog == u"reassign"_s ? editor()->reassignSpeaker(1) : editor()->addSpeaker();
    QCOMPARE(m_dialogs->openCount(), 1);
    // Taken while the dialog is still open, since a message about a lost answer carries that
    // dialog's title. For the picker the title is written out here.
    const QString title = m_dialogs->open()->picker ? u"이 줄의 화자"_s : m_dialogs->open()->text.title;

    if (change == u"other"_s) {
        m_state->setRecording(recording(u"s"_s));
        FakeRecordingDetailServices::pump();
    } else if (change == u"reloading"_s || change == u"reloaded"_s) {
        // Turned off, the load stays pending and the dialog is answered while the pane has no
        // lines. Turned on, the load is finished before the answer comes.
        m_fake->autoAnswer = change == u"reloaded"_s;
        m_state->setRecording(recording(u"r"_s, 4));
        FakeRecordingDetailServices::pump();
    } else if (change == u"other lines"_s) {
        // No override has been saved for this recording yet, so the new server lines come into
        // effect and the line asked about is gone.
        m_fake->answers.aiResults.insert(u"r"_s, result(lines(u"A:새 녹음@0-3|B:새 둘째@3-6"_s)));
        m_state->setRecording(recording(u"r"_s, 4));
        FakeRecordingDetailServices::pump();
    } else if (change == u"other names"_s) {
        // Written meanwhile beside the pane (another window of the app): the reload reads them.
        DesktopTranscriptOverrideStore::save(u"r"_s, lines(QString::fromUtf8(kFour)), {{u"A"_s, u"에이"_s}});
        m_state->setRecording(recording(u"r"_s, 4));
        FakeRecordingDetailServices::pump();
        QCOMPARE(m_state->speakerNames(), (Names{{u"A"_s, u"에이"_s}}));
    } else if (change == u"closed"_s) {
        m_state->close();
    }
    // Counted after the change and before the answer, so the comparison below sees just the saves
    // that the answer caused.
    const qsizetype savesBefore = m_fake->saves.size();
    if (change == u"other"_s) {
        // The dialogs of the recording that went close with it.
        QCOMPARE(m_dialogs->openCount(), 0);
        QCOMPARE(m_dialogs->closings, 1);
    } else if (dialog == u"reassign"_s) {
        QVERIFY(m_dialogs->choose(Choice::of(u"C"_s)));
    } else {
        QVERIFY(m_dialogs->type(u"새 이름"_s));
    }
    if (change == u"reloading"_s) {
        // Kept until the load has put the lines back.
        QCOMPARE(m_fake->saves.size(), savesBefore);
        // The answer held back is checked against the lines that come back: they are the same
        // four, so it is applied and saved now.
        m_fake->answerEverything();
        FakeRecordingDetailServices::pump();
    }

    QCOMPARE(m_fake->saves.size() > savesBefore, applied);
    // Whatever the change was, an answer given for the first recording must not create a file for
    // the second one.
    QVERIFY(!DesktopTranscriptOverrideStore::load(u"s"_s));
    QStringList messages;
    for (const TranscriptDialogs::Message &m : m_dialogs->messages)
        messages << m.title + u" / "_s + m.text + u" / "_s + m.button;
    // A told answer gives exactly one message; in the other rows the list has to be empty, so an
    // answer dropped because the pane closed is dropped silently.
    QCOMPARE(messages, told ? QStringList{title + u" / 녹음 내용이 바뀌어 수정을 저장하지 못했습니다. 다시 시도해 주세요. / 확인"_s}
                            : QStringList());
    // The row with other names is left out because the test itself wrote that file and its names.
    if (!applied && change != u"other names"_s) {
        QVERIFY(!DesktopTranscriptOverrideStore::load(u"r"_s));
        QCOMPARE(m_state->speakerNames(), Names());
    }
}

void TestTranscriptEditor::nothingSavedWhileLinesAreLoading()
{
    show(lines(QString::fromUtf8(kFour)));
    m_fake->autoAnswer = false;
    m_state->setRecording(recording(u"r"_s, 4));
    // The event loop has not run since the recording was set, so the state has to drop its old
    // lines and report loading at once.
    QVERIFY(m_state->loadingAi());
    QVERIFY(m_state->linesInEffect().isEmpty());
    editor()->renameSpeaker(u"A"_s);
    editor()->addSpeaker();
    editor()->mergeLines(0, 1);
    editor()->deleteSegment(0);
    editor()->undoLastMerge();
    // No dialog opens: an empty transcript with the new name would be written over the file.
    QCOMPARE(m_dialogs->openCount(), 0);
    QCOMPARE(m_fake->saves.size(), 0);
    // The refused calls are not kept for later either: the four lines come back unmerged and
    // undeleted. An answer to a dialog that was already open is different and does wait for the
    // load.
    m_fake->answerEverything();
    QCOMPARE(shown(), QString::fromUtf8(kFour));
}

void TestTranscriptEditor::sameRecordingReloadedWithOtherLinesEmptiesTheUndos_data()
{
    QTest::addColumn<bool>("newUpload");  // the reload brings a later upload, whose server lines replace the edits
    QTest::addColumn<bool>("undoKept");
    QTest::newRow("the same lines come back: the undo stays") << false << true;
    QTest::newRow("another upload's lines: no undo of the old ones") << true << false;
}

void TestTranscriptEditor::sameRecordingReloadedWithOtherLinesEmptiesTheUndos()
{
    QFETCH(bool, newUpload);
    QFETCH(bool, undoKept);
    show(lines(QString::fromUtf8(kFour)));
    editor()->mergeLines(0, 1);
    QCOMPARE(editor()->mergeUndoIndex().value_or(-1), 0);
    // Both rows get the new server lines; which ones are shown depends on the upload time alone.
    // With the old time the saved merge stays in effect, with the later one the server's lines
    // replace it.
    m_fake->answers.aiResults.insert(u"r"_s, result(lines(u"A:새 녹음@0-3|B:새 둘째@3-6"_s)));
    m_clock.advance(1h);
    m_state->setRecording(recording(u"r"_s, 2, newUpload ? "2030-01-01T00:00:00" : "2025-03-07T10:00:00"));
    FakeRecordingDetailServices::pump();
    QCOMPARE(shown(), newUpload ? u"A:새 녹음@0-3|B:새 둘째@3-6"_s : u"A:하나 둘@0-9|A:셋@10-14|C:넷@15-19"_s);
    // An undo holds a whole list of lines. Kept past a new upload, it would put the old
    // recording's transcript over the new one.
    QCOMPARE(editor()->mergeUndoIndex().has_value(), undoKept);
    const qsizetype saves = m_fake->saves.size();
    editor()->undoLastMerge();
    // The undo still on the stack is carried out and saved once; with an empty stack the call
    // saves nothing.
    QCOMPARE(m_fake->saves.size(), saves + (undoKept ? 1 : 0));
}

void TestTranscriptEditor::hiddenSpeakerLeavingTheRoster_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("its name cleared while it has no lines") << u"name cleared"_s;
    QTest::newRow("its only line gone by an undo") << u"undo"_s;
    QTest::newRow("its lines gone by a reload") << u"reload"_s;
}

// Hides a speaker, removes it from the roster in one of three ways, and expects it to leave the
// hidden set as well.
void TestTranscriptEditor::hiddenSpeakerLeavingTheRoster()
{
    QFETCH(QString, way);
    show(lines(QString::fromUtf8(kFour)));
    QString speaker = u"C"_s;
    if (way == u"name cleared"_s) {
        // This speaker exists through its name alone, so clearing the name is enough to remove it.
        editor()->addSpeaker();
        QVERIFY(m_dialogs->type(u"나중에 올 분"_s));
        speaker = u"화자 4"_s;
    } else if (way == u"undo"_s) {
        // A speaker that only a line made after a merge carries, unnamed.
        editor()->mergeLines(0, 1);
        editor()->reassignSpeaker(1);
        QVERIFY(m_dialogs->choose(Choice::newSpeaker()));
        // An empty string is a confirmed answer without a name, not a closed dialog, so the
        // speaker is created under its number.
        QVERIFY(m_dialogs->type(QString()));
        speaker = u"화자 3"_s;
        QCOMPARE(m_state->linesInEffect()[1].speaker(), speaker);
    }
    editor()->toggleSpeakerHidden(speaker);
    QVERIFY(m_state->hiddenSpeakers() == QSet<QString>{speaker});

    if (way == u"name cleared"_s) {
        editor()->renameSpeaker(speaker);
        QVERIFY(m_dialogs->type(QString()));
    } else if (way == u"undo"_s) {
        // The list from before the merge has no line of the new speaker, and no name was stored
        // for it, so nothing keeps it in the roster.
        editor()->undoLastMerge();
    } else {
        // The new lines belong to A and B, so C, hidden above, has no line left.
        m_fake->answers.aiResults.insert(u"r"_s, result(lines(u"A:새 녹음@0-3|B:새 둘째@3-6"_s)));
        m_state->setRecording(recording(u"r"_s, 2, "2030-01-01T00:00:00"));
        FakeRecordingDetailServices::pump();
    }
    QVERIFY(!editor()->distinctSpeakers().contains(speaker));
    // Kept hidden, it would switch dragging off for good with no chip left to show it again.
    QVERIFY(m_state->hiddenSpeakers().isEmpty());
}

QTEST_MAIN(TestTranscriptEditor)
#include "TestTranscriptEditor.moc"
