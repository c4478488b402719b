#include "AccessibleWalk.h"
#include "AppSeams.h"
#include "FakeCloudBackend.h"
#include "FixedZone.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "features/workspace/state/ShareRows.h"
#include "features/workspace/widgets/share/ShareDetailButtons.h"

#include "features/workspace/presentation/widgets/admin/FilterChip.h"
#include "features/workspace/presentation/widgets/recordings/ListLoadFailure.h"
#include "features/workspace/presentation/widgets/settings/StatusPill.h"
#include "features/workspace/presentation/widgets/share/CreateSharePanel.h"
#include "features/workspace/presentation/widgets/share/DesktopShareWorkspacePanel.h"
#include "features/workspace/presentation/widgets/share/PendingShareDetail.h"
#include "features/workspace/presentation/widgets/share/ShareDetailPanel.h"
#include "features/workspace/presentation/widgets/share/ShareLinkCard.h"
#include "features/workspace/presentation/widgets/share/ShareListPanel.h"
#include "features/workspace/presentation/widgets/share/SourceBox.h"
#include "widgets/DesignCanvas.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using json::Json;
using share_rows::Kind;
using namespace Qt::StringLiterals;
using share_detail::button;

namespace {

// 2026-12-15 10:00 in Seoul.
constexpr qint64 kStart = 1'797'296'400'000;

void pump()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

QStringList labelsOf(const QList<FilterChip *> &chips)
{
    QStringList out;
    for (const FilterChip *chip : chips)
        out << chip->accessibleName() + (chip->isChosen() ? u"*"_s : QString());
    return out;
}

QStringList labelsOf(const QList<DesktopOutlineButton *> &buttons)
{
    QStringList out;
    for (const DesktopOutlineButton *b : buttons)
        out << b->label() + (b->hasAction() ? QString() : u" (disabled)"_s);
    return out;
}

FilterChip *chip(const QList<FilterChip *> &chips, const QString &label)
{
    for (FilterChip *c : chips)
        if (c->text() == label)
            return c;
    return nullptr;
}

} // namespace

// The shares section on the design canvas, pressed with the mouse and the keyboard as a user does, against a
// scripted backend: what each column shows for a waiting request, a created, stopped and deleted link, and the
// dialogs in between.
class TestDesktopShareWorkspacePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void requestWaitsThenBecomesALinkByMouse();
    void unlimitedReadsInTheDetail();
    void reportAndVoiceLabels();
    void stopThenShareAgainByKeyboard();
    void deleteAsksFirstByKeyboard();
    void copyShowsTheAddress();
    void clicksShowNoRingKeysDo();
    void theLinksByKeyboard();
    void retiredPanelAppliesNothing();
    void screenshot();
    void aListThatCannotBeRead();
    void aLongTitleInTheDeleteQuestion();
    void aKeptListStands_data();
    void aKeptListStands();

private:
    void open(DesktopShareWorkspacePanel::Request request, Json list);
    // Shows the section with its first list call scripted already.
    void show(DesktopShareWorkspacePanel::Request request, std::optional<QList<DesktopShareLink>> kept = std::nullopt);
    [[nodiscard]] QStringList cardIds() const;
    [[nodiscard]] DialogCard *dialog() const { return qobject_cast<DialogCard *>(m_overlay->topDialog()); }
    bool pressInDialog(const QString &label);

    ManualClock m_clock{kStart};
    std::optional<SeamScope> m_clockScope;
    std::unique_ptr<FakeCloudBackend> m_cloud;
    std::unique_ptr<QWidget> m_top;
    OverlayHost *m_overlay = nullptr;
    DesktopShareWorkspacePanel *m_panel = nullptr;
    QStringList m_calls;
    QList<DesktopShareLink> m_kept;  // what the section last handed the workspace
};

void TestDesktopShareWorkspacePanel::initTestCase()
{
    fixed_zone::seoul();
}

void TestDesktopShareWorkspacePanel::init()
{
    m_clock.setNow(kStart);
    m_clockScope.emplace(app_seams::clock(m_clock));
    m_cloud = std::make_unique<FakeCloudBackend>();
    m_calls.clear();
    m_kept.clear();
    QGuiApplication::clipboard()->clear();
}

void TestDesktopShareWorkspacePanel::cleanup()
{
    m_top.reset();
    m_cloud.reset();
    m_clockScope.reset();
}

void TestDesktopShareWorkspacePanel::open(DesktopShareWorkspacePanel::Request request, Json list)
{
    m_cloud->answer(FakeCloudBackend::value(std::move(list)));
    show(std::move(request));
}

void TestDesktopShareWorkspacePanel::show(DesktopShareWorkspacePanel::Request request,
                                          std::optional<QList<DesktopShareLink>> kept)
{
    m_top = std::make_unique<QWidget>();
    auto *page = new QWidget;
    page->resize(DesignCanvas::designSize());
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new DesktopShareWorkspacePanel(
        {.pendingRequest = std::move(request),
         .onReload = [this]() -> QCoro::Task<> {
             m_calls << u"reload"_s;
             co_return;
         },
         .onLinkCount = [this](int n) { m_calls << u"count %1"_s.arg(n); },
         .onRequestUsed = [this](DesktopShareWorkspacePanel::Request) { m_calls << u"used"_s; },
         .keptLinks = std::move(kept),
         .onLinksKept = [this](QList<DesktopShareLink> links) { m_kept = std::move(links); }},
        m_cloud->backend(), page);
    pageLayout->addWidget(m_panel);
    auto *layout = new QVBoxLayout(m_top.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesignCanvas(page, m_top.get()));
    m_overlay = new OverlayHost(m_top.get());
    m_top->resize(1200, 740);  // another scale than the design's: a click at an unmapped place would miss
    m_top->show();
    m_top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_top.get()));
    pump();
}

bool TestDesktopShareWorkspacePanel::pressInDialog(const QString &label)
{
    if (!dialog())
        return false;
    for (QWidget *b : dialog()->buttons())
        if (auto *button = qobject_cast<DesktopButtonBase *>(b); button && button->label() == label) {
            const bool landed = mouse_click::click(button);
            pump();
            return landed;
        }
    return false;
}

void TestDesktopShareWorkspacePanel::requestWaitsThenBecomesALinkByMouse()
{
    open(share_rows::request(Kind::Recording), share_rows::listAnswer({{"old"}}));
    ShareDetailPanel *detail = m_panel->detail();
    CreateSharePanel *create = m_panel->createPanel();
    QCOMPARE(detail->shown(), ShareDetailPanel::Shown::Pending);
    QCOMPARE(detail->pending()->title(), u"회의 A"_s);
    QCOMPARE(detail->pending()->findChild<StatusPill *>()->label(), u"생성 대기"_s);
    QCOMPARE(m_panel->list()->cardCount(), 1);
    QVERIFY(!m_panel->list()->card(0)->isShown());  // nothing is chosen while a request waits
    QCOMPARE(create->sourceBox()->kind(), u"녹음"_s);
    QCOMPARE(labelsOf(create->scopeChips()), (QStringList{u"요약만"_s, u"전사+요약*"_s, u"전체"_s}));
    QCOMPARE(labelsOf(create->expiryChips()), (QStringList{u"24시간"_s, u"7일*"_s, u"30일"_s, u"무기한"_s}));

    QVERIFY(mouse_click::click(chip(create->expiryChips(), u"30일"_s)));
    QCOMPARE(labelsOf(create->expiryChips()), (QStringList{u"24시간"_s, u"7일"_s, u"30일*"_s, u"무기한"_s}));
    QCOMPARE(detail->pending()->itemLines(),
             (QStringList{u"대상: 녹음"_s, u"공개 범위: 전사+요약"_s, u"만료일: 30일"_s,
                          u"2026.12.15 09:30 · 193940 · AI 완료"_s}));

    const auto held = m_cloud->holdNext();
    QCOMPARE(create->button()->label(), u"공유 링크 만들기"_s);
    QVERIFY(mouse_click::click(create->button()));
    QCOMPARE(create->button()->label(), u"공유 링크 생성 중"_s);
    QVERIFY(!create->button()->hasAction());
    held->settle(share_rows::createdAnswer({"new"}));
    pump();
    QVERIFY(dialog());
    QCOMPARE(dialog()->titleLabel()->text(), u"공유 링크를 만들었습니다."_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://share.example/p?t=new"_s);
    QCOMPARE(detail->shown(), ShareDetailPanel::Shown::Link);
    QCOMPARE(m_panel->list()->card(0)->linkId(), u"new"_s);
    QVERIFY(m_panel->list()->card(0)->isShown());
    // The request has ended: behind the dialog the button is at rest again.
    QCOMPARE(create->button()->label(), u"공유 링크 만들기"_s);
    keyboard_walk::press(Qt::Key_Return);
    pump();
    QVERIFY(!dialog());
    QCOMPARE(create->button()->label(), u"공유 링크 만들기"_s);
    // The pressed button went with the request: the keyboard goes on from the new link's first button.
    QCOMPARE(keyboard_walk::focused(), button(detail, u"링크 복사"_s));
    QVERIFY(!create->button()->hasAction());
    QVERIFY(!create->showsRequest());
    QCOMPARE(m_calls, (QStringList{u"count 1"_s, u"used"_s, u"count 2"_s, u"reload"_s}));
}

void TestDesktopShareWorkspacePanel::unlimitedReadsInTheDetail()
{
    open(share_rows::request(Kind::Note), share_rows::listAnswer({}));
    CreateSharePanel *create = m_panel->createPanel();
    QCOMPARE(labelsOf(create->scopeChips()), (QStringList{u"요약만"_s, u"전사+요약"_s, u"전체*"_s}));
    // By keyboard this time: the chip, then the create button.
    QVERIFY(keyboard_walk::tabTo(chip(create->expiryChips(), u"무기한"_s), 40));
    keyboard_walk::press(Qt::Key_Space);
    m_cloud->answer(FakeCloudBackend::value(share_rows::createdAnswer({"n", "active", "full", nullptr, "ai_note"})));
    keyboard_walk::press(Qt::Key_Tab);
    QCOMPARE(keyboard_walk::focused(), create->button());
    keyboard_walk::press(Qt::Key_Return);
    pump();
    QVERIFY(json::at(m_cloud->sent.back().body, "expiresAt").is_null());
    keyboard_walk::press(Qt::Key_Return);
    pump();
    QVERIFY(!dialog());
    // The busy button gave its focus away; the new link's first button has it now.
    QCOMPARE(keyboard_walk::focused(), button(m_panel->detail(), u"링크 복사"_s));
    QCOMPARE(m_panel->detail()->infoLines(), (QStringList{u"대상: AI 노트"_s, u"공개 범위: 전체"_s,
                                                          u"생성일: 2026.12.01 10:00"_s, u"만료일: 무기한"_s}));
    QCOMPARE(m_panel->detail()->address(), u"https://share.example/p?t=n"_s);
}

void TestDesktopShareWorkspacePanel::reportAndVoiceLabels()
{
    open(share_rows::request(Kind::Report),
         share_rows::listAnswer({{"v", "active", "full"}, {"r", "active", "summary", nullptr, "recording", "meeting"}}));
    // A recording's full scope reads as its voice, a report link as a report.
    QCOMPARE(m_panel->list()->card(0)->line(), u"녹음 · 음성 · 공유 중"_s);
    QCOMPARE(m_panel->list()->card(1)->line(), u"녹음 · 보고서 · 공유 중"_s);
    // A report's request offers no scope and names its template.
    CreateSharePanel *create = m_panel->createPanel();
    QCOMPARE(create->sourceBox()->kind(), u"보고서"_s);
    QVERIFY(create->scopeChips().isEmpty());
    QCOMPARE(create->button()->label(), u"보고서 공유 링크 만들기"_s);
    QCOMPARE(m_panel->detail()->pending()->itemLines().constFirst(), u"대상: 보고서 · 회의록"_s);
    QCOMPARE(m_panel->detail()->pending()->itemLines().size(), 3);  // no scope line
    const auto held = m_cloud->holdNext();
    QVERIFY(mouse_click::click(create->button()));
    QCOMPARE(create->button()->label(), u"보고서 링크 만드는 중"_s);
    held->settle(share_rows::createdAnswer({"nr"}));
    pump();

    // Choosing the voice link shows it; a recording without AI result offers only "음성".
    QVERIFY(pressInDialog(u"확인"_s));
    QVERIFY(mouse_click::click(m_panel->list()->card(1)));
    QCOMPARE(m_panel->detail()->infoLines().at(1), u"공개 범위: 음성"_s);
}

void TestDesktopShareWorkspacePanel::stopThenShareAgainByKeyboard()
{
    open(nullptr, share_rows::listAnswer({{"a", "active", "full"}, {"b"}}));
    ShareDetailPanel *detail = m_panel->detail();
    QCOMPARE(detail->linkTitle(), u"링크 a"_s);
    QCOMPARE(labelsOf(detail->buttons()), (QStringList{u"링크 복사"_s, u"공유 중지"_s, u"삭제"_s}));
    QVERIFY(!m_panel->createPanel()->showsRequest());

    m_cloud->answer(FakeCloudBackend::parsed(R"({"success":true})"));
    QVERIFY(keyboard_walk::tabTo(button(detail, u"공유 중지"_s), 40));
    keyboard_walk::press(Qt::Key_Return);
    pump();
    QVERIFY(!dialog());
    QCOMPARE(m_panel->list()->card(0)->line(), u"녹음 · 음성 · 중지됨"_s);
    QCOMPARE(m_panel->list()->card(1)->linkId(), u"b"_s);
    QCOMPARE(detail->linkStatus(), u"중지됨"_s);
    QCOMPARE(labelsOf(detail->buttons()), (QStringList{u"다시 공유"_s, u"삭제"_s}));
    // The create panel offers the stopped link's source in its scope, the only one of a recording link at full.
    CreateSharePanel *create = m_panel->createPanel();
    QVERIFY(create->showsRequest());
    QCOMPARE(create->sourceBox()->title(), u"링크 a"_s);
    QCOMPARE(create->sourceBox()->subtitle(), u"녹음 · 음성"_s);
    QCOMPARE(labelsOf(create->scopeChips()), QStringList{u"음성*"_s});

    // The focus went from "공유 중지" to the button in its place.
    QCOMPARE(keyboard_walk::focused(), button(detail, u"다시 공유"_s));
    const auto held = m_cloud->holdNext();
    keyboard_walk::press(Qt::Key_Return);
    keyboard_walk::press(Qt::Key_Return);  // a second press while the first is on its way sends nothing
    pump();
    QCOMPARE(m_cloud->sent.size(), size_t(3));
    QVERIFY(!create->button()->hasAction());
    held->settle(share_rows::createdAnswer({"again", "active", "full"}));
    pump();
    QCOMPARE(dialog()->titleLabel()->text(), u"다시 공유했습니다."_s);
    keyboard_walk::press(Qt::Key_Escape);
    pump();
    QVERIFY(!dialog());
    QCOMPARE(detail->linkTitle(), u"링크 again"_s);
    QCOMPARE(m_panel->list()->cardCount(), 3);
    QCOMPARE(keyboard_walk::focused(), button(detail, u"링크 복사"_s));
}

void TestDesktopShareWorkspacePanel::deleteAsksFirstByKeyboard()
{
    open(nullptr, share_rows::listAnswer({{"only"}}));
    ShareDetailPanel *detail = m_panel->detail();
    QVERIFY(keyboard_walk::tabTo(button(detail, u"삭제"_s), 40));
    keyboard_walk::press(Qt::Key_Return);
    pump();
    QCOMPARE(dialog()->titleLabel()->text(), u"공유 링크 삭제"_s);
    QCOMPARE(dialog()->textLabel()->text(), u"링크 only 공유 링크를 삭제할까요?"_s);
    // Escape answers nothing: the link stays.
    keyboard_walk::press(Qt::Key_Escape);
    pump();
    QVERIFY(!dialog());
    QCOMPARE(m_cloud->sent.size(), size_t(1));

    m_cloud->answer(FakeCloudBackend::parsed(R"({"success":true})"));
    QVERIFY(keyboard_walk::tabTo(button(detail, u"삭제"_s), 40));
    keyboard_walk::press(Qt::Key_Return);
    pump();
    // Enter on the opened question is its "취소"; Tab moves on to its "삭제".
    keyboard_walk::press(Qt::Key_Tab);
    keyboard_walk::press(Qt::Key_Return);
    pump();
    QCOMPARE(json::textAt(m_cloud->sent.back().body, "action"), u"delete_share_link"_s);
    QCOMPARE(m_panel->list()->placeholderText(), u"아직 생성된 공유 링크가 없습니다."_s);
    QCOMPARE(detail->shown(), ShareDetailPanel::Shown::Hint);
    QCOMPARE(m_calls.mid(1), (QStringList{u"count 0"_s, u"reload"_s}));
}

void TestDesktopShareWorkspacePanel::copyShowsTheAddress()
{
    open(nullptr, share_rows::listAnswer({{"a"}}));
    QVERIFY(mouse_click::click(button(m_panel->detail(), u"링크 복사"_s)));
    pump();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://share.example/p?t=a"_s);
    QCOMPARE(dialog()->titleLabel()->text(), u"링크를 복사했습니다."_s);
    QCOMPARE(dialog()->textLabel()->text(), u"https://share.example/p?t=a"_s);
    // Copying changes nothing at the backend.
    QCOMPARE(m_cloud->sent.size(), size_t(1));
}

// A click gives a chip or a card the focus without its ring; the ring comes with the keyboard.
void TestDesktopShareWorkspacePanel::clicksShowNoRingKeysDo()
{
    open(share_rows::request(Kind::Recording), share_rows::listAnswer({{"a"}, {"b"}}));
    FilterChip *expiry = chip(m_panel->createPanel()->expiryChips(), u"30일"_s);
    ShareLinkCard *card = m_panel->list()->card(1);
    for (QWidget *control : std::initializer_list<QWidget *>{expiry, card}) {
        QVERIFY(mouse_click::click(control));
        QCOMPARE(keyboard_walk::focused(), control);
        const QImage clicked = control->grab().toImage();
        control->clearFocus();
        pump();
        QCOMPARE(control->grab().toImage(), clicked);
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_top.get(), Qt::Key_Shift);  // a modifier alone is not the keyboard in use
        QCOMPARE(control->grab().toImage(), clicked);
        keyboard_walk::press(Qt::Key_Tab);
        keyboard_walk::press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(keyboard_walk::focused(), control);
        QVERIFY(control->grab().toImage() != clicked);
    }
}

// The links are one list: Tab comes to the shown link, Down and Up walk the links, Enter shows one; on from the
// list every stop of the section is named and shows its ring.
void TestDesktopShareWorkspacePanel::theLinksByKeyboard()
{
    open(share_rows::request(Kind::Recording), share_rows::listAnswer({{"a"}, {"b"}, {"c"}}));
    ShareListPanel *list = m_panel->list();
    QVERIFY(keyboard_walk::tabTo(list->card(0), 40));
    QCOMPARE(accessible_walk::describe(keyboard_walk::focused()),
             u"list item '링크 a' (녹음 · 전사+요약 · 공유 중) [not selected] 1 of 3"_s);
    QCOMPARE(accessible_walk::pressAll({Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}).constLast(),
             u"list item '링크 b' (녹음 · 전사+요약 · 공유 중) [not selected] 2 of 3"_s);
    keyboard_walk::press(Qt::Key_Return);
    pump();
    QCOMPARE(m_panel->detail()->linkTitle(), u"링크 b"_s);
    QCOMPARE(accessible_walk::describe(keyboard_walk::focused()),
             u"list item '링크 b' (녹음 · 전사+요약 · 공유 중) [selected] 2 of 3"_s);

    // On through the detail and the request, and round: every stop seen.
    QStringList faults;
    const QStringList stops = accessible_walk::walk(30, false, &faults);
    QCOMPARE(faults, QStringList());
    QVERIFY2(stops.contains(u"button '링크 복사'"_s), qPrintable(stops.join(u" | "_s)));
}

void TestDesktopShareWorkspacePanel::retiredPanelAppliesNothing()
{
    open(share_rows::request(Kind::Recording), share_rows::listAnswer({{"old"}}));
    const auto held = m_cloud->holdNext();
    QVERIFY(mouse_click::click(m_panel->createPanel()->button()));
    m_calls.clear();
    // The section switched away while the link was being made: the panel is hidden, its deletion still to come.
    QPointer<DesktopShareWorkspacePanel> panel = m_panel;
    retirement::retire(m_panel);
    held->settle(share_rows::createdAnswer({"late"}));
    pump();
    QVERIFY(panel);
    QCOMPARE(panel->list()->cardCount(), 1);
    QVERIFY(panel->state()->pendingRequest());
    QCOMPARE(m_overlay->openDialogs(), 0);
    // Only the link's own facts went on: its address copied, the request reported used.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://share.example/p?t=late"_s);
    QCOMPARE(m_calls, QStringList{u"used"_s});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!panel);
}

void TestDesktopShareWorkspacePanel::screenshot()
{
    open(share_rows::request(Kind::Recording),
         share_rows::listAnswer({{"a"}, {"b", "revoked", "summary"}, {"c", "active", "full", "2026-12-14T00:00:00Z"}}));
    const QImage shot = m_top->grab().toImage();
    shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(u"share-panel.png"_s));
    QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() / 2) != shot.pixelColor(1, 1));
}

QStringList TestDesktopShareWorkspacePanel::cardIds() const
{
    QStringList out;
    if (m_panel->list()->showsFailure() || !m_panel->list()->placeholderText().isEmpty())
        return out;
    for (int i = 0; i < m_panel->list()->cardCount(); ++i)
        out << m_panel->list()->card(i)->linkId();
    return out;
}

// A link titled with 45,000 characters: its delete question shows two lines of the title and the question whole.
void TestDesktopShareWorkspacePanel::aLongTitleInTheDeleteQuestion()
{
    Json list = share_rows::listAnswer({{"long"}});
    list["data"]["links"][0]["title"] = QString(u"분기 실적 검토와 다음 분기 계획 "_s).repeated(2500).left(45'000).toStdString();
    open(nullptr, list);
    QVERIFY(mouse_click::click(button(m_panel->detail(), u"삭제"_s)));
    pump();
    QVERIFY(dialog());
    const QString text = dialog()->textLabel()->text();
    QVERIFY2(text.endsWith(QChar(0x2026) + u" 공유 링크를 삭제할까요?"_s), qPrintable(text.right(60)));
    QVERIFY2(text.size() < 400, qPrintable(QString::number(text.size())));
    QVERIFY(text.startsWith(u"분기 실적 검토와"_s));
    keyboard_walk::press(Qt::Key_Escape);
    pump();
}

// With no list read, a load that fails says so where the cards stand, and "다시 시도" reads it again.
void TestDesktopShareWorkspacePanel::aListThatCannotBeRead()
{
    m_cloud->answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Network, BackendError::Area::Functions,
                                                         u"down"_s)));
    show(nullptr);
    ShareListPanel *list = m_panel->list();
    QVERIFY(list->showsFailure());
    QVERIFY(list->failure()->isVisible());
    QCOMPARE(list->failure()->messageLabel()->text(), u"공유 링크를 불러오지 못했습니다."_s);
    QCOMPARE(list->placeholderText(), QString());  // not "no links yet"

    m_cloud->answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Timeout, BackendError::Area::Functions,
                                                         u"slow"_s)));
    QVERIFY(mouse_click::click(list->failure()->retryButton()));
    pump();
    QVERIFY(list->showsFailure());

    m_cloud->answer(FakeCloudBackend::value(share_rows::listAnswer({{"again"}})));
    QVERIFY(mouse_click::click(list->failure()->retryButton()));
    pump();
    QVERIFY(!list->showsFailure());
    QCOMPARE(cardIds(), QStringList{u"again"_s});
    QCOMPARE(m_panel->detail()->shown(), ShareDetailPanel::Shown::Link);
}

// The list the workspace kept from its last shares section stands at once in the next one: while its load runs,
// when the load fails (saying nothing), until a load brings the list anew.
void TestDesktopShareWorkspacePanel::aKeptListStands_data()
{
    QTest::addColumn<QString>("load");  // held, failed, answered
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("while the load runs") << u"held"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("the load failed") << u"failed"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("the load answered") << u"answered"_s << QStringList{u"c"_s};
}

void TestDesktopShareWorkspacePanel::aKeptListStands()
{
    QFETCH(QString, load);
    QFETCH(QStringList, listed);
    open(nullptr, share_rows::listAnswer({{"a"}, {"b"}}));
    QCOMPARE(cardIds(), (QStringList{u"a"_s, u"b"_s}));
    const QList<DesktopShareLink> kept = m_kept;
    QCOMPARE(kept.size(), 2);
    // The user went to another section and came back: the workspace builds the section again.
    m_top.reset();

    const auto held = m_cloud->holdNext();
    show(nullptr, kept);
    QCOMPARE(cardIds(), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(m_panel->detail()->shown(), ShareDetailPanel::Shown::Link);
    if (load == u"failed"_s)
        held->fail(BackendError(BackendError::Kind::Network, BackendError::Area::Functions, u"down"_s));
    else if (load == u"answered"_s)
        held->settle(share_rows::listAnswer({{"c"}}));
    pump();
    QCOMPARE(cardIds(), listed);
    QVERIFY(!m_panel->list()->showsFailure());
    if (load == u"held"_s)
        held->settle(share_rows::listAnswer({}));  // the call ends before the fixture goes
}

QTEST_MAIN(TestDesktopShareWorkspacePanel)
#include "TestDesktopShareWorkspacePanel.moc"
