/*
 * Checks the share link models against a clock the test holds still, so that expiry can be
 * compared to the millisecond. JSON rows go through DesktopShareLink::fromJson, first for defaults
 * and clean-up of single fields, then for the label and flags worked out from status and expiry.
 * The remaining slots pin the enumerations' texts and order, the expiry dates counted from the
 * clock, and when a request is a report. The installed clock is shared by all slots, and one of
 * them moves it forward, so the order of the slots matters.
 */
#include "core/Clock.h"
#include "features/workspace/domain/DesktopShareExpiry.h"
#include "features/workspace/domain/DesktopShareLink.h"
#include "features/workspace/domain/DesktopShareRequest.h"

#include <QTest>

using json::Json;

// Share links read leniently, and their state worked out on the desktop from the clock.
class TestShareModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before the first test slot. Clock gets a pointer to the member, not a copy,
    // so advancing m_clock is seen by the models too.
    void initTestCase() { Clock::setInstance(&m_clock); }
    // Runs after the last slot and takes the pointer back before this object, and m_clock with it,
    // is destroyed.
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    void link_data();
    void link();
    void linkState_data();
    void linkState();
    void enumerations();
    // Slots run in the order declared here. This one advances the clock by five minutes, so
    // linkState, whose row "expiry exactly now" needs the starting time, has to stay before it.
    void expiryFromTheClock();
    void requestIsReport();

private:
    ManualClock m_clock{1'767'225'600'000};  // 2026-01-01T00:00:00Z
};

// The columns hold what the link should answer after reading. Most rows set one or two keys, and
// the other columns then show the defaults: recording, summary, the stock title, no template and
// no expiry.
void TestShareModels::link_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reportTemplate");  // "<none>"
    QTest::addColumn<bool>("expires");
    QTest::newRow("missing keys") << QByteArray(R"({})") << QStringLiteral("recording") << QStringLiteral("summary")
                                  << QStringLiteral("공유 링크") << QStringLiteral("<none>") << false;
    QTest::newRow("ai_note exactly") << QByteArray(R"({"sourceType":"ai_note","shareScope":"transcript_summary"})")
                                     << QStringLiteral("ai_note") << QStringLiteral("transcript_summary")
                                     << QStringLiteral("공유 링크") << QStringLiteral("<none>") << false;
    // Both texts are matched exactly. AI_NOTE and Full differ from known values only in case, yet
    // both fall back to the defaults instead of failing.
    QTest::newRow("other source text is a recording; scope case counts")
        << QByteArray(R"({"sourceType":"AI_NOTE","shareScope":"Full"})") << QStringLiteral("recording")
        << QStringLiteral("summary") << QStringLiteral("공유 링크") << QStringLiteral("<none>") << false;
    QTest::newRow("camelCase scope is not a value") << QByteArray(R"({"shareScope":"transcriptSummary"})")
                                                    << QStringLiteral("recording") << QStringLiteral("summary")
                                                    << QStringLiteral("공유 링크") << QStringLiteral("<none>") << false;
    // The ending is removed whatever its case, while the digits before it stay as they are.
    QTest::newRow("title loses .MP3") << QByteArray(R"({"title":"20240301093015.MP3","shareScope":"full"})")
                                      << QStringLiteral("recording") << QStringLiteral("full")
                                      << QStringLiteral("20240301093015") << QStringLiteral("<none>") << false;
    // In a raw literal the escapes reach the JSON parser untouched. After parsing, the direction
    // controls go, the line break becomes one blank and the final .mp3 is cut, leaving "gpj.exe
    // 2"; the .exe in the middle stays.
    QTest::newRow("title read as one line, without direction controls")
        << QByteArray(R"({"title":"\u202Egpj.exe\n2\u2067\u2069.mp3"})") << QStringLiteral("recording")
        << QStringLiteral("summary") << QStringLiteral("gpj.exe 2") << QStringLiteral("<none>") << false;
    QTest::newRow("blank template id is no report") << QByteArray(R"({"reportTemplateId":"   "})")
                                                    << QStringLiteral("recording") << QStringLiteral("summary")
                                                    << QStringLiteral("공유 링크") << QStringLiteral("<none>") << false;
    // This row also has the one readable expiry, so it is the one that expects expires to be true.
    QTest::newRow("template id trimmed") << QByteArray(R"({"reportTemplateId":" meeting ","expiresAt":"2026-01-02T00:00:00Z"})")
                                         << QStringLiteral("recording") << QStringLiteral("summary")
                                         << QStringLiteral("공유 링크") << QStringLiteral("meeting") << true;
    QTest::newRow("unreadable expiry is none") << QByteArray(R"({"expiresAt":"never"})") << QStringLiteral("recording")
                                               << QStringLiteral("summary") << QStringLiteral("공유 링크")
                                               << QStringLiteral("<none>") << false;
}

void TestShareModels::link()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, sourceType);
    QFETCH(QString, scope);
    QFETCH(QString, title);
    QFETCH(QString, reportTemplate);
    QFETCH(bool, expires);
    const auto l = DesktopShareLink::fromJson(Json::parse(json.toStdString()));
    QCOMPARE(l.sourceType().value(), sourceType);
    QCOMPARE(l.shareScope().value(), scope);
    QCOMPARE(l.title(), title);
    QCOMPARE(l.reportTemplateId().value_or(QStringLiteral("<none>")), reportTemplate);
    // A link is a report exactly when a template id is left after trimming, so no column of its
    // own is needed.
    QCOMPARE(l.isReport(), reportTemplate != QLatin1String("<none>"));
    QCOMPARE(l.expiresAt().has_value(), expires);
    // No row gives a creation time, so the link takes the clock's present time. The comparison can
    // be exact because the clock does not move between the two readings.
    QCOMPARE(l.createdAt().toMSecsSinceEpoch(), m_clock.nowMs());
}

void TestShareModels::linkState_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("expiresAt");  // "" for none
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("expired");
    // Stopped wins over expired in the label, but isExpired still looks at the date alone, so the
    // flag stays true.
    QTest::newRow("revoked and past its expiry shows stopped")
        << QStringLiteral("revoked") << QStringLiteral("2025-12-31T00:00:00Z") << QStringLiteral("중지됨") << false << true;
    // One second before the clock's time is already past.
    QTest::newRow("active past its expiry is expired") << QStringLiteral("active") << QStringLiteral("2025-12-31T23:59:59Z")
                                                       << QStringLiteral("만료됨") << false << true;
    QTest::newRow("active without expiry shares for ever") << QStringLiteral("active") << QString()
                                                           << QStringLiteral("공유 중") << true << false;
    // Expiry is strictly before now: with both at midnight the link is still active.
    QTest::newRow("expiry exactly now is not yet past") << QStringLiteral("active") << QStringLiteral("2026-01-01T00:00:00Z")
                                                        << QStringLiteral("공유 중") << true << false;
    // The label falls back to sharing for an unknown status, whereas isActive asks for the status
    // active itself. The two can therefore disagree.
    QTest::newRow("other status without expiry: shown sharing, not active")
        << QStringLiteral("pending") << QString() << QStringLiteral("공유 중") << false << false;
}

void TestShareModels::linkState()
{
    QFETCH(QString, status);
    QFETCH(QString, expiresAt);
    QFETCH(QString, label);
    QFETCH(bool, active);
    QFETCH(bool, expired);
    Json row = {{"id", "l1"}, {"status", status.toStdString()}};
    // The key is left out, not set to an empty text, so the rows without expiry test a missing
    // key.
    if (!expiresAt.isEmpty())
        row["expiresAt"] = expiresAt.toStdString();
    const auto l = DesktopShareLink::fromJson(row);
    QCOMPARE(l.statusLabel(), label);
    QCOMPARE(l.isActive(), active);
    QCOMPARE(l.isExpired(), expired);
    // Holds for every row: once the copy is revoked, neither the earlier status nor the expiry
    // affects its label.
    QCOMPARE(l.copyWithStatus(QStringLiteral("revoked")).statusLabel(), QStringLiteral("중지됨"));
}

// Walks the three values() lists into one list, so a changed order, stored text or label, or an
// added value, fails here.
void TestShareModels::enumerations()
{
    QStringList got;
    for (const DesktopShareScope s : DesktopShareScope::values())
        got << s.value() + QLatin1Char('=') + s.label();
    for (const DesktopShareSourceType t : DesktopShareSourceType::values())
        got << t.value() + QLatin1Char('=') + t.label();
    for (const DesktopShareExpiry e : DesktopShareExpiry::values())
        got << e.label();
    QCOMPARE(got, (QStringList{QStringLiteral("summary=요약만"), QStringLiteral("transcript_summary=전사+요약"),
                               QStringLiteral("full=전체"), QStringLiteral("recording=녹음"),
                               QStringLiteral("ai_note=AI 노트"), QStringLiteral("24시간"), QStringLiteral("7일"),
                               QStringLiteral("30일"), QStringLiteral("무기한")}));
    QCOMPARE(DesktopShareScope(DesktopShareScope::full).toString(), QStringLiteral("DesktopShareScope.full"));
    // A null text takes the same fallback as an unknown one.
    QCOMPARE(DesktopShareSourceType::fromValue(QString()).value(), QStringLiteral("recording"));
}

void TestShareModels::expiryFromTheClock()
{
    QVERIFY(!DesktopShareExpiry(DesktopShareExpiry::unlimited).expiresAt());
    const auto day = DesktopShareExpiry(DesktopShareExpiry::oneDay).expiresAt();
    QVERIFY(day);
    // 86'400'000 is 24 × 60 × 60 × 1000, one day in milliseconds.
    QCOMPARE(day->toMSecsSinceEpoch(), m_clock.nowMs() + 86'400'000);
    // Read again later, the getter moves with the clock.
    m_clock.advance(std::chrono::minutes(5));
    // Both sides are read after the advance, so an expiry fixed at the earlier time would be five
    // minutes short. The LL is needed because 30 days are 2'592'000'000 ms, more than a 32-bit int
    // holds.
    QCOMPARE(DesktopShareExpiry(DesktopShareExpiry::thirtyDays).expiresAt()->toMSecsSinceEpoch(),
             m_clock.nowMs() + 30LL * 86'400'000);
}

void TestShareModels::requestIsReport()
{
    DesktopShareRequest::Fields f;
    // An empty template id must not make the request a report, in line with the blank id in
    // link_data.
    f.reportTemplateId = QString();
    QVERIFY(!DesktopShareRequest(f).isReport());
    f.reportTemplateId = QStringLiteral("meeting");
    QVERIFY(DesktopShareRequest(f).isReport());
}

// The models need no window or screen, so a core application is enough.
QTEST_GUILESS_MAIN(TestShareModels)
#include "TestShareModels.moc"
