/*
 * Drives the shares section's state through whole user actions, creating, stopping, sharing again
 * and deleting links, with no network and no real time. A test opens the Rig with a request and a
 * first list, queues or holds the next backend answer, acts on the state and then pumps the event
 * loop so its coroutines go on. What came of it is read from the bodies sent, the clipboard, the
 * dialogs and the callbacks recorded in order. An answer is normally queued before the action that
 * uses it, and a dialog keeps its coroutine waiting until close().
 */
#include "AppSeams.h"
#include "FakeCloudBackend.h"
#include "FixedZone.h"
#include "ShareRows.h"

#include "core/async/Completion.h"
#include "features/workspace/presentation/state/DesktopShareWorkspacePanelState.h"
#include "services/cloud/CloudChangeError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

using json::Json;
using share_rows::Kind;
using share_rows::Link;
using State = DesktopShareWorkspacePanelState;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// 2026-12-15 10:00 in Seoul.
constexpr qint64 kStart = 1'797'296'400'000;

// One dialog the state asked for. The rig and the coroutine waiting on it share ownership, so
// neither can leave the other with a dead object.
struct ShownDialog
{
    QString title;
    QString text;
    // Completed by Rig::close(). The value is the user's answer to a confirmation; a plain notice
    // throws it away.
    async::Completion<bool> closed;
};
using ShownPtr = std::shared_ptr<ShownDialog>;

// The pointer is taken by value on purpose: a coroutine copies its parameters into its frame, so
// the dialog lives as long as the wait, whereas a reference could dangle after the first
// suspension.
QCoro::Task<> waitClosed(ShownPtr dialog)
{
    (void)co_await dialog->closed.wait();
}
// Gives the state the value passed to close(), true for "delete" and false for "cancel".
QCoro::Task<bool> waitAnswer(ShownPtr dialog)
{
    co_return co_await dialog->closed.wait();
}

// Lets queued continuations run without waiting on real time. One pass may only post the event
// that resumes the next coroutine, hence several passes. The number is a fixed bound, so a chain
// that needs more than ten passes would still be unfinished on return.
void pump()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// The state with a scripted backend, dialogs that stay open until the test closes them, and a record of what it
// asked of the workspace.
struct Rig
{
    // Members are destroyed in reverse order, so the state in `owned` goes before this backend and
    // before the dialogs and records its callbacks write to. Keep them declared above it.
    FakeCloudBackend cloud;
    std::vector<ShownPtr> dialogs;
    QStringList calls;  // "count N", "reload", "used"
    // The requests handed back through onRequestUsed, kept as pointers so a test can check it is
    // the very same object and not just an equal one.
    std::vector<State::Request> used;
    // Turns null by itself once `owned` is reset, so a test that destroys the state must not go
    // through it afterwards.
    QPointer<State> state;
    std::unique_ptr<State> owned;
    bool panelGone = false;  // the panel retired, awaiting its deletion

    // Neither lambda is a coroutine itself: show() runs as soon as the state calls the seam, so
    // the dialog is on record before the returned task is awaited. Both capture the rig's address,
    // which is why the rig must stay where it was built.
    State::Dialogs seams()
    {
        return {.inform = [this](QString title, QString message) { return waitClosed(show(title, message)); },
                .confirmDeletion = [this](QString title, QString linkTitle, QString question) {
                    // Joined with no separator, so a space between the link's title and the
                    // question has to come from the state itself.
                    return waitAnswer(show(title, linkTitle + question));
                }};
    }
    // Records the dialog as open. Nothing removes it later, so `dialogs` is the history of a test
    // and its last entry the newest.
    ShownPtr show(const QString &title, const QString &text)
    {
        auto d = std::make_shared<ShownDialog>();
        d->title = title;
        d->text = text;
        dialogs.push_back(d);
        return d;
    }
    // Builds a full set of inputs around one request. Handing over again therefore changes only
    // the request, while the callbacks go on writing to the same records.
    State::Inputs inputs(State::Request request)
    {
        return {.pendingRequest = std::move(request),
                .onReload = [this]() -> QCoro::Task<> {
                    // Only notes the call and sends nothing, so the last body sent stays that of
                    // the change under test.
                    calls << QStringLiteral("reload");
                    co_return;
                },
                .onLinkCount = [this](int n) { calls << QStringLiteral("count %1").arg(n); },
                .onRequestUsed =
                    [this](State::Request r) {
                        calls << QStringLiteral("used");
                        used.push_back(std::move(r));
                    }};
    }
    /// Opens the state with the request and the links the first load answers.
    void open(State::Request request, Json list)
    {
        // Queued before the state exists, so the first load finds its answer whichever step below
        // starts it.
        cloud.answer(FakeCloudBackend::value(std::move(list)));
        owned = std::make_unique<State>(cloud.backend(), seams(), [this]() { return panelGone; });
        state = owned.get();
        state->setInputs(inputs(std::move(request)));
        pump();
    }
    // Counts the calls sent with this action. The first load is among the sent calls too, so
    // comparing the plain number of calls would be off.
    [[nodiscard]] int sentActions(const char *action) const
    {
        int n = 0;
        for (const auto &s : cloud.sent)
            n += json::textAt(s.body, "action") == QLatin1String(action) ? 1 : 0;
        return n;
    }
    // Needs at least one call sent before, which open() provides through the first load.
    [[nodiscard]] Json lastBody() const { return cloud.sent.back().body; }
    /// Closes the newest dialog (answering the question, for a confirmation).
    void close(bool answer = true)
    {
        // A failing check returns from this helper only: the test is marked as failed but runs on
        // after the call.
        QVERIFY(!dialogs.empty());
        // Takes the newest entry whether or not it was closed before, so each close() needs a new
        // dialog since the last one.
        dialogs.back()->closed.complete(answer);
        pump();
    }
    // Title and text as "title / text", or empty when no dialog was ever shown. A closed dialog is
    // still reported: this tells what was said last, not what is open.
    [[nodiscard]] QString lastDialog() const
    {
        return dialogs.empty() ? QString() : dialogs.back()->title + QStringLiteral(" / ") + dialogs.back()->text;
    }
    // Each link as "id:status" in list order, such as "a:공유 중", so one comparison covers order,
    // membership and status together.
    [[nodiscard]] QStringList ids() const
    {
        QStringList out;
        for (const auto &l : state->links())
            out << l.id() + QLatin1Char(':') + l.statusLabel();
        return out;
    }
    // Empty when the state selects no link, which lets the tables write "none" as an empty string.
    [[nodiscard]] QString shownId() const
    {
        const auto link = state->selectedLink();
        return link ? link->id() : QString();
    }
};

// Names the waiting request by pointer, not by value, because A and B hold equal values and only
// their identity tells them apart. Any other request was made by the state from a link and is
// named by its source, for example "rebuilt src-s".
QString pendingOf(const State &s, const State::Request &a, const State::Request &b)
{
    if (!s.pendingRequest())
        return QStringLiteral("none");
    if (s.pendingRequest() == a)
        return QStringLiteral("A");
    if (s.pendingRequest() == b)
        return QStringLiteral("B");
    return QStringLiteral("rebuilt ") + s.pendingRequest()->sourceId();
}

} // namespace

// The shares section's state on a manual clock with the backend's answers held until the test gives them.
class TestDesktopShareWorkspacePanelState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase() once, and init() and cleanup() around every test and every data
    // row, so rows share no rig.
    void initTestCase();
    void init();
    void cleanup();
    void defaultScopeAndOfferedChips_data();
    void defaultScopeAndOfferedChips();
    void whichLinkIsShown_data();
    void whichLinkIsShown();
    void requestIntake_data();
    void requestIntake();
    void creationMakesTheLinkAndReportsTheRequest();
    void creationFailureText_data();
    void creationFailureText();
    void expiryTakenWhenCreateIsPressed();
    void reshareLivesSevenDaysWhatever30DaysChosen();
    void stopKeepsTheLinkInPlace();
    void doubleStopSendsOneCall();
    void linkDeletedWhileItsStopRunsChangesNothingElse();
    void deletingTheOnlyLink();
    void unsuccessfulListKeepsTheList();
    void goneWhileCreationPending_data();
    void goneWhileCreationPending();
    void createAndReshareBlockEachOther();
    void linkTurnsExpiredWhenTheClockPassesItsEnd();

private:
    // Declared before the scope that installs it, so it outlives that scope on destruction as
    // well.
    ManualClock m_clock{kStart};
    std::optional<SeamScope> m_clockScope;
    std::unique_ptr<Rig> m_rig;
};

// Expiry times are shown in local time, so labels such as "2026.12.15 11:00" hold only with the
// zone fixed.
void TestDesktopShareWorkspacePanelState::initTestCase()
{
    fixed_zone::seoul();
}

// The clock is set back because some tests advance it, and it is installed before the rig so that
// a state never starts on the real time. The clipboard is emptied so an address left by an earlier
// test can't satisfy a comparison.
void TestDesktopShareWorkspacePanelState::init()
{
    m_clock.setNow(kStart);
    m_clockScope.emplace(app_seams::clock(m_clock));
    m_rig = std::make_unique<Rig>();
    QGuiApplication::clipboard()->clear();
}

// The rig goes first: the state must be destroyed while the manual clock is still installed.
void TestDesktopShareWorkspacePanelState::cleanup()
{
    m_rig.reset();
    m_clockScope.reset();
}

// The kind travels as an int so that -1 can stand for no request at all.
void TestDesktopShareWorkspacePanelState::defaultScopeAndOfferedChips_data()
{
    QTest::addColumn<int>("kind");  // -1: no request
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QStringList>("chips");
    const QStringList three{u"요약만"_s, u"전사+요약"_s, u"전체"_s};
    QTest::newRow("no request: summary") << -1 << u"요약만"_s << three;
    QTest::newRow("a recording with its AI result: transcript with summary")
        << int(Kind::Recording) << u"전사+요약"_s << three;
    QTest::newRow("a recording without AI result: only its voice, as full")
        << int(Kind::RecordingWithoutAi) << u"음성"_s << QStringList{u"음성"_s};
    QTest::newRow("a note: full, of three") << int(Kind::Note) << u"전체"_s << three;
    QTest::newRow("a report: its recording's default, which it sends") << int(Kind::Report) << u"전사+요약"_s << three;
}

// Checks the scope preselected for a request and the ones offered beside it, then creates a link
// to see that the scope shown is also the one sent.
void TestDesktopShareWorkspacePanelState::defaultScopeAndOfferedChips()
{
    QFETCH(int, kind);
    QFETCH(QString, scope);
    QFETCH(QStringList, chips);
    const State::Request request = kind < 0 ? nullptr : share_rows::request(Kind(kind));
    m_rig->open(request, share_rows::listAnswer({}));
    const State &s = *m_rig->state;
    // scopeLabel() words a scope for a given request. With none waiting, a recording supplies the
    // wording only; the state never sees it.
    const DesktopShareRequest plain = request ? *request : *share_rows::request(Kind::Recording);
    QCOMPARE(State::scopeLabel(plain, s.scope()), scope);
    QStringList offered;
    for (DesktopShareScope c : s.offeredScopes())
        offered << State::scopeLabel(plain, c);
    QCOMPARE(offered, chips);
    // Without a request there is nothing to create, so the sending half is skipped.
    if (!request)
        return;
    m_rig->cloud.answer(FakeCloudBackend::value(share_rows::createdAnswer({"n1"})));
    m_rig->state->createShareLink();
    pump();
    // scope() is read after the creation, so this also requires that using up the request leaves
    // the scope as it was.
    QCOMPARE(json::textAt(m_rig->lastBody(), "shareScope"), s.scope().value());
}

void TestDesktopShareWorkspacePanelState::whichLinkIsShown_data()
{
    QTest::addColumn<bool>("withRequest");
    QTest::addColumn<bool>("withLinks");
    QTest::addColumn<QString>("choose");  // a link to click first, or none
    QTest::addColumn<QString>("shown");
    QTest::newRow("no links: none, also without a request") << false << false << QString() << QString();
    QTest::newRow("a request waits and no link is chosen: none, the pending detail shows")
        << true << true << QString() << QString();
    QTest::newRow("nothing waits: the first link") << false << true << QString() << u"a"_s;
    QTest::newRow("a chosen link is shown") << false << true << u"b"_s << u"b"_s;
    QTest::newRow("a chosen link is shown over a waiting request") << true << true << u"b"_s << u"b"_s;
}

// The order of precedence for the detail: a clicked link first, then a waiting request, then the
// first link of the list.
void TestDesktopShareWorkspacePanelState::whichLinkIsShown()
{
    QFETCH(bool, withRequest);
    QFETCH(bool, withLinks);
    QFETCH(QString, choose);
    QFETCH(QString, shown);
    m_rig->open(withRequest ? share_rows::request(Kind::Recording) : nullptr,
                withLinks ? share_rows::listAnswer({{"a"}, {"b"}}) : share_rows::listAnswer({}));
    // Takes effect at once, so no pump is needed before reading the result.
    if (!choose.isEmpty())
        m_rig->state->selectLink(choose);
    QCOMPARE(m_rig->shownId(), shown);
}

// Each row opens with one request, plays its steps and hands over inputs again, as a workspace
// that redraws would. What counts is whether the pointer differs from the one handed before.
void TestDesktopShareWorkspacePanelState::requestIntake_data()
{
    QTest::addColumn<QString>("first");      // handed at the opening: "A" or "none"
    QTest::addColumn<QStringList>("steps");  // what happens before the next hand-over
    QTest::addColumn<QString>("handed");     // handed then: "A", "B" (equal to A in value) or "none"
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("scope");      // the scope afterwards (the steps choose "요약만")
    QTest::newRow("none handed: nothing waits") << u"none"_s << QStringList() << u"none"_s << u"none"_s
                                                << u"요약만"_s;
    // The step moves the scope from the default "전사+요약" to "요약만". Were the same pointer taken in
    // anew, the default would return and the user's choice be lost.
    QTest::newRow("the same pointer again changes nothing, the chosen scope stays")
        << u"A"_s << QStringList{u"summary"_s} << u"A"_s << u"A"_s << u"요약만"_s;
    QTest::newRow("no request handed keeps the one waiting")
        << u"A"_s << QStringList{u"summary"_s} << u"none"_s << u"A"_s << u"요약만"_s;
    QTest::newRow("a new pointer with equal values is a new request: taken with its default scope")
        << u"A"_s << QStringList{u"summary"_s} << u"B"_s << u"B"_s << u"전사+요약"_s;
    // Clicking the stopped link "s" replaces A by a request built from that link, with the link's
    // own scope "summary". Handing over A again must not undo that click.
    QTest::newRow("the same pointer after clicking an inactive link: the link's source stays")
        << u"A"_s << QStringList{u"click stopped"_s} << u"A"_s << u"rebuilt src-s"_s << u"요약만"_s;
    // An active link needs no new sharing, so clicking it drops the waiting request, and the
    // pointer already seen doesn't bring it back.
    QTest::newRow("the same pointer after clicking an active link: nothing comes back")
        << u"A"_s << QStringList{u"click active"_s} << u"A"_s << u"none"_s << u"전사+요약"_s;
    QTest::newRow("the same pointer after a creation: nothing comes back")
        << u"A"_s << QStringList{u"create"_s} << u"A"_s << u"none"_s << u"전사+요약"_s;
}

void TestDesktopShareWorkspacePanelState::requestIntake()
{
    QFETCH(QString, first);
    QFETCH(QStringList, steps);
    QFETCH(QString, handed);
    QFETCH(QString, pending);
    QFETCH(QString, scope);
    const State::Request a = share_rows::request(Kind::Recording);
    // A copy with the same values at another address, which is the one difference the state may
    // react to.
    const State::Request b = std::make_shared<const DesktopShareRequest>(*a);
    m_rig->open(first == QLatin1String("A") ? a : nullptr,
                share_rows::listAnswer({{"act"}, {"s", "revoked", "summary"}}));
    for (const QString &step : steps) {
        if (step == QLatin1String("summary"))
            m_rig->state->chooseScope(DesktopShareScope::summary);
        else if (step == QLatin1String("click stopped"))
            m_rig->state->selectLink(u"s"_s);
        else if (step == QLatin1String("click active"))
            m_rig->state->selectLink(u"act"_s);
        else if (step == QLatin1String("create")) {
            // The success dialog is closed as well, so the creation has run to its end before the
            // next hand-over.
            m_rig->cloud.answer(FakeCloudBackend::value(share_rows::createdAnswer({"new"})));
            m_rig->state->createShareLink();
            pump();
            m_rig->close();
        }
    }
    // The hand-over under test. It works synchronously, so the result is read right after it.
    m_rig->state->setInputs(m_rig->inputs(handed == QLatin1String("A")   ? a
                                          : handed == QLatin1String("B") ? b
                                                                         : nullptr));
    QCOMPARE(pendingOf(*m_rig->state, a, b), pending);
    // When nothing waits, A supplies the wording for the label, as any request for a recording
    // would.
    const DesktopShareRequest shownAs = m_rig->state->pendingRequest() ? *m_rig->state->pendingRequest() : *a;
    QCOMPARE(State::scopeLabel(shownAs, m_rig->state->scope()), scope);
}

// Follows one creation from the press to the closed dialog, with the answer held so the busy time
// in between can be seen.
void TestDesktopShareWorkspacePanelState::creationMakesTheLinkAndReportsTheRequest()
{
    const State::Request request = share_rows::request(Kind::Recording);
    m_rig->open(request, share_rows::listAnswer({{"old"}}));
    QCOMPARE(m_rig->calls, QStringList{u"count 1"_s});
    // Drops the "count 1" of the first load, so only the creation's own reports are compared
    // below.
    m_rig->calls.clear();
    const auto held = m_rig->cloud.holdNext();
    m_rig->state->createShareLink();
    QVERIFY(m_rig->state->isBusy());
    held->settle(share_rows::createdAnswer({"new"}));
    pump();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://share.example/p?t=new"_s);
    QCOMPARE(m_rig->ids(), (QStringList{u"new:공유 중"_s, u"old:공유 중"_s}));
    QCOMPARE(m_rig->shownId(), u"new"_s);
    QVERIFY(!m_rig->state->pendingRequest());
    // The order matters: the request is reported as used, then the new count, then the reload. All
    // three are there while the dialog is still open, so the workspace doesn't wait for the user
    // to close it.
    QCOMPARE(m_rig->calls, (QStringList{u"used"_s, u"count 2"_s, u"reload"_s}));
    // Compares pointers: the workspace gets back the very object it handed over and can recognise
    // it.
    QCOMPARE(m_rig->used.front(), request);
    QCOMPARE(m_rig->lastDialog(), u"공유 링크를 만들었습니다. / 링크를 클립보드에 복사했습니다."_s);
    // The request has ended: no longer busy behind the dialog.
    QVERIFY(!m_rig->state->isBusy());
    m_rig->close();
    QVERIFY(!m_rig->state->isBusy());
}

// Only a refusal from the backend may speak in its own words, and only when something fit to show
// is left after cleaning. The other errors get the general sentence.
void TestDesktopShareWorkspacePanelState::creationFailureText_data()
{
    QTest::addColumn<int>("kind");  // 0 declined with the message, 1 time-out, 2 network, 3 anything else
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const QString general = u"잠시 후 다시 시도해 주세요."_s;
    // U+AC00 is a single Korean syllable, so the string is exactly 120 characters long, the
    // longest message still shown.
    const QString k120 = QString(120, QChar(0xAC00));
    QTest::newRow("the backend's own words") << 0 << u"이미 공유 중인 녹음입니다."_s << u"이미 공유 중인 녹음입니다."_s;
    QTest::newRow("no words: the general sentence") << 0 << QString() << general;
    QTest::newRow("only the prefix: nothing is left") << 0 << u"Exception: "_s << general;
    // Removing "Exception: " from "a Exception: b" leaves "a b": the prefix is looked for
    // anywhere, not just at the start.
    QTest::newRow("the first prefix goes wherever it stands, the rest stays") << 0 << u"a Exception: b"_s << u"a b"_s;
    QTest::newRow("blanks around are trimmed") << 0 << u"  거절됨 \n"_s << u"거절됨"_s;
    QTest::newRow("120 Korean characters are shown") << 0 << k120 << k120;
    QTest::newRow("121 are not") << 0 << k120 + QChar(0xAC00) << general;
    QTest::newRow("a time-out never shows the client's English") << 1 << QString() << general;
    QTest::newRow("a network error never shows the client's English") << 2 << QString() << general;
    QTest::newRow("an error of no known kind") << 3 << QString() << general;
}

// Turns the row's kind into an exception, lets the creation fail with it and reads the dialog.
void TestDesktopShareWorkspacePanelState::creationFailureText()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    std::exception_ptr error;
    switch (kind) {
    case 0: error = std::make_exception_ptr(CloudChangeError(message)); break;
    case 1:
        error = std::make_exception_ptr(
            BackendError(BackendError::Kind::Timeout, BackendError::Area::Functions, u"timed out"_s));
        break;
    case 2:
        error = std::make_exception_ptr(
            BackendError(BackendError::Kind::Network, BackendError::Area::Functions, u"Connection refused"_s));
        break;
    // Neither of the two error types above, so it has to end in the general sentence and its text
    // must not reach the user.
    default: error = std::make_exception_ptr(std::runtime_error("bad_alloc in QIODevice")); break;
    }
    m_rig->open(share_rows::request(Kind::Recording), share_rows::listAnswer({}));
    // The answer carries no body, only the exception the call ends with.
    m_rig->cloud.answer(FakeCloudBackend::Answer{Json(), error, false, nullptr});
    m_rig->state->createShareLink();
    pump();
    QCOMPARE(m_rig->lastDialog(), u"공유 링크를 만들지 못했습니다. / "_s + shown);
    // The list, the request and the selection stay as they were.
    QVERIFY(m_rig->state->links().isEmpty());
    QVERIFY(m_rig->state->pendingRequest());
    QVERIFY(!m_rig->state->isBusy());
    m_rig->close();
    QVERIFY(!m_rig->state->isBusy());
}

void TestDesktopShareWorkspacePanelState::expiryTakenWhenCreateIsPressed()
{
    m_rig->open(share_rows::request(Kind::Recording), share_rows::listAnswer({}));
    m_rig->state->chooseExpiry(DesktopShareExpiry::thirtyDays);
    m_clock.advance(2h);  // the user reads a while before pressing create
    m_rig->cloud.answer(FakeCloudBackend::value(share_rows::createdAnswer({"n"})));
    m_rig->state->createShareLink();
    pump();
    const QDateTime sent = *json::parseDate(json::at(m_rig->lastBody(), "expiresAt"));
    // Counted from the press, not from the choice: 10:00 plus two hours plus 30 days is 2027-01-14
    // 12:00 in Seoul. Taken at the choice, it would be 10:00 that day.
    QCOMPARE(sent.toMSecsSinceEpoch(), kStart + 2 * 3'600'000LL + 30 * 86'400'000LL);
    // This creation used up its request, so the second one below needs a new request handed over
    // first.
    m_rig->close();

    // Without end: no expiry time is sent, and such a link reads "무기한".
    m_rig->state->setInputs(m_rig->inputs(share_rows::request(Kind::Recording)));
    m_rig->state->chooseExpiry(DesktopShareExpiry::unlimited);
    m_rig->cloud.answer(FakeCloudBackend::value(share_rows::createdAnswer({"u"})));
    m_rig->state->createShareLink();
    pump();
    QVERIFY(json::at(m_rig->lastBody(), "expiresAt").is_null());
    QCOMPARE(State::formatExpiry(*m_rig->state->selectedLink()), u"무기한"_s);
}

// Sharing again takes scope and source from the old link and always seven days, here until
// 2026-12-22 10:00, although 30 days were chosen just before.
void TestDesktopShareWorkspacePanelState::reshareLivesSevenDaysWhatever30DaysChosen()
{
    m_rig->open(nullptr, share_rows::listAnswer({{"a"}, {"x", "revoked", "full"}}));
    m_rig->state->selectLink(u"x"_s);
    m_rig->state->chooseExpiry(DesktopShareExpiry::thirtyDays);
    // Forgets the "count 2" of the first load, so the comparison below shows that sharing again
    // reports no count itself.
    m_rig->calls.clear();
    m_rig->cloud.answer(FakeCloudBackend::value(share_rows::createdAnswer({"again"})));
    m_rig->state->createAgain(*m_rig->state->selectedLink());
    pump();
    const Json body = m_rig->lastBody();
    QCOMPARE(json::parseDate(json::at(body, "expiresAt"))->toMSecsSinceEpoch(), kStart + 7 * 86'400'000LL);
    QCOMPARE(json::textAt(body, "shareScope"), u"full"_s);
    QCOMPARE(json::textAt(body, "sourceId"), u"src-x"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://share.example/p?t=again"_s);
    QCOMPARE(m_rig->shownId(), u"again"_s);
    // Selecting the stopped link had put its source up as a waiting request; sharing it again
    // settles that.
    QVERIFY(!m_rig->state->pendingRequest());
    // The workspace's reload brings the count; sharing again reports none.
    QCOMPARE(m_rig->calls, QStringList{u"reload"_s});
    QCOMPARE(m_rig->lastDialog(), u"다시 공유했습니다. / 새 링크를 클립보드에 복사했습니다."_s);
}

// The stopped link is the middle one of three, so a link moved to either end or dropped would show
// in the comparison.
void TestDesktopShareWorkspacePanelState::stopKeepsTheLinkInPlace()
{
    m_rig->open(nullptr, share_rows::listAnswer({{"a"}, {"b", "active", "summary"}, {"c"}}));
    m_rig->state->selectLink(u"b"_s);
    m_rig->calls.clear();
    m_rig->cloud.answer(FakeCloudBackend::parsed(R"({"success":true})"));
    m_rig->state->revokeLink(*m_rig->state->selectedLink());
    pump();
    // The whole body is compared, so an extra field would fail the test too.
    QCOMPARE(json::dump(m_rig->lastBody()), QByteArray(R"({"action":"revoke_share_link","linkId":"b"})"));
    QCOMPARE(m_rig->ids(), (QStringList{u"a:공유 중"_s, u"b:중지됨"_s, u"c:공유 중"_s}));
    QCOMPARE(m_rig->shownId(), u"b"_s);
    QVERIFY(!m_rig->state->selectedLink()->isActive());
    // Its source is offered again, in its scope; the count is not reported.
    QCOMPARE(m_rig->state->pendingRequest()->sourceId(), u"src-b"_s);
    QCOMPARE(m_rig->state->scope(), DesktopShareScope(DesktopShareScope::summary));
    // The waiting request came from the stopped link, not from the workspace, and the state keeps
    // the two apart.
    QVERIFY(!m_rig->state->isWorkspaceRequest());
    QCOMPARE(m_rig->calls, QStringList{u"reload"_s});
    // A successful stop is silent; the changed status is the only sign.
    QVERIFY(m_rig->dialogs.empty());
}

void TestDesktopShareWorkspacePanelState::doubleStopSendsOneCall()
{
    m_rig->open(nullptr, share_rows::listAnswer({{"a"}}));
    // A copy, so it still describes the active link after the list has changed.
    const DesktopShareLink link = *m_rig->state->selectedLink();
    const auto held = m_rig->cloud.holdNext();
    m_rig->state->revokeLink(link);
    QVERIFY(m_rig->state->isStopping(u"a"_s));
    // Same link, first call still unanswered: the state knows the id as stopping and must send
    // nothing.
    m_rig->state->revokeLink(link);
    // The second would have found the link stopped already and said it failed.
    m_rig->cloud.answer(FakeCloudBackend::parsed(R"({"success":false,"message":"이미 중지된 링크입니다."})"));
    QCOMPARE(m_rig->sentActions("revoke_share_link"), 1);
    held->settle(R"({"success":true})");
    pump();
    QVERIFY(!m_rig->state->isStopping(u"a"_s));
    QCOMPARE(m_rig->ids(), QStringList{u"a:중지됨"_s});
    QVERIFY(m_rig->dialogs.empty());
}

// Two calls on one link overlap and the stop's answer arrives last, when its link is already gone.
void TestDesktopShareWorkspacePanelState::linkDeletedWhileItsStopRunsChangesNothingElse()
{
    m_rig->open(nullptr, share_rows::listAnswer({{"a"}, {"b"}}));
    m_rig->state->selectLink(u"b"_s);
    const DesktopShareLink b = *m_rig->state->selectedLink();
    const auto stop = m_rig->cloud.holdNext();
    m_rig->state->revokeLink(b);
    // The held answer went to the stop, so this one serves the deletion.
    m_rig->cloud.answer(FakeCloudBackend::parsed(R"({"success":true})"));
    m_rig->state->deleteLink(b);
    // The deletion is sent only after this yes, and it finishes while the stop still hangs.
    m_rig->close(true);
    QCOMPARE(m_rig->ids(), QStringList{u"a:공유 중"_s});
    // The late success must neither bring "b" back nor offer its source for sharing, as a normal
    // stop would.
    stop->settle(R"({"success":true})");
    pump();
    QCOMPARE(m_rig->ids(), QStringList{u"a:공유 중"_s});
    // With the selected link deleted and no request waiting, the first link left is shown.
    QCOMPARE(m_rig->shownId(), u"a"_s);
    QVERIFY(!m_rig->state->pendingRequest());
}

void TestDesktopShareWorkspacePanelState::deletingTheOnlyLink()
{
    m_rig->open(nullptr, share_rows::listAnswer({{"only", "revoked"}}));
    m_rig->state->selectLink(u"only"_s);  // its source waits to be shared again
    m_rig->calls.clear();

    // A "취소" keeps it.
    m_rig->state->deleteLink(*m_rig->state->selectedLink());
    QCOMPARE(m_rig->lastDialog(), u"공유 링크 삭제 / 링크 only 공유 링크를 삭제할까요?"_s);
    // The question answered with no: nothing is sent, so no answer had to be queued for it.
    m_rig->close(false);
    QCOMPARE(m_rig->sentActions("delete_share_link"), 0);

    m_rig->cloud.answer(FakeCloudBackend::parsed(R"({"success":true})"));
    m_rig->state->deleteLink(*m_rig->state->selectedLink());
    m_rig->close(true);
    QCOMPARE(json::dump(m_rig->lastBody()), QByteArray(R"({"action":"delete_share_link","linkId":"only"})"));
    QVERIFY(m_rig->state->links().isEmpty());
    QVERIFY(!m_rig->state->selectedLinkId());
    QVERIFY(!m_rig->state->selectedLink());
    // The deletion reports its new count before asking for the reload, and the 0 is a real count
    // here, unlike after a failed load.
    QCOMPARE(m_rig->calls, (QStringList{u"count 0"_s, u"reload"_s}));
    // The request stays: the detail shows it waiting.
    QCOMPARE(m_rig->state->pendingRequest()->sourceId(), u"src-only"_s);
}

// The load is answered, but with success false. Loading has to end all the same, without a dialog.
void TestDesktopShareWorkspacePanelState::unsuccessfulListKeepsTheList()
{
    m_rig->open(nullptr, Json::parse(R"({"success":false,"message":"일시적인 오류"})"));
    QVERIFY(!m_rig->state->isLoading());
    QVERIFY(m_rig->state->links().isEmpty());
    // A failed load reports no count: the workspace's sidebar keeps its number instead of a 0.
    QVERIFY(m_rig->calls.isEmpty());
    QVERIFY(m_rig->dialogs.empty());
}

void TestDesktopShareWorkspacePanelState::goneWhileCreationPending_data()
{
    QTest::addColumn<bool>("destroyed");  // else closed: hidden on its way out
    QTest::newRow("the panel destroyed") << true;
    QTest::newRow("the panel hidden and awaiting deletion") << false;
}

// The link is already being made when the panel goes, so the work that matters outside the panel
// is still done, while the panel's own part is left out.
void TestDesktopShareWorkspacePanelState::goneWhileCreationPending()
{
    QFETCH(bool, destroyed);
    const State::Request request = share_rows::request(Kind::Recording);
    m_rig->open(request, share_rows::listAnswer({}));
    m_rig->calls.clear();
    const auto held = m_rig->cloud.holdNext();
    m_rig->state->createShareLink();
    // Either the state itself is destroyed, or it lives on and learns through panelGone that its
    // panel has retired.
    if (destroyed)
        m_rig->owned.reset();
    else
        m_rig->panelGone = true;
    held->settle(share_rows::createdAnswer({"late"}));
    pump();
    // The link exists: its address was copied, and the workspace stops offering the request. Nothing else.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://share.example/p?t=late"_s);
    // No count and no reload, unlike a creation with the panel still there.
    QCOMPARE(m_rig->calls, QStringList{u"used"_s});
    QVERIFY(m_rig->dialogs.empty());
    // Only the surviving state can be asked; in the other row the pointer is null by now.
    if (!destroyed)
        QVERIFY(m_rig->state->links().isEmpty());
}

// Creating and sharing again exclude each other while either call runs. The sent creations are
// counted, since both use the same action.
void TestDesktopShareWorkspacePanelState::createAndReshareBlockEachOther()
{
    m_rig->open(share_rows::request(Kind::Recording), share_rows::listAnswer({{"x", "revoked"}}));
    // Copied out, because the creation below puts a new link at the front of the list.
    const DesktopShareLink stopped = m_rig->state->links().first();
    const auto creating = m_rig->cloud.holdNext();
    m_rig->state->createShareLink();
    // Both presses come while the first creation is unanswered, so the count stays at 1.
    m_rig->state->createAgain(stopped);
    m_rig->state->createShareLink();
    QCOMPARE(m_rig->sentActions("create_share_link"), 1);
    creating->settle(share_rows::createdAnswer({"c1"}));
    pump();
    // The request has ended: the state rests while its outcome is told, the dialog standing over the panel.
    QVERIFY(!m_rig->state->isBusy());
    QCOMPARE(m_rig->sentActions("create_share_link"), 1);
    m_rig->close();

    const auto again = m_rig->cloud.holdNext();
    m_rig->state->createAgain(stopped);
    m_rig->state->setInputs(m_rig->inputs(share_rows::request(Kind::Recording)));
    // The same the other way round: a request waits, but sharing again is still running. The 2
    // below is the first creation plus that one.
    m_rig->state->createShareLink();
    QCOMPARE(m_rig->sentActions("create_share_link"), 2);
    again->settle(share_rows::createdAnswer({"c2"}));
    pump();
    m_rig->close();
    // Nothing runs any more, so this press goes out. The request handed over during the resharing
    // must therefore have outlived it.
    m_rig->state->createShareLink();
    QCOMPARE(m_rig->sentActions("create_share_link"), 3);
}

// The status follows the clock alone: no answer is queued after the first list, yet the link must
// change from active to expired.
void TestDesktopShareWorkspacePanelState::linkTurnsExpiredWhenTheClockPassesItsEnd()
{
    // Ends at 11:00 Seoul, an hour after the start.
    m_rig->open(nullptr, share_rows::listAnswer({{"a", "active", "summary", "2026-12-15T02:00:00Z"}}));
    int changes = 0;
    // Counts the change signals, since the right status alone would not prove that a panel is told
    // to redraw.
    connect(m_rig->state, &State::changed, this, [&changes]() { ++changes; });
    QCOMPARE(m_rig->ids(), QStringList{u"a:공유 중"_s});
    QCOMPARE(State::formatExpiry(m_rig->state->links().first()), u"2026.12.15 11:00"_s);
    // One millisecond past 11:00, so the test doesn't depend on how the exact moment of the end is
    // judged.
    m_clock.advance(1h + 1ms);
    pump();
    QCOMPARE(m_rig->ids(), QStringList{u"a:만료됨"_s});
    QVERIFY(changes > 0);  // the panel redraws without a call
}

QTEST_MAIN(TestDesktopShareWorkspacePanelState)
#include "TestDesktopShareWorkspacePanelState.moc"
