/*
 * Drives the suggestion block and its sheet as real widgets, while the service behind them is
 * replaced by two coroutines that answer from member fields. A test fills m_found and m_answers,
 * creates the section on m_page, lets the event loop run and reads the visible texts and buttons
 * back from the widget tree. What the widgets asked for is recorded in m_extracted and m_resolved,
 * and the links they passed on in m_launched. Answers have to be in place before the section or
 * sheet is created, as a call reads them when it starts. The link table at the end needs no
 * widgets and calls the rules directly.
 */
#include "features/workspace/suggestions/DesktopSuggestionSection.h"

#include "PositiveWait.h"
#include "features/workspace/suggestions/SuggestionLinks.h"
#include "features/workspace/suggestions/SuggestionSheet.h"
#include "widgets/OverlayHost.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QCoroSignal>
#include <QLabel>
#include <QTest>

#include "features/workspace/suggestions/ClampedText.h"

// The "관련 정보" block and its sheet on held-open service calls: what shows for each kind of answer, the limits,
// the links handed to the launcher, and answers that arrive late.
class Release : public QObject
{
    Q_OBJECT
public:
    // Resumes the coroutines that are waiting on this object at that moment. A wait that begins
    // later does not see the earlier signal, so fire() must come after the call it is meant to
    // release.
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

class TestDesktopSuggestionSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void blockFollowsTheText();
    void sheetBodies_data();
    void sheetBodies();
    void moreButtonShowsTheRest();
    void didYouMeanRetries();
    void linksHandedToTheLauncher();
    void linkRules_data();
    void linkRules();

private:
    DesktopSuggestionSection::Services services();
    SuggestionSheet *sheetFor(const QByteArray &answer);
    static QStringList textsOf(QWidget *widget);
    static QList<QAbstractButton *> buttonsOf(QWidget *widget, const QString &name);

    // The section and the overlay host are created on this page and never deleted by the tests, so
    // m_host and m_section must not be used once it is gone.
    std::unique_ptr<QWidget> m_page;
    OverlayHost *m_host = nullptr;
    DesktopSuggestionSection *m_section = nullptr;
    // Given as the answer for whatever text is asked. The query of its first entry is the key
    // under which sheetFor stores the sheet's answer.
    QList<DesktopAiSuggestion> m_found;
    QHash<QString, OrbetteSuggestionResult> m_answers;  // by query
    // While true, a new extract call takes its answer at once but returns it only after m_release
    // fires.
    bool m_holdExtract = false;
    std::shared_ptr<Release> m_release;
    QStringList m_extracted;
    QStringList m_resolved;
    QList<QUrl> m_launched;
};

namespace {

// Text that does not parse as JSON becomes the message of a failed result. That lets one table
// column hold both kinds: {"items":[]} is read as an answer, a plain Korean sentence is shown as
// an error.
OrbetteSuggestionResult parsedResult(const QByteArray &json)
{
    const std::optional<json::Json> value = json::parse(json);
    return value ? OrbetteSuggestionResult::fromJson(*value) : OrbetteSuggestionResult::failed(QString::fromUtf8(json));
}

} // namespace

void TestDesktopSuggestionSection::init()
{
    m_page = std::make_unique<QWidget>();
    m_page->resize(1000, 900);
    m_host = new OverlayHost(m_page.get());
    m_page->show();
    m_found = {DesktopAiSuggestion(QStringLiteral("place"), QStringLiteral("성수동 카페 둘러보기"), QStringLiteral("성수동 카페"))};
    m_answers.clear();
    m_holdExtract = false;
    m_release = std::make_shared<Release>();
    m_extracted.clear();
    m_resolved.clear();
    m_launched.clear();
    // Records the link in place of opening it, so the test can compare what was passed on and no
    // browser or phone app starts.
    SuggestionLinks::setLauncherForTesting([this](QUrl url) { m_launched << url; });
}

void TestDesktopSuggestionSection::cleanup()
{
    // The launcher captures this test object and is held outside it, so it is taken out again
    // before anything is torn down.
    SuggestionLinks::setLauncherForTesting({});
    m_page.reset();
    // Delivers what the deleted widgets left in the event queue, so that it does not run in the
    // middle of the next test.
    positive_wait::drainPostedEvents();
}

DesktopSuggestionSection::Services TestDesktopSuggestionSection::services()
{
    DesktopSuggestionSection::Services s;
    s.extract = [this](QString text) -> QCoro::Task<QList<DesktopAiSuggestion>> {
        m_extracted << text;
        // Copied before the wait: a held call answers with the suggestions from the time it was
        // asked, even if the test changes m_found meanwhile.
        const QList<DesktopAiSuggestion> found = m_found;
        if (m_holdExtract) {
            // The local copy keeps the object alive while the coroutine is suspended. A test can
            // then put a new Release into m_release and still let each held call go separately.
            const std::shared_ptr<Release> release = m_release;
            co_await qCoro(release.get(), &Release::fired);
        }
        co_return found;
    };
    s.resolve = [this](QString, QString query) -> QCoro::Task<OrbetteSuggestionResult> {
        m_resolved << query;
        // A query that no test prepared gives the general failure text, so an unexpected request
        // shows up as an error in the sheet.
        co_return m_answers.value(query, OrbetteSuggestionResult::failed(QStringLiteral("정보를 불러오지 못했습니다.")));
    };
    return s;
}

// Collects labels first and ClampedText widgets after them, so the order is not the order on
// screen and callers only ask whether a text is contained. Hidden and empty texts are left out;
// button captions are looked up through buttonsOf.
QStringList TestDesktopSuggestionSection::textsOf(QWidget *widget)
{
    QStringList texts;
    for (QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            texts << label->text();
    for (ClampedText *text : widget->findChildren<ClampedText *>())
        if (text->isVisibleTo(widget) && !text->text().isEmpty())
            texts << text->text();
    return texts;
}

// Matches the whole caption, and only buttons that would be visible with the given widget shown.
// An empty list therefore means either that there is no such button or that it is hidden.
QList<QAbstractButton *> TestDesktopSuggestionSection::buttonsOf(QWidget *widget, const QString &name)
{
    QList<QAbstractButton *> found;
    for (QAbstractButton *button : widget->findChildren<QAbstractButton *>())
        if (button->text() == name && button->isVisibleTo(widget))
            found << button;
    return found;
}

// Opens the sheet for the first suggestion with the given answer and waits until loading ends.
// Returns null when no sheet was opened or it is still loading after the wait, so callers have to
// check the pointer before using it.
SuggestionSheet *TestDesktopSuggestionSection::sheetFor(const QByteArray &answer)
{
    // Must come before openSheet, because the resolve call looks the answer up by query as it
    // runs.
    m_answers.insert(QStringLiteral("성수동 카페"), parsedResult(answer));
    m_section = new DesktopSuggestionSection(QStringLiteral("성수동 카페"), services(), m_page.get());
    auto *sheet = static_cast<SuggestionSheet *>(m_section->openSheet(m_found.front()));
    if (sheet && !positive_wait::until([sheet]() { return !sheet->isLoading(); }))
        return nullptr;
    positive_wait::drainPostedEvents();
    return sheet;
}

// Follows one section through several texts. Four texts lead to a request in all: the first one,
// the two held ones and the last one without suggestions; blank text and repeated text lead to
// none.
void TestDesktopSuggestionSection::blockFollowsTheText()
{
    // White space only: nothing shown and nothing asked.
    m_section = new DesktopSuggestionSection(QStringLiteral("  \n "), services(), m_page.get());
    positive_wait::drainPostedEvents();
    QVERIFY(!m_section->isVisibleTo(m_page.get()));
    QVERIFY(m_extracted.isEmpty());

    m_section->setText(QStringLiteral("  성수동 카페  "));
    QVERIFY(positive_wait::until([this]() { return m_section->isVisibleTo(m_page.get()); }));
    // The request carries the text without its surrounding spaces.
    QCOMPARE(m_extracted, QStringList{"성수동 카페"});
    QVERIFY(m_section->tile(0));

    // The same text again asks nothing; another text empties the block at once, and an answer that comes back
    // for an earlier text is dropped.
    m_section->setText(QStringLiteral("  성수동 카페  "));
    // Checked without running the event loop, and still 1 after the repeated text.
    QCOMPARE(m_extracted.size(), 1);
    m_holdExtract = true;
    m_section->setText(QStringLiteral("제주 여행"));
    QVERIFY(!m_section->isVisibleTo(m_page.get()));
    // The held call for the first of two texts waits on this object. Swapping m_release before the
    // next setText gives the second call its own, so the older answer can be let go first.
    const std::shared_ptr<Release> first = m_release;
    m_release = std::make_shared<Release>();
    m_section->setText(QStringLiteral("병원 예약"));
    // The older answer arrives while the newer one is still held, so a visible block at this point
    // would be showing suggestions for the wrong text.
    first->fire();
    positive_wait::drainPostedEvents();
    QVERIFY(!m_section->isVisibleTo(m_page.get()));
    m_release->fire();
    QVERIFY(positive_wait::until([this]() { return m_section->isVisibleTo(m_page.get()); }));

    // No suggestions: nothing shown.
    m_holdExtract = false;
    m_found.clear();
    m_section->setText(QStringLiteral("아무것도 없음"));
    // An empty answer changes nothing on screen, so the test waits for the fourth request instead
    // of for a visible change.
    QVERIFY(positive_wait::until([this]() { return m_extracted.size() == 4; }));
    positive_wait::drainPostedEvents();
    QVERIFY(!m_section->isVisibleTo(m_page.get()));
}

// A row holds one answer, texts that must appear in the sheet, texts that must not, and a button
// caption with its expected count.
void TestDesktopSuggestionSection::sheetBodies_data()
{
    QTest::addColumn<QByteArray>("answer");  // JSON, or the error text itself
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("button");     // a button that must be there; empty: none
    QTest::addColumn<int>("buttons");        // how many of it
    // Each %1 takes the same digit, so day 4 has the date 20240104, a low of 4 and a high of 14.
    // The comma is left out after the last entry to keep the JSON valid.
    QString days;
    for (int i = 1; i <= 6; ++i)
        days += QStringLiteral(R"({"date":"2024010%1","sky":"맑음","tmin":"%1","tmax":"1%1","pop":%1}%2)").arg(i).arg(i < 6 ? "," : "");
    // Numbered from 0, so eight rows end at C7 with the rate 1,007, and C8 is the first that must
    // be missing.
    QString rates;
    for (int i = 0; i < 10; ++i)
        rates += QStringLiteral(R"({"cur":"C%1","name":"통화 %1","rate":"1,00%1"}%2)").arg(i).arg(i < 9 ? "," : "");
    // Day 4 is the last one shown and day 5 the first left out. The item in the same answer must
    // not appear beside the weather, and the source line comes from the default, as the answer
    // names none.
    QTest::newRow("a weather answer with six days shows four")
        << QStringLiteral(R"({"weather":{"place":"제주","days":[%1]},"items":[{"name":"가게"}]})").arg(days).toUtf8()
        << QStringList{"제주", "1/4 (목)", "출처: 기상청"} << QStringList{"1/5 (금)", "가게"} << "" << 0;
    // is_stale brings up the holiday note, whose day is taken from base_date: 20240105 becomes 1월
    // 5일.
    QTest::newRow("ten rates show eight rows")
        << QStringLiteral(R"({"fx":{"base_date":"20240105","is_stale":true,"items":[%1]}})").arg(rates).toUtf8()
        << QStringList{"C7", "1,007 원", "오늘은 휴장일입니다. 1월 5일 매매기준율 기준입니다.", "출처: 한국수출입은행"}
        << QStringList{"C8"} << "" << 0;
    QTest::newRow("no public-transport route, with a map link")
        << QByteArray(R"({"route":{"origin":"김포공항","destination":"제주공항","total":0,"landing_url":"http://map.kakao.com/x"}})")
        << QStringList{"김포공항 → 제주공항", "대중교통으로 갈 수 있는 경로가 없습니다.\n항공편·선박 등 다른 교통편을 확인해 주세요."}
        << QStringList{} << "카카오맵에서 직접 찾기" << 1;
    // With no landing link the button must be missing altogether, not merely do nothing: the
    // expected count is 0.
    QTest::newRow("no route and no map link: no button")
        << QByteArray(R"({"route":{"origin":"A","destination":"B","total":0}})") << QStringList{"A → B"} << QStringList{}
        << "카카오맵에서 직접 찾기" << 0;
    // The four counts differ, so each figure has to be present as a text of its own.
    QTest::newRow("a route: four figures and the map button")
        << QByteArray(R"({"route":{"origin":"성수역","destination":"강남역","total":6,"bus":2,"subway":3,"bus_and_subway":1,"landing_url":"https://m.kr"}})")
        << QStringList{"성수역 → 강남역", "6", "3", "2", "1", "전체", "지하철", "버스", "환승"} << QStringList{}
        << "카카오맵에서 경로 보기" << 1;
    // Five is the limit without a button, so a button offering 0 more would be wrong. The source
    // line follows the first item, which has none here, so the source of the last item must not
    // show.
    QTest::newRow("five items: all, no more button")
        << QByteArray(R"({"items":[{"name":"A"},{"name":"B"},{"name":"C"},{"name":"D"},{"name":"E","source":"x"}]})")
        << QStringList{"A", "E"} << QStringList{"출처: x"} << "더 보기 (0개)" << 0;
    QTest::newRow("a phone without url: one chip named by the number")
        << QByteArray(R"({"items":[{"name":"센터커피","phone":"070-4204-0628","source":"카카오맵"}]})")
        << QStringList{"센터커피", "출처: 카카오맵"} << QStringList{} << "070-4204-0628" << 1;
    QTest::newRow("no items and no proposal") << QByteArray(R"({"items":[]})") << QStringList{"결과가 없습니다."}
                                              << QStringList{} << "" << 0;
    QTest::newRow("too many requests") << QByteArray("요청이 많습니다. 잠시 후 다시 시도해 주세요.")
                                       << QStringList{"요청이 많습니다. 잠시 후 다시 시도해 주세요."} << QStringList{} << "" << 0;
}

void TestDesktopSuggestionSection::sheetBodies()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    QFETCH(QString, button);
    QFETCH(int, buttons);
    SuggestionSheet *sheet = sheetFor(answer);
    QVERIFY(sheet);
    const QStringList texts = textsOf(sheet->panel());
    // List lookup compares complete texts, so a label that merely contains the expected words does
    // not count.
    for (const QString &text : shown)
        QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" not in ") + texts.join(QLatin1Char('|'))));
    for (const QString &text : absent)
        QVERIFY2(!texts.contains(text), qPrintable(text));
    // An empty name skips the button check; it does not assert that the sheet has no buttons.
    if (!button.isEmpty())
        QCOMPARE(buttonsOf(sheet->panel(), button).size(), buttons);
}

// Seven items with a limit of five leave two, which is the number in the button's caption. After
// the click the rest is shown, the button is gone and the sheet counts as expanded.
void TestDesktopSuggestionSection::moreButtonShowsTheRest()
{
    QByteArray items = "{\"items\":[";
    for (int i = 1; i <= 7; ++i)
        items += "{\"name\":\"가게 " + QByteArray::number(i) + "\",\"source\":\"카카오맵\"}" + (i < 7 ? "," : "");
    items += "]}";
    SuggestionSheet *sheet = sheetFor(items);
    QVERIFY(sheet);
    QStringList texts = textsOf(sheet->panel());
    QVERIFY(texts.contains(QStringLiteral("가게 5")));
    QVERIFY(!texts.contains(QStringLiteral("가게 6")));
    QVERIFY(texts.contains(QStringLiteral("출처: 카카오맵")));
    const QList<QAbstractButton *> more = buttonsOf(sheet->panel(), QStringLiteral("더 보기 (2개)"));
    QCOMPARE(more.size(), 1);
    QTest::mouseClick(more.front(), Qt::LeftButton);
    positive_wait::drainPostedEvents();
    texts = textsOf(sheet->panel());
    QVERIFY(texts.contains(QStringLiteral("가게 7")));
    QVERIFY(buttonsOf(sheet->panel(), QStringLiteral("더 보기 (2개)")).isEmpty());
    QVERIFY(sheet->isExpanded());
}

// An empty answer with a proposal offers a search for the proposed words. The click must send a
// second request with them, and the same sheet must then show the new answer.
void TestDesktopSuggestionSection::didYouMeanRetries()
{
    m_answers.insert(QStringLiteral("서귀포 숙소"), parsedResult(R"({"items":[{"name":"올레 게스트하우스"}]})"));
    SuggestionSheet *sheet = sheetFor(R"({"items":[],"did_you_mean":"서귀포 숙소"})");
    QVERIFY(sheet);
    QVERIFY(textsOf(sheet->panel()).contains(QStringLiteral("'성수동 카페' 검색 결과가 없습니다.")));
    const QList<QAbstractButton *> search = buttonsOf(sheet->panel(), QStringLiteral("'서귀포 숙소' 로 검색"));
    QCOMPARE(search.size(), 1);
    // Set up before the click, so that a change made during the click itself is counted as well.
    QSignalSpy changed(sheet, &SuggestionSheet::bodyChanged);
    QTest::mouseClick(search.front(), Qt::LeftButton);
    QVERIFY(positive_wait::signalCount(changed, 2));  // the spinner, then the new answer
    QCOMPARE(m_resolved, (QStringList{"성수동 카페", "서귀포 숙소"}));
    positive_wait::drainPostedEvents();
    QVERIFY(textsOf(sheet->panel()).contains(QStringLiteral("올레 게스트하우스")));
}

// Clicks two phone chips and two detail buttons but expects only two links. The script link and
// the phone number with a semicolon still get their buttons and are refused at the click.
void TestDesktopSuggestionSection::linksHandedToTheLauncher()
{
    SuggestionSheet *sheet = sheetFor(
        R"J({"items":[{"name":"어니언","phone":"02-1644-1941","url":"http://place.map.kakao.com/1"},
                     {"name":"수상한 곳","phone":"02;rm","url":"javascript:alert(1)"}]})J");
    QVERIFY(sheet);
    QTest::mouseClick(buttonsOf(sheet->panel(), QStringLiteral("02-1644-1941")).front(), Qt::LeftButton);
    const QList<QAbstractButton *> details = buttonsOf(sheet->panel(), QStringLiteral("자세히"));
    QCOMPARE(details.size(), 2);
    for (QAbstractButton *button : details)
        QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(buttonsOf(sheet->panel(), QStringLiteral("02;rm")).front(), Qt::LeftButton);
    positive_wait::drainPostedEvents();
    // The page address was given with http and arrives with https, because the item reader
    // upgrades it before the sheet sees it.
    QCOMPARE(m_launched, (QList<QUrl>{QUrl(QStringLiteral("tel:02-1644-1941")),
                                      QUrl(QStringLiteral("https://place.map.kakao.com/1"))}));
}

void TestDesktopSuggestionSection::linkRules_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("tel");
    QTest::addColumn<QString>("opened");  // empty: not opened
    QTest::newRow("https page") << "https://place.map.kakao.com/1" << false << "https://place.map.kakao.com/1";
    // webLink keeps http as it is; the upgrade to https belongs to the item reader and does not
    // happen here.
    QTest::newRow("http map page (the route's landing link)") << "http://map.kakao.com/?a=b" << false
                                                              << "http://map.kakao.com/?a=b";
    QTest::newRow("javascript: never") << "javascript:alert(1)" << false << "";
    QTest::newRow("file: never") << "file:///etc/passwd" << false << "";
    QTest::newRow("an app scheme never") << "rovedizoz://auth?x=1" << false << "";
    QTest::newRow("https without a host") << "https:///x" << false << "";
    // What stands before the @ is a user name, however much it looks like a host; the real host is
    // what follows it.
    QTest::newRow("user info in front of the host") << "https://kakao.com@evil.example/x" << false << "";
    QTest::newRow("not an address") << "지도 보기" << false << "";
    // The space becomes %20 and each Korean syllable its three UTF-8 bytes, so 숲 turns into
    // %EC%88%B2. The separators ? and & stay.
    QTest::newRow("a raw space in a place name: encoded, not refused")
        << "http://map.kakao.com/?sName=서울 숲&eName=강남역" << false
        << "http://map.kakao.com/?sName=%EC%84%9C%EC%9A%B8%20%EC%88%B2&eName=%EA%B0%95%EB%82%A8%EC%97%AD";
    QTest::newRow("a bar between two places")
        << "https://map.kakao.com/?target=a|b" << false << "https://map.kakao.com/?target=a%7Cb";
    QTest::newRow("a space in the host is still no host") << "https://evil example.com/x" << false << "";
    QTest::newRow("user info, tolerated or not, is refused") << "https://a b@evil.example/x" << false << "";
    QTest::newRow("tel from digits and dashes") << "02-1644-1941" << true << "tel:02-1644-1941";
    // Spaces are dropped, while the plus sign, brackets and dashes are kept.
    QTest::newRow("tel with +, brackets and spaces") << "+82 (2) 555-0123" << true << "tel:+82(2)555-0123";
    QTest::newRow("tel with a letter: never") << "02-555-01x3" << true << "";
    QTest::newRow("tel with a separator that a handler might read: never") << "02;555" << true << "";
    // Permitted characters alone are not enough; at least one digit is needed.
    QTest::newRow("tel of no digits: never") << "()-" << true << "";
}

void TestDesktopSuggestionSection::linkRules()
{
    QFETCH(QString, link);
    QFETCH(bool, tel);
    QFETCH(QString, opened);
    const std::optional<QUrl> url = tel ? SuggestionLinks::telLink(link) : SuggestionLinks::webLink(link);
    // The encoded form is plain ASCII, so the comparison sees the exact percent signs. A refused
    // link turns into an empty string, which is what the rows expect.
    QCOMPARE(url ? QString::fromLatin1(url->toEncoded()) : QString(), opened);
}

// Widgets need a QApplication, which the variant without a GUI would not create.
QTEST_MAIN(TestDesktopSuggestionSection)
#include "TestDesktopSuggestionSection.moc"
