/*
 * Checks the release gate from the comparison of versions to the screens shown and the download
 * launched. The gate tests feed a DesktopAppGate with rules made from JSON, let the event loop
 * run, and then look at the gate's state and the overlay's dialogs. Launches are caught by a seam
 * that records their arguments, so no browser starts. The outcomes rest on the host list set in
 * initTestCase and on the running app counting as version 1.0.12, the version the gate rows are
 * built around.
 */
#include "services/AppReleaseGate.h"
#include "AppSeams.h"
#include "FrameWait.h"
#include "RunTask.h"
#include "app/DesktopAppGate.h"
#include "core/Frames.h"
#include "core/Settings.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"
#include "services/AppReleaseService.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/ParagraphText.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Lets the optional travel in a QVariant, which the "answer" column and its QFETCH need.
Q_DECLARE_METATYPE(std::optional<AppReleaseGate>)

namespace {

// Text that does not parse becomes an empty object, so a typo in a row's JSON tests the default
// rules instead of failing.
AppReleaseGate rules(const QByteArray &jsonText)
{
    return AppReleaseGate::fromJson(json::parse(jsonText).value_or(json::Json::object()));
}

// The app's page: an overlay host over a gate whose rules come from the test.
struct GateFixture
{
    QWidget page;
    OverlayHost *overlay;
    DesktopAppGate *gate;
    // Set when the gate calls its page factory, so null means that the page behind was never
    // built; forcedScreenNeverGivesWay relies on this.
    QWidget *behind = nullptr;

    explicit GateFixture(std::optional<AppReleaseGate> answer)
    {
        page.resize(1280, 720);
        auto *layout = new QVBoxLayout(&page);
        // The page factory captures this, so a fixture has to stay where it was built; the answer
        // is copied into its own closure.
        gate = new DesktopAppGate(
            [this](QWidget *parent) { return behind = new QWidget(parent); },
            [answer]() -> QCoro::Task<std::optional<AppReleaseGate>> { co_return answer; }, &page);
        layout->addWidget(gate);
        // Made after the gate, because a later sibling is stacked above the earlier ones.
        overlay = new OverlayHost(&page);
        page.show();
    }

    // Null when no dialog is open or the top one is not a DialogCard, so the tests check
    // openDialogs() before they use it.
    DialogCard *dialog() const { return qobject_cast<DialogCard *>(overlay->topDialog()); }
};

} // namespace

// Qt Test runs initTestCase first and then the other private slots; one ending in _data supplies
// the rows for its namesake.
class TestAppReleaseGate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void compare_data();
    void compare();
    void fromJson();
    void trustedDownload_data();
    void trustedDownload();
    void gateOutcome_data();
    void gateOutcome();
    void updateOfferOpensDownload();
    void forcedScreenNeverGivesWay();
    void rulesAreAskedForOnceTheFirstFrameIsOnScreen();
};

void TestAppReleaseGate::initTestCase()
{
    // The download checks read the current settings, so the hosts must be in place before them.
    // Both names are listed because a host has to match as a whole: the rows below refuse another
    // subdomain.
    Settings s = Settings::load({}, {});
    s.trustedDownloadHosts = {QStringLiteral("velmora.example"), QStringLiteral("www.velmora.example")};
    Settings::setCurrent(s);
}

// The expected value is -1 when a is older than b, 0 when they are equal and 1 when a is newer.
// Three numeric pieces count, and whatever follows them is ignored.
void TestAppReleaseGate::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("older patch forces") << "1.0.12" << "1.0.13" << -1;
    QTest::newRow("equal") << "1.0.12" << "1.0.12" << 0;
    QTest::newRow("build suffix ignored") << "1.0.12" << "1.0.12+99" << 0;
    QTest::newRow("fourth piece ignored") << "1.0.12" << "1.0.12.5" << 0;
    // The piece "v2" is no number and counts as 0, so b reads as 0.0.0 and a is the newer one.
    QTest::newRow("v prefix reads as 0") << "1.0.12" << "v2.0.0" << 1;
    QTest::newRow("missing pieces are 0") << "1.0.12" << "1.1" << -1;
    QTest::newRow("empty is 0.0.0") << "1.0.12" << "" << 1;
    QTest::newRow("spaces around pieces") << "1.0.12" << " 1 . 0 . 12 " << 0;
    // As text "1.0.9" would sort after "1.0.12"; as numbers 12 is above 9.
    QTest::newRow("numeric not lexical") << "1.0.12" << "1.0.9" << 1;
    QTest::newRow("major wins") << "1.0.12" << "2" << -1;
}

void TestAppReleaseGate::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(compareAppVersion(a, b), expected);
}

void TestAppReleaseGate::fromJson()
{
    // A version sent as a JSON number is kept as its text, but the notice flag is not converted
    // the other way: the text "true" leaves it off.
    const AppReleaseGate numbers = rules(R"({"latestVersion":2,"minSupportedVersion":1.5,"noticeActive":"true"})");
    QCOMPARE(numbers.latestVersion, QStringLiteral("2"));
    QCOMPARE(numbers.minSupportedVersion, QStringLiteral("1.5"));
    QVERIFY(!numbers.noticeActive);
    // The default 0.0.0 is older than the app's version, so absent version fields neither force an
    // update nor offer one.
    const AppReleaseGate empty = rules("{}");
    QCOMPARE(empty.latestVersion, QStringLiteral("0.0.0"));
    QCOMPARE(empty.minSupportedVersion, QStringLiteral("0.0.0"));
    QCOMPARE(empty.downloadUrl, QString());
    QVERIFY(!empty.noticeTitle && !empty.noticeBody);
    // An explicit null counts as absent: the version falls back to its default and the title stays
    // unset.
    const AppReleaseGate nulls = rules(R"({"latestVersion":null,"noticeTitle":null,"noticeBody":"본문"})");
    QCOMPARE(nulls.latestVersion, QStringLiteral("0.0.0"));
    QVERIFY(!nulls.noticeTitle);
    QCOMPARE(nulls.noticeBody.value_or(QString()), QStringLiteral("본문"));
}

// An address opens only with https, a host equal to a listed one and no user information; port and
// path do not matter.
void TestAppReleaseGate::trustedDownload_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https on the domain") << "https://velmora.example/download/1.0.13" << true;
    QTest::newRow("www host in capitals") << "HTTPS://WWW.VELMORA.EXAMPLE/dl" << true;
    QTest::newRow("spaces trimmed first") << "  https://velmora.example/dl  " << true;
    QTest::newRow("port plays no part") << "https://velmora.example:8443/dl" << true;
    QTest::newRow("http refused") << "http://velmora.example/dl" << false;
    QTest::newRow("other subdomain refused") << "https://cdn.velmora.example/dl" << false;
    // The listed name is only the beginning of this host, so a comparison by prefix would let it
    // through.
    QTest::newRow("look-alike suffix refused") << "https://velmora.example.evil.test/dl" << false;
    // What stands before the @ is user information; the real host comes after it.
    QTest::newRow("user information refused") << "https://velmora.example@evil.test/dl" << false;
    QTest::newRow("user on the trusted host refused") << "https://me@velmora.example/dl" << false;
    QTest::newRow("empty") << "" << false;
    // Without a scheme the whole text reads as a path, which leaves no host to compare.
    QTest::newRow("not an address") << "velmora.example/dl" << false;
}

void TestAppReleaseGate::trustedDownload()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QStringList launched;
    SeamScope launcherSeam = app_seams::releaseLauncher([&](const QString &program, const QStringList &args) {
        launched << program << args;
        return true;
    });
    const auto download = runTask(AppReleaseService::openDownload(address));
    // A refused address also ends without an error, so only the launch record tells the two
    // outcomes apart.
    QVERIFY2(download.done && !download.error, download.describe().constData());
    launcherSeam.restore();
    QCOMPARE(!launched.isEmpty(), opened);
    if (opened) {
        QCOMPARE(launched.value(0), QStringLiteral("xdg-open"));
        // The program and one argument. The address has been normalised by then: startsWith minds
        // case, and the row written in capitals passes here too.
        QCOMPARE(launched.size(), 2);
        QVERIFY(launched.value(1).startsWith(QLatin1String("https://")));
    }
}

// The rows fix the precedence: a forced update shows no offer even when the latest version is
// newer, and an active notice with some text goes before the offer.
void TestAppReleaseGate::gateOutcome_data()
{
    QTest::addColumn<std::optional<AppReleaseGate>>("answer");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("dialogTitle");  // empty: no dialog
    QTest::addColumn<QString>("dialogText");
    // Without an answer the gate lets the user through rather than holding the app back.
    QTest::newRow("no rules: login, no dialog") << std::optional<AppReleaseGate>() << false << "" << "";
    QTest::newRow("min 1.0.13 forces") << std::optional(rules(R"({"minSupportedVersion":"1.0.13","latestVersion":"2.0.0"})")) << true << "" << "";
    QTest::newRow("min 1.0.12+99 does not force") << std::optional(rules(R"({"minSupportedVersion":"1.0.12+99"})")) << false << "" << "";
    // 1.1 reads as 1.1.0, which is above 1.0.12 because the second piece decides before the third.
    QTest::newRow("latest 1.1 offers the update") << std::optional(rules(R"({"latestVersion":"1.1"})")) << false
                                                  << "새 버전이 있어요" << "새 버전이 출시되었습니다. 지금 업데이트해 주세요.";
    QTest::newRow("latest equal: nothing") << std::optional(rules(R"({"latestVersion":"1.0.12"})")) << false << "" << "";
    // The tags must appear as typed, so the expected text still contains them.
    QTest::newRow("notice wins over the update") << std::optional(rules(R"({"latestVersion":"9","noticeActive":true,"noticeTitle":"점검 안내","noticeBody":"<b>오늘</b> 밤"})"))
                                                 << false << "점검 안내" << "<b>오늘</b> 밤";
    QTest::newRow("notice body only gets the default title") << std::optional(rules(R"({"noticeActive":true,"noticeBody":"본문"})"))
                                                             << false << "공지" << "본문";
    // Two spaces are not trimmed: they keep the notice alive and stand as its title, and the
    // default title does not step in.
    QTest::newRow("blank title still counts as text") << std::optional(rules(R"({"noticeActive":true,"noticeTitle":"  "})"))
                                                      << false << "  " << "";
    // The flag alone makes no notice; with title and body both empty, 1.0.13 against 1.0.12
    // decides.
    QTest::newRow("empty notice falls to the update offer") << std::optional(rules(R"({"noticeActive":true,"noticeTitle":"","noticeBody":"","latestVersion":"1.0.13"})"))
                                                            << false << "새 버전이 있어요" << "새 버전이 출시되었습니다. 지금 업데이트해 주세요.";
    QTest::newRow("notice flag as text is inactive") << std::optional(rules(R"({"noticeActive":"true","noticeTitle":"공지사항"})"))
                                                     << false << "" << "";
}

void TestAppReleaseGate::gateOutcome()
{
    QFETCH(std::optional<AppReleaseGate>, answer);
    QFETCH(bool, forced);
    QFETCH(QString, dialogTitle);
    QFETCH(QString, dialogText);
    GateFixture f(answer);
    // The answer is taken up only once events run, which first happens inside the QTRY_VERIFY
    // below.
    QVERIFY(!f.gate->finished());
    QTRY_VERIFY(f.gate->finished());
    QCOMPARE(f.gate->forced(), forced);
    if (forced)
        QCOMPARE(f.gate->currentScreen(), f.gate->forcedUpdateScreen());
    else
        QCOMPARE(f.gate->currentScreen(), f.behind);
    QVERIFY(positive_wait::nextFrameDrawn(f.gate));  // the dialog, if any, comes after the first frame
    if (dialogTitle.isEmpty()) {
        // Zero dialogs proves something only after the wait above; before the first frame it would
        // hold for the other rows too.
        QCOMPARE(f.overlay->openDialogs(), 0);
        return;
    }
    QCOMPARE(f.overlay->openDialogs(), 1);
    QCOMPARE(f.dialog()->titleLabel()->text(), dialogTitle);
    QCOMPARE(f.dialog()->textLabel()->text(), dialogText);
    // With automatic detection a label would render the notice's <b> as bold, so the format is
    // checked as well as the text.
    QCOMPARE(f.dialog()->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(f.dialog()->textLabel()->textFormat(), Qt::PlainText);
}

void TestAppReleaseGate::updateOfferOpensDownload()
{
    QStringList launched;
    SeamScope launcherSeam = app_seams::releaseLauncher([&](const QString &, const QStringList &args) {
        launched << args;
        return true;
    });
    GateFixture f(rules(R"({"latestVersion":"1.0.13","downloadUrl":"https://velmora.example/dl"})"));
    QTRY_COMPARE(f.overlay->openDialogs(), 1);
    auto buttons = f.dialog()->buttons();
    // Pins the button order, since the click below picks the download button by its index, 1.
    QCOMPARE(qobject_cast<DesktopButtonBase *>(buttons.value(0))->label(), QStringLiteral("나중에"));
    QTest::mouseClick(buttons.value(1), Qt::LeftButton);
    // Closing and launching are both waited for, as neither has to be done when the click returns.
    QTRY_COMPARE(f.overlay->openDialogs(), 0);
    QTRY_COMPARE(launched, QStringList{QStringLiteral("https://velmora.example/dl")});

    // "나중에" and the barrier only close.
    GateFixture g(rules(R"({"latestVersion":"1.0.13","downloadUrl":"https://velmora.example/dl"})"));
    QTRY_COMPARE(g.overlay->openDialogs(), 1);
    // The barrier is the dialog's parent; the click lands near its corner, away from the card.
    QTest::mouseClick(g.overlay->topDialog()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    // Closing resumes the offer inside the click itself (the answer comes last in the close), so by now it has
    // read its "no" and ended.
    QCOMPARE(g.overlay->openDialogs(), 0);
    // Both fixtures share the record, so the one entry is still the launch made from the first.
    QCOMPARE(launched.size(), 1);
}

void TestAppReleaseGate::forcedScreenNeverGivesWay()
{
    QStringList launched;
    SeamScope launcherSeam = app_seams::releaseLauncher([&](const QString &, const QStringList &args) {
        launched << args;
        return true;
    });
    GateFixture f(rules(R"({"minSupportedVersion":"1.0.13","downloadUrl":"https://velmora.example/dl"})"));
    QTRY_VERIFY(f.gate->forced());
    const auto labels = f.gate->currentScreen()->findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *l : labels)
        texts << l->text();
    QVERIFY(texts.contains(QStringLiteral("업데이트가 필요합니다")));
    // The address stands in lines as tall as its style's, so a long one that wraps is never cut at the bottom.
    const auto *address = f.gate->currentScreen()->findChild<ParagraphText *>();
    QVERIFY(address);
    QCOMPARE(address->text(), QStringLiteral("https://velmora.example/dl"));
    // Measured at the width the layout really gave, because a narrower one breaks the address into
    // more lines.
    QVERIFY(address->height() >= address->heightForWidth(address->width()));
    auto *download = f.gate->currentScreen()->findChild<DesktopButtonBase *>();
    QVERIFY(download);
    QCOMPARE(download->label(), QStringLiteral("최신 버전 다운로드"));
    QTest::mouseClick(download, Qt::LeftButton);
    QTRY_COMPARE(launched, QStringList{QStringLiteral("https://velmora.example/dl")});
    // Starting the download neither opens a dialog nor leads past the screen.
    QCOMPARE(f.overlay->openDialogs(), 0);
    // The page factory was never called, so there is no page that could come forward.
    QVERIFY(!f.behind);
}

void TestAppReleaseGate::rulesAreAskedForOnceTheFirstFrameIsOnScreen()
{
    // Started as the host starts the app: a first frame drawn while the window is hidden, then the window shown.
    engine::EngineView view;
    view.resize(1280, 720);
    engine::Engine engine({}, &view);
    // Empty until the rules are asked for, which tells "never asked" apart from "asked too early",
    // recorded as false.
    std::optional<bool> shownWhenAsked;
    auto *gate = new DesktopAppGate([](QWidget *parent) { return new QWidget(parent); },
                                    [&shownWhenAsked]() -> QCoro::Task<std::optional<AppReleaseGate>> {
                                        shownWhenAsked = firstFrameShown();
                                        co_return std::nullopt;
                                    });
    view.setRootWidget(gate);
    // Drawn while the window is still hidden, so it must not count as shown: a gate that started
    // on this frame would record false.
    view.drawFrame();
    view.show();
    QTRY_VERIFY(gate->finished());
    QCOMPARE(shownWhenAsked, std::optional(true));
    // No rules came back, so the gate ends on the page behind it.
    QCOMPARE(gate->currentScreen(), gate->behindScreen());
}

QTEST_MAIN(TestAppReleaseGate)
#include "TestAppReleaseGate.moc"
