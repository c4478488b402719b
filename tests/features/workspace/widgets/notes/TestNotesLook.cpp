/*
 * Runs one data-driven test over the pairs of screen name and window size that
 * CanvasWindow::addScreenRows makes. The screen name does the steering: it picks what the fake
 * backend will answer, then whether a click opens a dialog on top of the panel. The answer has to
 * be in place before the window opens, and the layout has to settle before anything is clicked.
 * Each row ends by taking a picture and running the look check on the same window.
 */
#include "FakeCloudBackend.h"
#include "LookCheck.h"
#include "MouseClick.h"
#include "NotesWindow.h"
#include "features/workspace/NoteRows.h"
#include "features/workspace/presentation/widgets/notes/DesktopAiNotesWorkspacePanel.h"
#include "features/workspace/presentation/widgets/notes/ExpandedNoteBook.h"
#include "features/workspace/presentation/widgets/notes/NoteDocumentPanel.h"
#include "features/workspace/presentation/widgets/notes/NotesListPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "widgets/DialogCard.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr char kDemoNote[] = "a0b00001-0000-4000-8000-000000000001";

json::Json longTitled()
{
    // The phrase is 19 characters long, so 2,500 copies give 47,500, enough to cut at exactly
    // 45,000. Being static, the text is built once and its c_str() stays valid after the call.
    static const std::string title =
        QString(u"분기 실적 검토와 다음 분기 계획 "_s).repeated(2500).left(45'000).toStdString();
    return note_rows::stored("long", title.c_str());
}

} // namespace

// The AI-notes section as the workspace shows it, with the app's fonts, read by the look check in each state it
// shows: a note's document, a title of 45,000 characters, the delete question, no notes, a list that could not be
// read, the enlarged note; at the design size and in the smallest window. Each shot is saved under screenshots/.
class TestNotesLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyScreenReadsWhole_data();
    void everyScreenReadsWhole();
};

void TestNotesLook::initTestCase()
{
    // Set before any row opens the panel, so local times in the pictures do not depend on the
    // machine's zone. If the fonts fail to load, no row runs.
    qputenv("TZ", "Asia/Seoul");
    QVERIFY(look_check::applyAppFonts());
}

void TestNotesLook::everyScreenReadsWhole_data()
{
    // These names are also matched in everyScreenReadsWhole, by whole text, prefix or substring. A
    // name that matches nothing there silently shows the plain one-note list.
    const QStringList screens{u"a note"_s, u"a long title"_s, u"the delete question"_s,
                              u"the delete question of a long title"_s, u"no notes"_s, u"the list not read"_s,
                              u"the enlarged note"_s};
    CanvasWindow::addScreenRows(screens);
}

void TestNotesLook::everyScreenReadsWhole()
{
    QFETCH(QString, screen);
    QFETCH(QSize, window);
    FakeCloudBackend cloud;
    if (screen == u"the list not read"_s)
        cloud.answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Network, BackendError::Area::Functions,
                                                          u"unreachable"_s)));
    else if (screen == u"no notes"_s)
        cloud.answer(FakeCloudBackend::value(note_rows::listAnswer({})));
    else if (screen.contains(u"long title"_s))
        cloud.answer(FakeCloudBackend::value(note_rows::listAnswer({longTitled(), note_rows::seeded(kDemoNote)})));
    else
        cloud.answer(FakeCloudBackend::value(note_rows::listAnswer({note_rows::seeded(kDemoNote)})));

    DesktopAiNotesWorkspacePanel::Inputs inputs;
    inputs.recordings = note_rows::recordings({{"c1a00001-0000-4000-8000-000000000001", "2026-12-15T09:30:12", true, "20261215093012.m4a"},
                                               {"c1a00001-0000-4000-8000-000000000004", "2026-12-12T10:30:00", true, "20261212103000.m4a"}});
    inputs.loading = false;
    inputs.onShare = [](DesktopShareRequest) {};
    inputs.onReload = []() -> QCoro::Task<> { co_return; };
    inputs.onNoteCount = [](int) {};
    DesktopAiNotesWorkspacePanel::Seams seams;
    seams.backend = cloud.backend();
    // Declared after cloud, so the window is destroyed first and the backend it was given outlives
    // it.
    NotesWindow notes;
    QVERIFY(notes.open(std::move(inputs), std::move(seams), window, CanvasWindow::sectionOnPage()));
    CanvasWindow::settle();

    // The prefix takes in both delete questions; the long one has already received its title
    // through the "long title" match. The casts prove that the expected dialog is on top, so a
    // missed click cannot pass as a picture of the bare panel.
    if (screen.startsWith(u"the delete question"_s)) {
        QVERIFY(notes.panel->list()->cardCount() > 0);
        QVERIFY(mouse_click::click(notes.panel->list()->card(0)->deleteButton()));
        QVERIFY(qobject_cast<DialogCard *>(notes.overlay->topDialog()));
    } else if (screen == u"the enlarged note"_s) {
        QVERIFY(mouse_click::click(notes.panel->document()->expandButton()));
        QVERIFY(qobject_cast<ExpandedNoteBook *>(notes.overlay->topDialog()));
    }
    (void)look_check::shoot(notes.screen->window(), u"notes-"_s + QString(screen).replace(u' ', u'-')
                                                        + (window == CanvasWindow::designSize() ? u""_s : u"-smallest"_s));
    // Checked after the shot, so a failing row still leaves its picture, for example
    // "notes-the-delete-question-smallest".
    LOOK_CHECK(notes.screen->window(), qPrintable(screen));
}

QTEST_MAIN(TestNotesLook)
#include "TestNotesLook.moc"
