/*
 * Drives the shares section through one screen and one window size per data row and hands the
 * resulting window to the look check. Each row builds its own scripted backend and canvas, and its
 * first list answer is queued before the panel exists. The panel is then placed and shown, and for
 * some screens a mouse press brings up a dialog. The picture is taken only once that state stands.
 */
#include "CanvasWindow.h"
#include "FakeCloudBackend.h"
#include "LookCheck.h"
#include "MouseClick.h"
#include "features/workspace/presentation/widgets/share/CreateSharePanel.h"
#include "features/workspace/presentation/widgets/share/DesktopShareWorkspacePanel.h"
#include "features/workspace/presentation/widgets/share/ShareDetailPanel.h"
#include "features/workspace/state/ShareRows.h"
#include "features/workspace/widgets/share/ShareDetailButtons.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DialogCard.h"

#include <QTest>

using json::Json;
using share_rows::Kind;
using namespace Qt::StringLiterals;
using share_detail::button;

// The shares section as the workspace shows it, with the app's fonts, read by the look check in each state it
// shows: a request waiting, a link's detail, the delete question (of a title of 45,000 characters too), the link
// made, no links, a list that could not be read; at the design size and in the smallest window. Each shot is saved
// under screenshots/.
class TestShareLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyScreenReadsWhole_data();
    void everyScreenReadsWhole();
};

void TestShareLook::initTestCase()
{
    // Creation and expiry dates are shown in local time, so the zone is set before any panel
    // formats one.
    qputenv("TZ", "Asia/Seoul");
    QVERIFY(look_check::applyAppFonts());
}

void TestShareLook::everyScreenReadsWhole_data()
{
    // These names steer everyScreenReadsWhole, which compares them whole or by their start or end,
    // and they also go into the picture names. A name changed here must be changed there, or the
    // row quietly falls into another branch.
    const QStringList screens{u"a request waiting"_s, u"a link"_s, u"the delete question"_s,
                              u"the delete question of a long title"_s, u"the link made"_s, u"no links"_s,
                              u"the list not read"_s};
    CanvasWindow::addScreenRows(screens);
}

void TestShareLook::everyScreenReadsWhole()
{
    QFETCH(QString, screen);
    QFETCH(QSize, window);
    // Locals are destroyed in reverse order, so the backend, declared before the canvas, outlives
    // it.
    FakeCloudBackend cloud;
    Json list = share_rows::listAnswer({{"a"}, {"b", "revoked", "summary"}, {"c", "active", "full", "2026-12-14T00:00:00Z"}});
    // The phrase is 19 characters, so 2500 repeats give 47,500, cut to 45,000. It goes to the
    // first link because that is the one the detail column shows when no request waits.
    if (screen.endsWith(u"long title"_s))
        list["data"]["links"][0]["title"] = QString(u"분기 실적 검토와 다음 분기 계획 "_s).repeated(2500).left(45'000).toStdString();
    if (screen == u"the list not read"_s)
        cloud.answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Network, BackendError::Area::Functions,
                                                          u"unreachable"_s)));
    else if (screen == u"no links"_s)
        cloud.answer(FakeCloudBackend::value(share_rows::listAnswer({})));
    else
        cloud.answer(FakeCloudBackend::value(list));
    // The made link starts as a waiting request too, since the create button below needs one to
    // act on.
    const bool request = screen == u"a request waiting"_s || screen == u"the link made"_s;

    CanvasWindow canvas(window);
    auto *panel = canvas.place(new DesktopShareWorkspacePanel({.pendingRequest = request ? share_rows::request(Kind::Recording) : nullptr,
                                                               .onReload = []() -> QCoro::Task<> { co_return; },
                                                               .onLinkCount = [](int) {},
                                                               .onRequestUsed = [](DesktopShareWorkspacePanel::Request) {}},
                                                              cloud.backend()),
                               CanvasWindow::sectionOnPage());
    QVERIFY(canvas.show());
    // The list answer must land first: until a link is shown, the detail column has no delete
    // button to find.
    CanvasWindow::settle();

    // Matches both delete screens. The question stays open unanswered, so no answer to a deletion
    // is queued.
    if (screen.startsWith(u"the delete question"_s)) {
        QVERIFY(mouse_click::click(button(panel->detail(), u"삭제"_s)));
        QVERIFY(qobject_cast<DialogCard *>(canvas.overlay()->topDialog()));
    } else if (screen == u"the link made"_s) {
        // Queued before the press, because the press is what sends the creation call.
        cloud.answer(FakeCloudBackend::value(share_rows::createdAnswer({"new"})));
        cloud.answer(FakeCloudBackend::value(share_rows::listAnswer({{"new"}, {"a"}})));
        QVERIFY(mouse_click::click(panel->createPanel()->button()));
        CanvasWindow::settle();
        QVERIFY(qobject_cast<DialogCard *>(canvas.overlay()->topDialog()));
    }
    (void)look_check::shoot(canvas.window(), u"share-"_s + QString(screen).replace(u' ', u'-')
                                                 + (window == CanvasWindow::designSize() ? u""_s : u"-smallest"_s));
    // Runs after the picture is saved, so a failing row still leaves one to look at.
    LOOK_CHECK(canvas.window(), qPrintable(screen));
}

QTEST_MAIN(TestShareLook)
#include "TestShareLook.moc"
