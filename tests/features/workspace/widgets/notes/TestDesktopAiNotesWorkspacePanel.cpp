/*
 * Drives the notes section with a scripted backend, so each reply is known beforehand. A test
 * queues the answer to the list call, shows the section through open() or show(), and queues or
 * holds a further reply before a press that makes another call. Pending events are run where a
 * reply has to reach the widgets before they are read. What the section hands to the workspace,
 * the share requests and the kept notes, is gathered in members that init() empties. Table tests
 * name one case in each row, together with its expected result.
 */
#include "AccessibleWalk.h"
#include "AppSeams.h"
#include "DevBackendLauncher.h"
#include "FakeCloudBackend.h"
#include "FixedZone.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "NotesWindow.h"
#include "PositiveWait.h"
#include "PrivateDesktop.h"
#include "core/DisplayText.h"
#include "features/workspace/NoteRows.h"
#include "features/workspace/presentation/widgets/notes/ActionsBlock.h"
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"
#include "features/workspace/presentation/widgets/notes/EligibleRecordingCard.h"
#include "features/workspace/presentation/widgets/notes/ExpandedNoteBook.h"
#include "features/workspace/presentation/widgets/notes/MindmapDiagram.h"
#include "features/workspace/presentation/widgets/notes/MindmapImageFull.h"
#include "features/workspace/presentation/widgets/notes/NewNotePanel.h"
#include "features/workspace/presentation/widgets/notes/NoteDocumentPanel.h"
#include "features/workspace/presentation/widgets/notes/NotesListPanel.h"
#include "features/workspace/presentation/widgets/notes/OptionChip.h"
#include "features/workspace/presentation/widgets/notes/SegmentedOptions.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/ListLoadFailure.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "services/DesktopPdfExportService.h"
#include "widgets/DesktopButton.h"
#include "widgets/CircleIconButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/ParagraphText.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using note_rows::Made;

namespace {

// Returns a white picture as bare base64 of its PNG bytes, so a test can put an address before it
// or leave it bare. The buffer writes into bytes, which are encoded only after save() has filled
// them.
QString png(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Scrolls the list around widget until it is in sight, as a user scrolls before clicking.
QWidget *inSight(QWidget *widget)
{
    // Climbs to the nearest scroll area and stops there, so an outer one is not moved. A widget
    // with no scroll area above it comes back as it stands.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(widget);
            break;
        }
    // Lets the scrolling take effect before the caller clicks.
    QCoreApplication::processEvents();
    return widget;
}

// Names the blocks in the order the document gives them. The suggestions block is recognised by
// its pointer and gets a fixed name here, so the expected lists do not rest on its accessible
// name.
QStringList blockNames(const NoteDocumentPanel *document)
{
    QStringList out;
    for (QWidget *block : document->blocks())
        out << (block == document->suggestions() ? u"관련 정보"_s : block->accessibleName());
    return out;
}

} // namespace

// The AI-notes section on the canvas of a window of 1280 x 800 with its backend scripted, pressed with the mouse
// and the keys as a user does: the document's blocks and mind map, the enlarged note, saving and sharing, the
// new-note panel.
class TestDesktopAiNotesWorkspacePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void blockOrder_data();
    void blockOrder();
    void pictures_data();
    void pictures();
    void mindmapForms();
    void zoomButtons();
    void ticksStartEmptyOnAnotherNote();
    void sharing();
    void twoSavesShowTwoFiles();
    void regenerateFillsTheNewNote();
    void metaLines_data();
    void metaLines();
    void aHugeTitleIsCutBeforeLayout();
    void createButton_data();
    void createButton();
    void listLines();
    void keyboardAlone();
    void theNotesByKeyboard();
    void theToDosAsAScreenReaderReadsThem();
    void aListThatCannotBeRead();
    void aLongTitleTakesTwoLines();
    void aKeptListStands_data();
    void aKeptListStands();

private:
    // Queues one list answer with the given notes and then calls show(). An empty list of
    // recordings means the default ones, so a test that wants none, or wants the first load to
    // fail, calls show() itself.
    void open(std::initializer_list<json::Json> notes, QList<DesktopCloudRecording> recordings = {},
              std::optional<DesktopAiUsageStatus> usage = std::nullopt);
    // Shows the section with the first list call already scripted.
    void show(QList<DesktopCloudRecording> recordings, std::optional<DesktopAiUsageStatus> usage,
              std::optional<QList<DesktopAiNotesWorkspacePanelState::Preview>> kept = std::nullopt);
    [[nodiscard]] QStringList cardTitles() const;
    [[nodiscard]] DialogCard *dialog() const { return qobject_cast<DialogCard *>(m_overlay->topDialog()); }
    [[nodiscard]] ExpandedNoteBook *openBook();

    ManualClock m_clock;
    // Keeps m_clock installed as the app's clock for as long as it holds a value, from init() to
    // cleanup().
    std::optional<SeamScope> m_clockScope;
    // The panel's backend seam is taken from this object, so it has to live longer than the
    // window.
    std::unique_ptr<FakeCloudBackend> m_fake;
    NotesWindow m_window;
    OverlayHost *m_overlay = nullptr;
    DesktopAiNotesWorkspacePanel *m_panel = nullptr;
    QList<DesktopShareRequest> m_shared;
    QList<DesktopAiNotesWorkspacePanelState::Preview> m_kept;  // what the section last handed the workspace
};

void TestDesktopAiNotesWorkspacePanel::initTestCase()
{
    fixed_zone::seoul();
}

void TestDesktopAiNotesWorkspacePanel::init()
{
    m_clockScope.emplace(app_seams::clock(m_clock));
    // Periods are reckoned from this day: the default recordings fall in its month, while the one
    // of January 2025 in createButton() does not.
    m_clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(18, 0)).toMSecsSinceEpoch());
    m_fake = std::make_unique<FakeCloudBackend>();
    m_shared.clear();
    m_kept.clear();
}

void TestDesktopAiNotesWorkspacePanel::cleanup()
{
    // The window is destroyed first, because its panel works with the scripted backend and the
    // clock that the next lines take away.
    m_window.screen.reset();
    m_fake.reset();
    m_clockScope.reset();
}

void TestDesktopAiNotesWorkspacePanel::open(std::initializer_list<json::Json> notes, QList<DesktopCloudRecording> recordings,
                                            std::optional<DesktopAiUsageStatus> usage)
{
    // The two recordings marked true are those the new-note panel lists. For "v", marked false, no
    // card is made although its day, 14 December, lies between the other two.
    if (recordings.isEmpty())
        recordings = note_rows::recordings({{"c1a00001-0000-4000-8000-000000000001", "2026-12-15T09:30:12", true, "20261215093012.m4a"},
                                            {"c1a00001-0000-4000-8000-000000000004", "2026-12-12T10:30:00", true, "20261212103000.m4a"},
                                            {"v", "2026-12-14T09:00:00", false}});
    // Queued before the section is shown, because showing it makes the list call.
    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer(notes)));
    show(std::move(recordings), std::move(usage));
}

void TestDesktopAiNotesWorkspacePanel::show(QList<DesktopCloudRecording> recordings,
                                            std::optional<DesktopAiUsageStatus> usage,
                                            std::optional<QList<DesktopAiNotesWorkspacePanelState::Preview>> kept)
{
    DesktopAiNotesWorkspacePanel::Inputs inputs;
    inputs.recordings = recordings;
    inputs.loading = false;
    inputs.onShare = [this](DesktopShareRequest request) { m_shared << request; };
    inputs.onReload = []() -> QCoro::Task<> { co_return; };
    inputs.onNoteCount = [](int) {};
    inputs.usage = std::move(usage);
    inputs.keptNotes = std::move(kept);
    inputs.onNotesKept = [this](QList<DesktopAiNotesWorkspacePanelState::Preview> notes) { m_kept = std::move(notes); };
    DesktopAiNotesWorkspacePanel::Seams seams;
    // The backend is the only seam filled here; NotesWindow::open() adds the suggestions.
    seams.backend = m_fake->backend();
    QVERIFY(m_window.open(std::move(inputs), std::move(seams), QSize(1280, 800)));
    m_panel = m_window.panel;
    m_overlay = m_window.overlay;
    // Lets a scripted list reply reach the panel, so the cards stand when show() returns. A held
    // reply stays out until its test settles it.
    QCoreApplication::processEvents();
}

// Gives null when the click could not be made and also when the top dialog is not an enlarged
// note, so callers check the result before they use it.
ExpandedNoteBook *TestDesktopAiNotesWorkspacePanel::openBook()
{
    if (!mouse_click::click(m_panel->document()->expandButton()))
        return nullptr;
    return qobject_cast<ExpandedNoteBook *>(m_overlay->topDialog());
}

void TestDesktopAiNotesWorkspacePanel::blockOrder_data()
{
    // The note travels as JSON text, since a table column needs a type that Qt's meta-type system
    // knows. blockOrder() parses it back.
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QStringList>("blocks");
    QTest::newRow("the demo's first note: every block, in order")
        << QByteArray::fromStdString(note_rows::seeded("a0b00001-0000-4000-8000-000000000001").dump())
        << QStringList{u"기획 회의, 신제품 출시"_s, u"종합 요약"_s, u"핵심 인사이트"_s, u"반복해서 나온 주제"_s, u"마인드맵"_s,
                       u"결정사항"_s, u"할 일"_s, u"리스크"_s, u"다음 단계"_s, u"키워드"_s, u"관련 녹음"_s, u"관련 정보"_s};
    // Five of the twelve blocks above remain. Insights, decisions, to-dos, risks, next steps and
    // keywords take no place when the note has none.
    QTest::newRow("a bare note: what always stands, and the built mind map")
        << QByteArray::fromStdString(note_rows::stored("bare", "빈 노트").dump())
        << QStringList{u"종합 요약"_s, u"반복해서 나온 주제"_s, u"마인드맵"_s, u"관련 녹음"_s, u"관련 정보"_s};
}

void TestDesktopAiNotesWorkspacePanel::blockOrder()
{
    QFETCH(QByteArray, note);
    QFETCH(QStringList, blocks);
    open({json::Json::parse(note.toStdString())});
    NoteDocumentPanel *document = m_panel->document();
    // Whole lists are compared, so a missing, an added and a misplaced block all fail here.
    QCOMPARE(blockNames(document), blocks);
    // The related-information block reads the summary and the key points; a note without either gives it nothing.
    QCOMPARE(document->suggestions()->text(), m_panel->state()->shownNote()->suggestionText());
}

void TestDesktopAiNotesWorkspacePanel::pictures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    // A comma is not part of the base64 alphabet, so the text after the last one is the whole
    // data, whatever the address before it holds.
    QTest::newRow("a data address: the part after its last comma") << u"data:image/png;base64,"_s + png(QSize(40, 30)) << true;
    QTest::newRow("bare base64 with blanks around it") << u"  \n"_s + png(QSize(40, 30)) + u" \t"_s << true;
    // This text fails at the decoding and the next row's only when the bytes are read as an image.
    // Both have to end the same way, with no mind-map block.
    QTest::newRow("not base64: nothing, and no diagram in its stead") << u"data:image/png;base64,@@not base64@@"_s << false;
    QTest::newRow("base64 of bytes that are no image") << QString::fromLatin1(QByteArray("hello, not a picture").toBase64())
                                                       << false;
}

void TestDesktopAiNotesWorkspacePanel::pictures()
{
    QFETCH(QString, text);
    QFETCH(bool, shown);
    json::Json note = note_rows::stored("p", "그림 노트");
    // The picture belongs to the inner note object, not to the row around it.
    note["note"]["mindmap_image"] = text.toStdString();
    open({note});
    // A note without a picture gets a built diagram, as the bare note in blockOrder() shows. One
    // whose picture cannot be read loses the block altogether.
    QCOMPARE(blockNames(m_panel->document()).contains(u"마인드맵"_s), shown);
    ExpandedNoteBook *book = openBook();
    QVERIFY(book);
    QCOMPARE(book->picture() != nullptr, shown);
    QVERIFY(!book->diagram());  // a picture that fails leaves the page empty below its heading
    QVERIFY(mouse_click::click(book->closeButton()));
    QCOMPARE(m_overlay->openDialogs(), 0);
}

void TestDesktopAiNotesWorkspacePanel::mindmapForms()
{
    // The demo's note of nine recordings whose own mind map has ten branches of five items.
    open({note_rows::seeded("a0b00001-0000-4000-8000-000000000005")});
    const auto diagrams = m_panel->document()->findChildren<MindmapDiagram *>();
    QCOMPARE(diagrams.size(), 1);
    // The same ten branches of five items are cut to two measures: 4 branches here, the first with
    // 2 items, and 8 branches in the enlarged note, the last with 4 items.
    QCOMPARE(diagrams.first()->branchCards(), 4);
    QCOMPARE(diagrams.first()->itemsOf(0), (QStringList{u"• 기획 항목 1"_s, u"• 기획 항목 2"_s}));
    QCOMPARE(m_panel->document()->lineText(), u"AI 완료 녹음 9개를 다시 분석한 2차 정리 문서"_s);

    // In the window of 1280 x 800 the enlarged note comes to 1280 - 2 x 42 = 1196 in width and 800
    // - 2 x 34 = 732 in height.
    ExpandedNoteBook *book = openBook();
    QVERIFY(book);
    // Sized from the window, not the canvas: 42 and 34 pixels from its edges.
    QCOMPARE(book->size(), QSize(1196, 732));
    QVERIFY(book->diagram());
    QCOMPARE(book->diagram()->branchCards(), 8);
    QCOMPARE(book->diagram()->itemsOf(7).size(), 4);
    QCOMPARE(book->diagram()->titleOf(7), u"마케팅"_s);
    // Its left page has the blocks without the mind map, and its own ticks.
    QVERIFY(!book->documentPage()->findChild<MindmapDiagram *>());
    QVERIFY(book->documentPage()->findChild<ActionsBlock *>());
    // The point (2, 2) lies outside the book, which begins 42 and 34 pixels in. A click beside the
    // book closes it.
    QTest::mouseClick(m_overlay->topDialog()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(m_overlay->openDialogs(), 0);
}

void TestDesktopAiNotesWorkspacePanel::zoomButtons()
{
    json::Json note = note_rows::stored("z", "그림");
    note["note"]["mindmap_image"] = (u"data:image/png;base64,"_s + png(QSize(300, 200))).toStdString();
    open({note});
    ExpandedNoteBook *book = openBook();
    QVERIFY(book && book->picture());
    MindmapImageFull *full = book->picture();
    // The picture opens at scale 1.0, which is also where the focus button brings it back below.
    QCOMPARE(full->scale(), 1.0);
    for (int i = 0; i < 6; ++i)
        QVERIFY(mouse_click::click(full->plusButton()));
    // One press multiplies the scale by 1.3, and 1.3 to the sixth is 4.826809. The comparison
    // leaves room for the rounding of repeated multiplication.
    QVERIFY(qAbs(full->scale() - 4.826809) < 1e-3);
    QVERIFY(mouse_click::click(full->plusButton()));
    // A seventh step would give about 6.27, so the scale stops at its upper limit of 6.0 and a
    // further press leaves it there.
    QCOMPARE(full->scale(), 6.0);
    QVERIFY(mouse_click::click(full->plusButton()));
    QCOMPARE(full->scale(), 6.0);
    QVERIFY(mouse_click::click(full->focusButton()));
    QCOMPARE(full->scale(), 1.0);
    QVERIFY(mouse_click::click(full->minusButton()));
    QVERIFY(mouse_click::click(full->minusButton()));
    // Two presses down from 1.0 end at the lower limit of 0.6.
    QCOMPARE(full->scale(), 0.6);
}

void TestDesktopAiNotesWorkspacePanel::ticksStartEmptyOnAnotherNote()
{
    open({note_rows::seeded("a0b00001-0000-4000-8000-000000000001"), note_rows::seeded("a0b00001-0000-4000-8000-000000000003")});
    auto *actions = m_panel->document()->findChild<ActionsBlock *>();
    QVERIFY(actions);
    QCOMPARE(actions->counter(), u"0/3"_s);
    // One widget draws the rows, so the click aims at the middle of a row's rectangle and not at a
    // child widget. A second click on the same row takes the tick back.
    QVERIFY(mouse_click::click(inSight(actions->rows()), Qt::LeftButton, actions->rowRect(1).center()));
    QCOMPARE(actions->counter(), u"1/3"_s);
    QVERIFY(mouse_click::click(inSight(actions->rows()), Qt::LeftButton, actions->rowRect(1).center()));
    QCOMPARE(actions->counter(), u"0/3"_s);
    QVERIFY(mouse_click::click(inSight(actions->rows()), Qt::LeftButton, actions->rowRect(0).center()));
    QCOMPARE(actions->counter(), u"1/3"_s);
    // By keys: the clicked rows have the focus; Down goes to the next row and Space ticks it.
    QCOMPARE(keyboard_walk::focused(), actions->rows());
    keyboard_walk::press(Qt::Key_Down);
    keyboard_walk::press(Qt::Key_Space);
    // Row 0 was ticked by the last click and row 1 by Space. Down therefore started from the
    // clicked row, not from the top of the list.
    QCOMPARE(actions->ticked(), (QSet<int>{0, 1}));

    // Goes to the second note and back, so the ticks would show again if they were kept with the
    // first note.
    QVERIFY(mouse_click::click(m_panel->list()->card(1)));
    QVERIFY(mouse_click::click(m_panel->list()->card(0)));
    // The block is looked up again, because showing another note may have replaced the one found
    // before.
    actions = m_panel->document()->findChild<ActionsBlock *>();
    QCOMPARE(actions->counter(), u"0/3"_s);
}

void TestDesktopAiNotesWorkspacePanel::sharing()
{
    open({note_rows::seeded("a0b00001-0000-4000-8000-000000000001")});
    QVERIFY(mouse_click::click(m_panel->document()->shareButton()));
    QCOMPARE(m_shared.size(), 1);
    QCOMPARE(m_shared.first().sourceId(), u"a0b00001-0000-4000-8000-000000000001"_s);
    // The subtitle puts the number of AI recordings before the count, the day and the mode.
    QCOMPARE(m_shared.first().subtitle(), u"AI 완료 녹음 2개 · 녹음 2개 · 2026.12.15 · 회의록"_s);

    // A created note the backend gave no id cannot be shared yet.
    m_fake->answer(FakeCloudBackend::parsed(R"({"success":true,"data":{"note":{"title":"아이디 없는 노트"}}})"));
    QVERIFY(mouse_click::click(m_panel->newNote()->createButton()));
    // The note is shown although it has no id; the lack of one shows only when it is shared.
    QCOMPARE(m_panel->document()->titleText(), u"아이디 없는 노트"_s);
    QVERIFY(mouse_click::click(m_panel->document()->shareButton()));
    // Still one request, the one of the first note: the refused press handed nothing to the
    // workspace.
    QCOMPARE(m_shared.size(), 1);
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"공유할 AI 노트를 확인하지 못했습니다."_s);
    QCOMPARE(dialog()->textLabel()->text(), u"AI 노트를 다시 불러온 뒤 공유해 주세요."_s);
    keyboard_walk::press(Qt::Key_Escape);
    QCOMPARE(m_overlay->openDialogs(), 0);
}

// No busy flag: a second press while the first save runs writes a second file, and each shows its path.
void TestDesktopAiNotesWorkspacePanel::twoSavesShowTwoFiles()
{
    // The saved files go under this folder, which is removed with them when the test ends.
    QTemporaryDir home;
    // The fonts come from the folder named by the environment variable and the target from the
    // temporary home. Both have to be set before the first press starts a save.
    DesktopPdfExportService::setEnvironmentForTesting(qEnvironmentVariable("VELMORA_BIN_DIR") + u"/data/app_assets/assets/fonts"_s,
                                                      private_desktop::environment(home));
    open({note_rows::seeded("a0b00001-0000-4000-8000-000000000001")});
    QVERIFY(mouse_click::click(m_panel->document()->pdfButton()));
    QVERIFY(mouse_click::click(m_panel->document()->pdfButton()));
    // The result is kept in a variable because a failing QVERIFY returns at once. The environment
    // would then stay set for later tests, pointing at a home that is gone.
    const bool both = positive_wait::until([this]() { return m_overlay->openDialogs() == 2; });
    DesktopPdfExportService::setEnvironmentForTesting({}, {});
    QVERIFY(both);
    QStringList paths;
    // The two dialogs lie one over the other: Return closes the upper one, and the next round
    // reads the one below.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(dialog());
        QCOMPARE(dialog()->titleLabel()->text(), u"PDF를 저장했습니다."_s);
        paths << dialog()->textLabel()->text();
        keyboard_walk::press(Qt::Key_Return);
    }
    // The paths are compared as sets, since the two saves may end in either order. The name
    // already taken is told apart by " 2" before the extension.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()),
             QSet<QString>({private_desktop::file(home, u"이번 주 회의록.pdf"_s), private_desktop::file(home, u"이번 주 회의록 2.pdf"_s)}));
    QVERIFY(QFile::exists(paths.at(0)) && QFile::exists(paths.at(1)));
}

void TestDesktopAiNotesWorkspacePanel::regenerateFillsTheNewNote()
{
    open({note_rows::seeded("a0b00001-0000-4000-8000-000000000001")});
    NewNotePanel *newNote = m_panel->newNote();
    // The number of calls made so far; an unchanged number after the press shows that regenerating
    // only fills the form.
    const int sent = int(m_fake->sent.size());
    QVERIFY(mouse_click::click(m_panel->document()->regenerateButton()));
    QCOMPARE(int(m_fake->sent.size()), sent);  // nothing is written
    // The period runs from the earlier to the later of the two AI recordings that open() puts in,
    // those of 12 and 15 December.
    QCOMPARE(newNote->periodLine(), u"12월 12일 ~ 12월 15일"_s);
    QVERIFY(newNote->periods()->chips().at(3)->isSelected());   // 직접 선택
    QVERIFY(newNote->modes()->chips().at(1)->isSelected());     // 회의록
    QCOMPARE(newNote->cards().size(), 2);
    QVERIFY(newNote->cards().at(0)->isTicked() && newNote->cards().at(1)->isTicked());
}

void TestDesktopAiNotesWorkspacePanel::metaLines_data()
{
    QTest::addColumn<int>("transcripts");
    QTest::addColumn<int>("summaries");
    QTest::addColumn<bool>("mindmap");
    QTest::addColumn<QString>("line");
    // With no transcript the list of results begins with "AI" in its place. The counts matter only
    // as zero or more: 2 summaries here and 5 transcripts below give the same words as one.
    QTest::newRow("no transcript, summaries") << 0 << 2 << false << u"07.03 09:05 · AI/요약"_s;
    QTest::newRow("a transcript and a mind map, no summary") << 5 << 0 << true << u"07.03 09:05 · 전사/마인드맵"_s;
    QTest::newRow("all three") << 1 << 1 << true << u"07.03 09:05 · 전사/요약/마인드맵"_s;
}

void TestDesktopAiNotesWorkspacePanel::metaLines()
{
    QFETCH(int, transcripts);
    QFETCH(int, summaries);
    QFETCH(bool, mindmap);
    QFETCH(QString, line);
    const DesktopCloudRecording recording = note_rows::recording({"r", "2026-07-03T09:05:00", true, nullptr, transcripts, summaries, mindmap});
    // The line is worked out from the recording alone, so no section has to be shown.
    QCOMPARE(EligibleRecordingCard::metaLine(recording), line);
}

// The new-note panel lists every AI recording of the period: a title of megabytes is cut to a card's display
// length before it is measured, as on the recordings list.
void TestDesktopAiNotesWorkspacePanel::aHugeTitleIsCutBeforeLayout()
{
    json::Json row = json::Json::object();
    row["id"] = "huge";
    // The shift gives 9 x 1,048,576 = 9,437,184 letters before the extension.
    row["file_name"] = std::string(9 << 20, 'a') + ".m4a";
    row["recorded_at"] = "2026-03-07T00:30:00Z";
    EligibleRecordingCard card;
    card.setRecording(DesktopCloudRecording::fromRow(row));
    // The title has exactly the permitted length, and the next check shows that its beginning is
    // the part kept.
    QCOMPARE(card.title().size(), DisplayText::kCardLength);
    QVERIFY(card.title().startsWith(u"aaaa"_s));
}

void TestDesktopAiNotesWorkspacePanel::createButton_data()
{
    QTest::addColumn<int>("notesLeft");   // -1: no usage status yet
    QTest::addColumn<bool>("visible");    // AI recordings in the period
    QTest::addColumn<bool>("creating");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("blockShown");
    QTest::newRow("ready") << 2 << true << false << u"선택한 녹음으로 AI 노트 만들기"_s << true << false;
    QTest::newRow("while writing: disabled, its own words") << 2 << true << true << u"AI 노트 생성 중"_s << false << false;
    // With -1 there is no usage status and the gate stays open. The button is disabled for want of
    // recordings, so the box with the membership reason stays hidden.
    QTest::newRow("no AI recording in the period") << -1 << false << false << u"선택한 녹음으로 AI 노트 만들기"_s << false
                                                   << false;
    QTest::newRow("the gate closed: the membership's words and the reason") << 0 << true << false
                                                                            << u"맴버쉽 전환 후 이용 가능"_s << false << true;
    // The closed gate comes before the writing state: with 0 notes left the label is the
    // membership's, whether or not a note is being written.
    QTest::newRow("the gate closed while writing") << 0 << true << true << u"맴버쉽 전환 후 이용 가능"_s << false << true;
}

void TestDesktopAiNotesWorkspacePanel::createButton()
{
    QFETCH(int, notesLeft);
    QFETCH(bool, visible);
    QFETCH(bool, creating);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    QFETCH(bool, blockShown);
    std::optional<DesktopAiUsageStatus> usage;
    // A count of 0 builds a status that closes the gate, while -1 leaves the optional empty.
    // Sending -1 on as a count would test another case.
    if (notesLeft >= 0) {
        DesktopAiUsageStatus::Fields f;
        f.freeNoteRemainingCount = notesLeft;
        usage = DesktopAiUsageStatus(f);
    }
    // The empty list makes open() use its December recordings. The other list has one recording of
    // January 2025, outside the period, which leaves nothing to choose.
    open({}, visible ? QList<DesktopCloudRecording>{} : note_rows::recordings({{"old", "2025-01-01T09:00:00"}}), usage);
    // Holding the reply keeps the section in its writing state for the rest of the test; an
    // answered call could end it before the button is read.
    if (creating) {
        (void)m_fake->holdNext();
        m_panel->state()->createNote();
    }
    DesktopButton *button = m_panel->newNote()->createButton();
    QCOMPARE(button->label(), label);
    QCOMPARE(button->accessibleName(), label);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(m_panel->newNote()->blockBox()->isVisible(), blockShown);
    // The chips and the ticks stay usable all the while.
    QVERIFY(mouse_click::click(m_panel->newNote()->modes()->chips().at(2)));
    QCOMPARE(m_panel->state()->mode(), NoteMode::Customer);
}

void TestDesktopAiNotesWorkspacePanel::listLines()
{
    open({});
    QCOMPARE(m_panel->list()->emptyLine(), u"아직 생성된 AI 노트가 없습니다."_s);
    // With no note to show, the document has an empty title and hides its save button.
    QCOMPARE(m_panel->document()->titleText(), QString());
    QVERIFY(!m_panel->document()->pdfButton()->isVisible());
    // While the workspace loads, its line stands in place of the notes it has.
    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer({note_rows::stored("a", "A")})));
    DesktopAiNotesWorkspacePanel::Inputs loading = m_panel->state()->inputs();
    loading.loading = true;
    // Together with the loading flag this changes the inputs, and the panel reads its notes again,
    // taking the answer queued above.
    loading.recordings.removeLast();
    m_panel->setInputs(loading);
    QCoreApplication::processEvents();
    // Shows that the note did arrive, so the loading line below stands in spite of it and not for
    // want of notes.
    QCOMPARE(m_panel->state()->notes().size(), 1);
    QCOMPARE(m_panel->list()->emptyLine(), u"AI 완료 녹음 목록을 불러오는 중입니다."_s);
    // The chips carry their labels for a screen reader.
    QStringList names;
    for (OptionChip *chip : m_panel->newNote()->periods()->chips())
        names << chip->accessibleName();
    QCOMPARE(names, (QStringList{u"오늘"_s, u"이번 주"_s, u"이번 달"_s, u"직접 선택"_s}));
}

// Through the section by keys alone: Tab to a mode chip, Space chooses it; Tab to a recording, Space unticks it.
void TestDesktopAiNotesWorkspacePanel::keyboardAlone()
{
    open({note_rows::seeded("a0b00001-0000-4000-8000-000000000001")});
    // Keys go to the focused widget of the active window, so the window is made active before the
    // walk begins.
    m_window.screen->window()->activateWindow();
    // Gives the Tab walk a known place to start from, ahead of the mode chips.
    m_panel->newNote()->periods()->chips().at(0)->setFocus(Qt::TabFocusReason);
    OptionChip *tasks = m_panel->newNote()->modes()->chips().at(3);
    QVERIFY(keyboard_walk::tabTo(tasks));
    keyboard_walk::press(Qt::Key_Space);
    QCOMPARE(m_panel->state()->mode(), NoteMode::Tasks);
    EligibleRecordingCard *card = m_panel->newNote()->cards().at(0);
    QVERIFY(keyboard_walk::tabTo(card));
    keyboard_walk::press(Qt::Key_Space);
    QVERIFY(!card->isTicked());
    // The second recording still has its tick, so there is something to make a note from and the
    // button can take the focus.
    QVERIFY(keyboard_walk::tabTo(m_panel->newNote()->createButton()));
    // The answer has to be queued before Return, which sends the creation call.
    m_fake->answer(FakeCloudBackend::value(note_rows::generated("k", "키보드 노트")));
    keyboard_walk::press(Qt::Key_Return);
    QCOMPARE(m_panel->document()->titleText(), u"키보드 노트"_s);
}

// The notes are one list: Tab comes to the chosen note, Down and Up walk the notes, Enter shows one, Tab goes
// through its bin and out; Delete asks first as the bin does, the focus on "취소" with its ring.
void TestDesktopAiNotesWorkspacePanel::theNotesByKeyboard()
{
    open({note_rows::stored("a", "첫 노트"), note_rows::stored("b", "둘째 노트"), note_rows::stored("c", "셋째 노트")});
    m_window.screen->window()->activateWindow();
    NotesListPanel *list = m_panel->list();
    QCOMPARE(list->cardCount(), 3);
    QVERIFY(keyboard_walk::tabTo(list->card(0), 40));
    QCOMPARE(accessible_walk::describe(keyboard_walk::focused()),
             u"list item '첫 노트' (녹음 0개 · 2026.12.15 · 종합 정리) [selected] 1 of 3"_s);
    // Four keys give four readings: Down to the second note, Down to the third, Up back to the
    // second, and Return to show it.
    const QStringList read = accessible_walk::pressAll({Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return});
    QCOMPARE(m_panel->document()->titleText(), u"둘째 노트"_s);
    QStringList faults;
    // mid(2) drops the readings of the two Down presses. The first of the rest says "not selected"
    // and the second "selected", since arrows move only the focus and Return chooses. The two Tab
    // stops after them are the note's bin and the document's enlarge button.
    QCOMPARE(read.mid(2) + accessible_walk::walk(2, false, &faults),
             (QStringList{u"list item '둘째 노트' (녹음 0개 · 2026.12.15 · 종합 정리) [not selected] 2 of 3"_s,
                          u"list item '둘째 노트' (녹음 0개 · 2026.12.15 · 종합 정리) [selected] 2 of 3"_s,
                          u"button '둘째 노트 AI 노트 삭제'"_s, u"button '크게 보기'"_s}));
    QCOMPARE(faults, QStringList());

    // The walk ended in the document, so the focus is brought back to the second note before
    // Delete is pressed there.
    QVERIFY(keyboard_walk::tabTo(list->card(1), 4, true));
    keyboard_walk::press(Qt::Key_Delete);
    QVERIFY(dialog());
    // The focus starts on the cancelling button, so a Return pressed straight after Delete removes
    // nothing and three cards remain.
    QCOMPARE(accessible_walk::describe(keyboard_walk::focused()), u"button '취소'"_s);
    QCOMPARE(accessible_walk::stopFaultOf(keyboard_walk::focused()), QString());
    keyboard_walk::press(Qt::Key_Return);
    QCOMPARE(m_overlay->openDialogs(), 0);
    QCOMPARE(list->cardCount(), 3);
    // The focus returns to the card it came from, so the user goes on from the same place.
    QCOMPARE(keyboard_walk::focused(), list->card(1));
}

// The to-dos are drawn by one widget: a screen reader reads its current row as the focused check box, with its
// place, follows the arrows, and hears a tick by Space or by its own toggle.
void TestDesktopAiNotesWorkspacePanel::theToDosAsAScreenReaderReadsThem()
{
    open({note_rows::seeded("a0b00001-0000-4000-8000-000000000001")});
    m_window.screen->window()->activateWindow();
    auto *actions = m_panel->document()->findChild<ActionsBlock *>();
    QVERIFY(actions);
    m_panel->list()->card(0)->setFocus(Qt::TabFocusReason);
    QVERIFY(keyboard_walk::tabTo(actions->rows(), 40));
    QStringList read{accessible_walk::describe(keyboard_walk::focused())};
    QCOMPARE(accessible_walk::stopFaultOf(keyboard_walk::focused()), QString());
    // Made once the focus has reached the rows, so it gathers only what the keys and the toggle
    // below bring about.
    accessible_walk::Announcements announced;
    read << accessible_walk::pressAll({Qt::Key_Down, Qt::Key_Space, Qt::Key_Up});
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(actions->rows());
    // Ticks through the accessible action, as a screen reader does, without a key. It acts on the
    // current row, which is row 0 after Up.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    read << accessible_walk::describe(keyboard_walk::focused());
    QCOMPARE(read, (QStringList{u"check box '디자인 시안 공유' (할 일 1/3 · @박지민 · 목요일) [not checked]"_s,
                                u"check box '개발 일정 정리' (할 일 2/3 · @이도윤 · 금요일) [not checked]"_s,
                                u"check box '개발 일정 정리' (할 일 2/3 · @이도윤 · 금요일) [checked]"_s,
                                u"check box '디자인 시안 공유' (할 일 1/3 · @박지민 · 목요일) [not checked]"_s,
                                u"check box '디자인 시안 공유' (할 일 1/3 · @박지민 · 목요일) [checked]"_s}));
    QCOMPARE(actions->ticked(), (QSet<int>{0, 1}));
    // Two state changes for two ticks, Space on row 1 and the toggle on row 0. Moving with the
    // arrows adds none.
    QCOMPARE(announced.of(u"state"_s).size(), 2);
}

// Hidden cards are left out, so the result is what the user sees, even where a card still exists
// behind another view.
QStringList TestDesktopAiNotesWorkspacePanel::cardTitles() const
{
    QStringList out;
    for (int i = 0; i < m_panel->list()->cardCount(); ++i)
        if (m_panel->list()->card(i)->isVisible())
            out << m_panel->list()->card(i)->title();
    return out;
}

// A title of 45,000 characters: the document's heading takes two lines and keeps the whole title in its tooltip;
// the delete question shows two lines of it and its warning whole.
void TestDesktopAiNotesWorkspacePanel::aLongTitleTakesTwoLines()
{
    // The phrase has 19 characters, its last space included; 2500 repeats give 47,500, which are
    // cut to 45,000.
    const std::string title = QString(u"분기 실적 검토와 다음 분기 계획 "_s).repeated(2500).left(45'000).toStdString();
    open({note_rows::stored("long", title.c_str())});
    ParagraphText *heading = m_panel->document()->titleView();
    const QString whole = QString::fromStdString(title);
    QCOMPARE(m_panel->document()->titleText(), whole);
    QCOMPARE(heading->toolTip(), whole);
    QCOMPARE(heading->accessibleName(), whole);
    // The lines are worked out for the width the heading has now, so the check follows the present
    // layout.
    const QStringList lines = heading->linesAt(heading->width());
    QVERIFY2(lines.size() <= 2, qPrintable(QString::number(lines.size())));
    // The last line ends with the ellipsis character, which shows that the heading was cut and did
    // not merely fit.
    QVERIFY(lines.constLast().endsWith(QChar(0x2026)));

    QVERIFY(mouse_click::click(m_panel->list()->card(0)->deleteButton()));
    QVERIFY(dialog());
    const QString body = dialog()->textLabel()->text();
    // The question is the title, a blank line and the warning. Exactly two parts mean that the
    // title was shortened by itself, without cutting into the warning.
    const QStringList parts = body.split(u"\n\n"_s);
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.back(), u"삭제하면 클라우드에 저장된 AI 노트도 함께 삭제됩니다."_s);
    // How much fits in two lines depends on the font and the width, so the bound is loose; 400 is
    // still far below 45,000.
    QVERIFY(parts.front().size() < 400);
    QVERIFY(parts.front().endsWith(QChar(0x2026)));
    // An uncut title would make the dialog higher than the window, with its buttons out of reach.
    QVERIFY(dialog()->height() < m_window.screen->window()->height());
    keyboard_walk::press(Qt::Key_Escape);
}

// With no list read, a load that fails says so where the list stands, and "다시 시도" reads it again.
void TestDesktopAiNotesWorkspacePanel::aListThatCannotBeRead()
{
    // The error is queued by hand and show() is called directly, because open() would queue a list
    // that can be read.
    m_fake->answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Network, BackendError::Area::Functions,
                                                        u"down"_s)));
    show(note_rows::recordings({{"c1", "2026-12-15T09:30:12", true, "20261215093012.m4a"}}), std::nullopt);
    ListLoadFailure *failure = m_panel->list()->failure();
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->messageLabel()->text(), u"AI 노트를 불러오지 못했습니다."_s);
    QVERIFY(!m_panel->list()->findChild<EmptyPanelText *>()->isVisible());  // not "no notes yet"
    QCOMPARE(cardTitles(), QStringList());

    // Pressed while the list still cannot be read, it says so again.
    m_fake->answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Timeout, BackendError::Area::Functions,
                                                        u"slow"_s)));
    QVERIFY(mouse_click::click(failure->retryButton()));
    QCoreApplication::processEvents();
    QVERIFY(failure->isVisible());

    m_fake->answer(FakeCloudBackend::value(note_rows::listAnswer({note_rows::stored("a", "다시 읽은 노트")})));
    // Counted before the press, to prove that one press on the retry button makes one call.
    const size_t callsBefore = m_fake->sent.size();
    QVERIFY(mouse_click::click(failure->retryButton()));
    QCoreApplication::processEvents();
    QCOMPARE(m_fake->sent.size(), callsBefore + 1);
    // A list that was read takes the failure away, and its first note is shown without a click.
    QVERIFY(!failure->isVisible());
    QCOMPARE(cardTitles(), QStringList{u"다시 읽은 노트"_s});
    QCOMPARE(m_panel->document()->titleText(), u"다시 읽은 노트"_s);
}

// The list the workspace kept from its last notes section stands at once in the next one: while its load runs,
// when the load fails (saying nothing), until a load brings the list anew.
void TestDesktopAiNotesWorkspacePanel::aKeptListStands_data()
{
    QTest::addColumn<QString>("load");  // held, failed, answered
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("while the load runs") << u"held"_s << QStringList{u"첫 노트"_s, u"둘째 노트"_s};
    QTest::newRow("the load failed") << u"failed"_s << QStringList{u"첫 노트"_s, u"둘째 노트"_s};
    QTest::newRow("the load answered") << u"answered"_s << QStringList{u"새 노트"_s};
}

void TestDesktopAiNotesWorkspacePanel::aKeptListStands()
{
    QFETCH(QString, load);
    QFETCH(QStringList, listed);
    open({note_rows::stored("a", "첫 노트"), note_rows::stored("b", "둘째 노트")});
    QCOMPARE(cardTitles(), (QStringList{u"첫 노트"_s, u"둘째 노트"_s}));
    // A copy, taken as the workspace would hold it: the member is overwritten when the next
    // section hands over its own list.
    const auto kept = m_kept;
    QCOMPARE(kept.size(), 2);
    // The user went to another section and came back: the workspace builds the section again.
    m_window.screen.reset();

    // The call is held before the section is built, so the kept notes can be checked while its
    // load is still open.
    std::shared_ptr<FakeCloudBackend::Held> held = m_fake->holdNext();
    show({}, std::nullopt, kept);
    // No reply has come yet, so these two titles can only be from the kept list.
    QCOMPARE(cardTitles(), (QStringList{u"첫 노트"_s, u"둘째 노트"_s}));
    QCOMPARE(m_panel->document()->titleText(), u"첫 노트"_s);
    // A held case takes neither branch, so the events run below bring nothing new to the list.
    if (load == u"failed"_s)
        held->fail(BackendError(BackendError::Kind::Network, BackendError::Area::Functions, u"down"_s));
    else if (load == u"answered"_s)
        held->settle(note_rows::listAnswer({note_rows::stored("c", "새 노트")}));
    QCoreApplication::processEvents();
    QCOMPARE(cardTitles(), listed);
    // The document follows the list: once the answer brings only the new note, the kept one is no
    // longer shown.
    QCOMPARE(m_panel->document()->titleText(), listed.constFirst());
    // With a kept list in place a failed load stays silent, unlike in aListThatCannotBeRead(),
    // where there was nothing else to show.
    QVERIFY(!m_panel->list()->failure()->isVisible());
    if (load == u"held"_s)
        held->settle(note_rows::listAnswer({}));  // the call ends before the fixture goes
}

QTEST_MAIN(TestDesktopAiNotesWorkspacePanel)
#include "TestDesktopAiNotesWorkspacePanel.moc"
