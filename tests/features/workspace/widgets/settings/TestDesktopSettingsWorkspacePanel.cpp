/*
 * Tests the settings page: the texts it derives from account, storage and product data, and the
 * account deletion request with its dialogs. HeldServices supplies the two asynchronous calls and
 * keeps each one waiting on a Completion, so a test decides when and how it ends. Page puts the
 * panel beside an overlay host and clicks the buttons of open dialogs. Deletion runs from the
 * question to the request, the notice, the sign-out and the close signal, with posted events
 * drained between steps. HeldServices has to outlive Page, because the panel's callbacks point
 * back into it.
 */
#include "MouseClick.h"
#include "PositiveWait.h"
#include "core/async/Completion.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "features/workspace/presentation/widgets/settings/AiConnectSection.h"
#include "features/workspace/presentation/widgets/settings/DesktopSettingsWorkspacePanel.h"
#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/ProductCard.h"
#include "features/workspace/presentation/widgets/settings/ProductLoadingCard.h"
#include "features/workspace/presentation/widgets/settings/SettingRow.h"
#include "features/workspace/presentation/widgets/settings/SettingsSection.h"
#include "features/workspace/presentation/widgets/settings/SmallDangerButton.h"
#include "features/workspace/presentation/widgets/settings/StatusPill.h"
#include "features/workspace/presentation/widgets/settings/StorageUsagePanel.h"
#include "features/workspace/presentation/widgets/settings/SupportPanel.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "services/backend/BackendUser.h"
#include "theme/Tokens.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using Quota = std::optional<DesktopCloudStorageQuota>;
// QTest::addColumn and QFETCH need a metatype for the type of a column, and storageText_data has a
// column of this optional.
Q_DECLARE_METATYPE(Quota)

namespace {

// Only the provider varies. It sits under app_metadata, while the name sits under user_metadata.
// The result of fromJson is dereferenced without a check, so the fields set here have to stay
// enough for a user to be parsed.
DesktopAccountProfile profile(const char *provider)
{
    json::Json user = json::Json::object();
    user["id"] = "user-1";
    user["email"] = "haneul@velmora.example";
    user["user_metadata"] = {{"full_name", "김하늘"}};
    user["app_metadata"] = {{"provider", provider}};
    return DesktopAccountProfile::fromUser(*BackendUser::fromJson(user));
}

// Deletion and sign-out calls held open until the test answers them.
struct HeldServices
{
    // One entry per call, so the size is the number of requests sent. Each entry is shared with
    // its waiting coroutine and stays valid for whichever side lets go last.
    std::vector<std::shared_ptr<async::Completion<int>>> requests;    // 0 refused, 1 accepted, 2 throws
    // Null until the first sign-out and replaced by each later one, so a test has to see signOuts
    // rise before it completes this.
    std::shared_ptr<async::Completion<bool>> signOut;                 // true: signed out; false: it throws
    int signOuts = 0;

    // The lambdas hold a pointer to this object, so it must stay at its address for as long as the
    // panel can call them. The tests declare it before Page for that reason: locals are destroyed
    // in reverse order.
    DesktopSettingsWorkspacePanel::Services services()
    {
        return {
            .requestAccountDeletion = [this]() -> QCoro::Task<bool> {
                // Stored before the wait, so that the test can find the entry and complete it
                // while the coroutine is suspended. After the wait the code reads only locals,
                // which live in the coroutine frame, so resuming needs neither the lambda nor its
                // captured pointer. That matters when the panel is deleted while the request is
                // out.
                auto answer = std::make_shared<async::Completion<int>>();
                requests.push_back(answer);
                const int outcome = co_await answer->wait();
                if (outcome == 2)
                    throw std::runtime_error("timeout");
                co_return outcome == 1;
            },
            .signOut = [this]() -> QCoro::Task<> {
                // Counted before the wait, so the number says that sign-outs were started, not
                // that they succeeded.
                ++signOuts;
                signOut = std::make_shared<async::Completion<bool>>();
                const bool ok = co_await signOut->wait();
                if (!ok)
                    throw std::runtime_error("network");
            },
        };
    }
};

// The panel on a page with its overlay host, as the workspace shows it.
struct Page
{
    // The host and the panel are children of the page, which destroys them; the raw pointers own
    // nothing. No layout holds the panel, so it is resized by hand. The page is shown last, as the
    // clicks and the visibility checks need it on screen.
    explicit Page(DesktopSettingsWorkspacePanel::Services services)
    {
        page.resize(1190, 890);
        host = new OverlayHost(&page);
        panel = new DesktopSettingsWorkspacePanel(std::move(services), &page);
        panel->resize(page.size());
        page.show();
    }
    // Asks the host about each card it holds, so a card that is still a child but no longer open
    // is not counted.
    [[nodiscard]] QList<DialogCard *> dialogs() const
    {
        QList<DialogCard *> open;
        for (DialogCard *card : host->findChildren<DialogCard *>()) {
            if (host->isOpen(card))
                open << card;
        }
        return open;
    }
    // Clicks a button, by index, of the last open dialog. A failing QVERIFY returns from this
    // helper only, so the calling test is marked as failed but runs on, and it has to check sizes
    // before it indexes anything.
    void answer(int button)
    {
        const QList<DialogCard *> open = dialogs();
        QVERIFY(!open.isEmpty());
        QVERIFY(mouse_click::click(open.last()->buttons().at(button)));
    }
    QWidget page;
    OverlayHost *host = nullptr;
    DesktopSettingsWorkspacePanel *panel = nullptr;
};

} // namespace

// The settings page as the workspace fills it, and the account deletion request with its dialogs.
class TestDesktopSettingsWorkspacePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void maskedEmail_data();
    void maskedEmail();
    void storageText_data();
    void storageText();
    void sectionsInOrder();
    void passwordHelpOnlyForEmailAccounts_data();
    void passwordHelpOnlyForEmailAccounts();
    void productCardStates();
    void deletion_data();
    void deletion();
    void deletionOutlivedByItsPanel_data();
    void deletionOutlivedByItsPanel();
    void rowRuleUnderTheRowThenItsSpace();
    void mcpFocusScrollsToTheAiConnectCard();
};

void TestDesktopSettingsWorkspacePanel::maskedEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");
    QTest::newRow("usual address") << "haneul@velmora.example" << true << "h***@velmora.example";
    QTest::newRow("spaces around it are trimmed") << "  haneul@velmora.example " << true << "h***@velmora.example";
    QTest::newRow("a second @ stays in the domain part") << "a@b@c.kr" << true << "a***@b@c.kr";
    QTest::newRow("starting with @: no first character") << "@velmora.example" << true << "***@velmora.example";
    QTest::newRow("one letter before @") << "k@x.kr" << true << "k***@x.kr";
    QTest::newRow("without @") << "haneul.velmora.example" << true << "이메일 정보 없음";
    QTest::newRow("empty") << "" << true << "이메일 정보 없음";
    QTest::newRow("blank") << "   " << true << "이메일 정보 없음";
    QTest::newRow("no address at all") << "" << false << "이메일 정보 없음";
}

// The flag keeps a missing address apart from an empty one, which the text column alone could not
// express. Both end in the same fallback text.
void TestDesktopSettingsWorkspacePanel::maskedEmail()
{
    QFETCH(QString, email);
    QFETCH(bool, present);
    QFETCH(QString, expected);
    QCOMPARE(DesktopSettingsWorkspacePanel::maskedEmail(present ? std::optional<QString>(email) : std::nullopt), expected);
}

// The unit follows the size, and a fraction shows at most one decimal. The bar's fill is used
// bytes divided by the limit, taken from the exact byte counts and not from the rounded text.
void TestDesktopSettingsWorkspacePanel::storageText_data()
{
    QTest::addColumn<Quota>("quota");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("fill");
    constexpr qint64 MiB = 1024 * 1024;
    // The limit is the first constructor argument and the used bytes the second; here the limit is
    // fixed at 100 MiB.
    const auto used = [](qint64 bytes) { return Quota(DesktopCloudStorageQuota(100 * MiB, bytes)); };
    QTest::newRow("no quota: 0 of 100 MiB, empty bar") << Quota() << "0MB / 100MB" << 0.0;
    QTest::newRow("a zero quota with 5 MB used: empty bar, not a division by zero")
        << Quota(DesktopCloudStorageQuota(0, 5 * MiB)) << "5MB / 0MB" << 0.0;
    QTest::newRow("1 byte is 1KB") << used(1) << "1KB / 100MB" << 1.0 / (100 * MiB);
    // 1,048,575 bytes are just under 1024 KB and round to 1024. The unit is settled before the
    // rounding, so the text does not jump to 1MB.
    QTest::newRow("one byte short of 1 MiB stays 1024KB") << used(MiB - 1) << "1024KB / 100MB" << (MiB - 1.0) / (100 * MiB);
    QTest::newRow("exactly 1 MiB") << used(MiB) << "1MB / 100MB" << 0.01;
    QTest::newRow("1.5 MiB") << used(1'572'864) << "1.5MB / 100MB" << 1'572'864.0 / (100 * MiB);
    QTest::newRow("1.25 MiB rounds the half up") << used(1'310'720) << "1.3MB / 100MB" << 1'310'720.0 / (100 * MiB);
    // 10,454,302 / 1,048,576 is about 9.97. One decimal makes that 10.0, and the zero is dropped.
    QTest::newRow("about 9.97 MiB reads 10, not 10.0") << used(10'454'302) << "10MB / 100MB" << 10'454'302.0 / (100 * MiB);
    QTest::newRow("1 GiB and 1.5 GiB")
        << Quota(DesktopCloudStorageQuota(1'610'612'736, 1'073'741'824)) << "1GB / 1.5GB" << 1.0 / 1.5;
}

void TestDesktopSettingsWorkspacePanel::storageText()
{
    QFETCH(Quota, quota);
    QFETCH(QString, expected);
    QFETCH(double, fill);
    StorageUsagePanel panel;
    panel.setQuota(quota);
    QCOMPARE(panel.usageText(), expected);
    // QCOMPARE allows doubles a tiny relative difference, which absorbs rounding in the division.
    // Against an expected 0.0 that leaves no room, so an empty bar has to be exactly zero.
    QCOMPARE(panel.fill(), fill);
}

void TestDesktopSettingsWorkspacePanel::sectionsInOrder()
{
    HeldServices services;
    Page page(services.services());
    QStringList titles;
    for (int i = 0; i < page.panel->sectionCount(); ++i)
        titles << page.panel->section(i)->title();
    // This order also fixes the indexes: section(1), used at the end of the test, is the second
    // title here.
    QCOMPARE(titles, QStringList({"계정", "구독 및 결제", "저장공간", "제품 연결", "AI 챗봇 연동", "보안 상태", "지원"}));

    page.panel->setAccount(QStringLiteral("haneul@velmora.example"), profile("google"));
    QCOMPARE(page.panel->profileRow()->text(), QStringLiteral("김하늘 · h***@velmora.example"));
    QCOMPARE(page.panel->providerPill()->label(), QStringLiteral("Google 로그인"));
    QVERIFY(page.panel->providerPill()->isHighlighted());
    QCOMPARE(page.panel->planPill()->label(), QStringLiteral("···"));   // no usage status yet
    QVERIFY(!page.panel->planPill()->isHighlighted());

    DesktopAiUsageStatus::Fields member;
    member.membershipPlan = QStringLiteral("annual");
    member.hasActiveMembership = true;
    page.panel->setAllowance(std::nullopt, DesktopAiUsageStatus(member), std::nullopt);
    QCOMPARE(page.panel->planPill()->label(), QStringLiteral("연간"));
    QVERIFY(page.panel->planPill()->isHighlighted());

    QSignalSpy legal(page.panel, &DesktopSettingsWorkspacePanel::legalBookChosen);
    QSignalSpy edit(page.panel, &DesktopSettingsWorkspacePanel::profileEditChosen);
    // Brings the button into view before clicking, since it may lie outside the visible part of
    // the scroll area.
    QVERIFY(mouse_click::scrollToAndClick(page.panel->supportPanel()->button()));
    QVERIFY(mouse_click::scrollToAndClick(page.panel->profileEditButton()));
    QCOMPARE(legal.count(), 1);
    QCOMPARE(edit.count(), 1);

    // A panel handed for a card's body sits inside that card.
    auto *billing = new QLabel(QStringLiteral("billing"));
    page.panel->setBillingPanel(billing);
    QVERIFY(page.panel->section(1)->isAncestorOf(billing));
}

void TestDesktopSettingsWorkspacePanel::passwordHelpOnlyForEmailAccounts_data()
{
    QTest::addColumn<QByteArray>("provider");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("e-mail account") << QByteArray("email") << true;
    QTest::newRow("Google account: disabled") << QByteArray("google") << false;
    QTest::newRow("Apple account: disabled") << QByteArray("apple") << false;
}

// The reset button opens a dialog for an e-mail account and none for the others. The find button
// is checked only for being enabled.
void TestDesktopSettingsWorkspacePanel::passwordHelpOnlyForEmailAccounts()
{
    QFETCH(QByteArray, provider);
    QFETCH(bool, enabled);
    HeldServices services;
    Page page(services.services());
    page.panel->setAccount(QStringLiteral("haneul@velmora.example"), profile(provider.constData()));
    QCOMPARE(page.panel->findButton()->isEnabled(), enabled);
    QCOMPARE(page.panel->resetButton()->isEnabled(), enabled);
    mouse_click::click(page.panel->resetButton()); // a disabled button takes the click and does nothing
    QCOMPARE(page.dialogs().size(), enabled ? 1 : 0);
    // Without a dialog the list is empty, and first() must not be called on an empty list.
    if (!enabled)
        return;
    QCOMPARE(page.dialogs().first()->titleLabel()->text(), QStringLiteral("비밀번호 재설정"));
    QCOMPARE(page.dialogs().first()->textLabel()->text(), QStringLiteral("이메일 로그인 계정에서만 사용할 수 있습니다."));
    // The held requests are deletion calls, so opening the password dialog must not have added
    // one.
    QCOMPARE(services.requests.size(), size_t(0));
}

// The loading flag outranks a known product. Once it is down, the product card shows, with a text
// of its own when there is no product.
void TestDesktopSettingsWorkspacePanel::productCardStates()
{
    HeldServices services;
    Page page(services.services());
    const DesktopRegisteredProduct product(QStringLiteral("   "), QString());
    page.panel->setProduct(product, true);   // still loading: the loading card, though a product is known
    QVERIFY(page.panel->productLoadingCard()->isVisible());
    QVERIFY(!page.panel->productCard()->isVisible());
    QCOMPARE(page.panel->productLoadingCard()->text(), QStringLiteral("등록 제품을 불러오는 중입니다."));
    page.panel->setProduct(product, false);
    QVERIFY(page.panel->productCard()->isVisible());
    // A name made only of spaces counts as missing and is replaced by a default name.
    QCOMPARE(page.panel->productCard()->name(), QStringLiteral("AI Orbette"));
    // The empty serial number is not replaced, which leaves two spaces in front of the dot.
    QCOMPARE(page.panel->productCard()->serialLine(), QStringLiteral("시리얼  · 모바일 앱에서 등록됨"));
    page.panel->setProduct(std::nullopt, false);
    QCOMPARE(page.panel->productCard()->emptyText(), QStringLiteral("모바일 앱에서 등록된 제품이 없습니다."));
}

// The answer goes to the held request as it stands. In the cancelled row it is never used, nor is
// the sign-out column, because the test ends before any call is made.
void TestDesktopSettingsWorkspacePanel::deletion_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");          // 0 refused, 1 accepted, 2 the call throws
    QTest::addColumn<bool>("signOutWorks");
    QTest::addColumn<QString>("resultTitle"); // empty: no result dialog
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancelled: nothing is sent") << false << 0 << true << QString() << false;
    QTest::newRow("refused: stays signed in") << true << 0 << true << "삭제 요청 실패" << false;
    QTest::newRow("a throwing call counts as refused") << true << 2 << true << "삭제 요청 실패" << false;
    QTest::newRow("accepted: notice, sign-out, close") << true << 1 << true << "삭제 요청이 접수되었습니다" << true;
    QTest::newRow("accepted, sign-out fails: still closes") << true << 1 << false << "삭제 요청이 접수되었습니다" << true;
}

// Walks one deletion from the click to its end and checks at each step that the next has not
// begun. For an accepted request that means one request, then the notice, then one sign-out after
// the notice is closed, and the close signal only when the sign-out has ended.
void TestDesktopSettingsWorkspacePanel::deletion()
{
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(bool, signOutWorks);
    QFETCH(QString, resultTitle);
    QFETCH(bool, closes);
    HeldServices services;
    Page page(services.services());
    QSignalSpy closed(page.panel, &DesktopSettingsWorkspacePanel::workspaceCloseRequested);
    QVERIFY(mouse_click::click(page.panel->deleteButton()));
    QCOMPARE(page.dialogs().size(), 1);
    QCOMPARE(page.dialogs().first()->titleLabel()->text(), QStringLiteral("계정 삭제 요청"));
    QVERIFY(!page.panel->deleteButton()->isEnabled());   // one request at a time
    // In the question, button 1 confirms and button 0 cancels.
    page.answer(confirm ? 1 : 0);
    // Lets the work queued by the click run before the results are read. The later steps drain for
    // the same reason.
    positive_wait::drainPostedEvents();
    if (!confirm) {
        QCOMPARE(services.requests.size(), size_t(0));
        QVERIFY(page.panel->deleteButton()->isEnabled());
        QCOMPARE(closed.count(), 0);
        return;
    }
    // A failure here returns, so the index in the next line stays in range.
    QCOMPARE(services.requests.size(), size_t(1));
    services.requests[0]->complete(answer);
    positive_wait::drainPostedEvents();
    QCOMPARE(page.dialogs().size(), 1);
    QCOMPARE(page.dialogs().first()->titleLabel()->text(), resultTitle);
    QCOMPARE(services.signOuts, 0);   // nothing signs out before the notice is closed
    // Button 0 closes the notice. After an accepted request this is what starts the sign-out;
    // after a refused one it ends the attempt and the delete button works again.
    page.answer(0);
    positive_wait::drainPostedEvents();
    if (!closes) {
        QCOMPARE(services.signOuts, 0);
        QCOMPARE(closed.count(), 0);
        QVERIFY(page.panel->deleteButton()->isEnabled());
        return;
    }
    QCOMPARE(services.signOuts, 1);
    QCOMPARE(closed.count(), 0);
    // With false the held sign-out throws. The close signal has to come all the same, or the user
    // would stay in the workspace of an account whose deletion was accepted.
    services.signOut->complete(signOutWorks);
    positive_wait::drainPostedEvents();
    QCOMPARE(closed.count(), 1);
}

void TestDesktopSettingsWorkspacePanel::deletionOutlivedByItsPanel_data()
{
    QTest::addColumn<bool>("retired");
    QTest::newRow("deleted") << false;
    QTest::newRow("retired: hidden by a section switch, its deletion still to come") << true;
}

// The answer is an acceptance, which brings a notice and later a sign-out when the panel is still
// there. With the panel deleted or retired, the late answer must open no dialog and sign nobody
// out.
void TestDesktopSettingsWorkspacePanel::deletionOutlivedByItsPanel()
{
    QFETCH(bool, retired);
    HeldServices services;
    auto page = std::make_unique<Page>(services.services());
    QVERIFY(mouse_click::click(page->panel->deleteButton()));
    page->answer(1);
    positive_wait::drainPostedEvents();
    QCOMPARE(services.requests.size(), size_t(1));
    // The section went away while the request was out.
    if (retired)
        retirement::retire(page->panel);
    else
        delete page->panel;
    // From here on page->panel is not used, since it may point to a deleted object; dialogs()
    // reads only the host. A deleted child also leaves its parent's list, so the page does not
    // destroy the panel a second time.
    services.requests[0]->complete(1);
    positive_wait::drainPostedEvents();
    QCOMPARE(services.signOuts, 0);
    QCOMPARE(page->dialogs().size(), 0);
}

// Treats the focus value as a counter: a rise scrolls to the card, the same value again does not,
// and showing the panel anew scrolls again while the counter is above zero.
void TestDesktopSettingsWorkspacePanel::mcpFocusScrollsToTheAiConnectCard()
{
    HeldServices services;
    Page page(services.services());
    // At 500 px the content is taller than the panel, which gives the scroll bar the range this
    // test needs.
    page.panel->resize(1190, 500);
    QScrollBar *bar = page.panel->scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    page.panel->setMcpFocus(0);   // the counter as the workspace opens: no scroll
    positive_wait::drainPostedEvents();
    QCOMPARE(bar->value(), 0);
    page.panel->setMcpFocus(1);
    // The target is read once the page is laid out, as the scroll itself reads it.
    QTRY_VERIFY(bar->value() > 0 && bar->value() == page.panel->aiConnectScrollTarget());
    // Kept for the last check, which expects the same position after the panel is shown again.
    const int target = bar->value();
    // The card's top sits just inside the visible area.
    const int cardTop = page.panel->aiConnectSection()->y() - bar->value();
    // Subtracting the scroll value turns the card's place in the content into its place in the
    // viewport. For a viewport 500 px high, the top has to lie between 0 and 124.
    QVERIFY(cardTop >= 0 && cardTop < page.panel->scrollArea()->viewport()->height() / 4);

    bar->setValue(0);
    // The bar was moved to the top by hand, as a user would scroll away. A repeated counter must
    // not pull the page back.
    page.panel->setMcpFocus(1);   // the same counter again: stays
    positive_wait::drainPostedEvents();
    QCOMPARE(bar->value(), 0);
    page.panel->hide();
    page.panel->show();           // shown again with the counter above 0: scrolls
    QTRY_COMPARE(bar->value(), target);
}

void TestDesktopSettingsWorkspacePanel::rowRuleUnderTheRowThenItsSpace()
{
    // The rule sits under the row, clear of its buttons, with 14 px of space after it: drawn along the buttons'
    // lower edge it read as the buttons' own underline.
    QWidget page;
    auto *button = new OutlineActionButton(QStringLiteral("프로필 편집"), [] {});
    auto *row =
        new SettingRow(QStringLiteral("프로필"), QStringLiteral("김하늘 · h***@velmora.example"), button, &page);
    // No layout sizes the row on this page, so it gets its own preferred height. The space under
    // the rule is measured against that height.
    row->resize(600, row->sizeHint().height());
    page.show();
    // Applies the pending layout now, so the button has its final place before the row is drawn
    // and measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image(row->size(), QImage::Format_ARGB32);
    image.fill(theme::color(theme::Color::SurfaceBg));
    // With DrawChildren alone the row's window background is not painted, so the surface colour
    // filled in above shows wherever the row draws nothing.
    row->render(&image, {}, {}, QWidget::DrawChildren);
    // Looks for a line that has the stroke colour both near the left edge and at mid-width, so a
    // button's border alone does not count. The lowest match wins, and -1 means that none was
    // found.
    int rule = -1;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(2, y) == theme::color(theme::Color::Stroke) &&
            image.pixelColor(row->width() / 2, y) == theme::color(theme::Color::Stroke))
            rule = y;
    QVERIFY2(rule >= 0, "no rule under the row");
    // bottom() is the button's last pixel row, not the one after it. With a bottom of 30 the rule
    // has to be at 32 or lower, which leaves at least row 31 clear.
    const int buttonBottom = button->geometry().bottom();
    QVERIFY2(rule > buttonBottom + 1,
             qPrintable(QStringLiteral("rule at %1, button to %2").arg(rule).arg(buttonBottom)));
    // Counts the pixel rows below the rule. In a row 60 px high, a rule at y = 45 leaves rows 46
    // to 59, which are 14.
    QCOMPARE(row->height() - 1 - rule, 14);
}

// As the class is declared in this .cpp, its moc output has to be included below for the slots to
// be found.
QTEST_MAIN(TestDesktopSettingsWorkspacePanel)
#include "TestDesktopSettingsWorkspacePanel.moc"
