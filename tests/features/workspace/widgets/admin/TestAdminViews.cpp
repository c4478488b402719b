/*
 * Feeds hand-written JSON user records to the admin directory's views and compares the texts and
 * flags they derive. Most tests stop at the plain values, UserRow::valuesOf for a list row and
 * UserDetailContent::of for the detail pane, so no widget has to be built for them. The last test
 * builds a real UserDetail and an ErrorCard to check the labels themselves. Row and detail treat
 * the same key differently in places, for example a missing e-mail or a percentage over 100, so
 * their tables are kept apart. Expected dates hold under the zone set in initTestCase.
 */
#include "FixedZone.h"
#include "features/workspace/presentation/widgets/admin/ErrorCard.h"
#include "features/workspace/presentation/widgets/admin/OrbetteCard.h"
#include "features/workspace/presentation/widgets/admin/UserDetail.h"
#include "features/workspace/presentation/widgets/admin/UserDetailContent.h"
#include "features/workspace/presentation/widgets/admin/UserRow.h"

#include <nlohmann/json.hpp>

#include <QLabel>
#include <QTest>

using json::Json;
using namespace Qt::StringLiterals;

namespace {

Json parsed(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// Keeps the order of the badges, so comparing the list checks their sequence as well as their
// presence.
QStringList badgeTexts(const UserRow::Values &values)
{
    QStringList out;
    for (const MiniBadge::Look &badge : values.badges)
        out << badge.text;
    return out;
}

} // namespace

// The directory's row and detail views read one user record as it comes, with its keys missing, null or of the
// wrong kind; every text of the record is shown as plain text. Under a fixed zone (Asia/Seoul).
class TestAdminViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rowFallbacks_data();
    void rowFallbacks();
    void rowColumnsMatchTheHeads();
    void detailFallbacks_data();
    void detailFallbacks();
    void detailHeader_data();
    void detailHeader();
    void devices_data();
    void devices();
    void services();
    void recordTextIsPlainText();
};

void TestAdminViews::initTestCase()
{
    // Must run before the first record is read, since the expected local dates are nine hours
    // ahead of the UTC stamps.
    fixed_zone::seoul();
}

void TestAdminViews::rowFallbacks_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("email"); // "<none>": no second line
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("storage");
    QTest::addColumn<double>("fill");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QStringList>("badges");
    // A QString column cannot hold a missing optional, so this marker stands for one. It has to
    // differ from the empty string, which here means that a second line exists but is blank.
    const QString none = QStringLiteral("<none>");
    QTest::newRow("an empty record falls back everywhere")
        << QByteArray("{}") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    QTest::newRow("an empty display name shows the e-mail and no second line")
        << QByteArray(R"({"display_name":"","email":"a@x.kr"})") << "a@x.kr" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    // The name is trimmed before it is tested for emptiness, so three spaces end up the same as no
    // name at all.
    QTest::newRow("a display name of spaces counts as empty")
        << QByteArray(R"({"display_name":"   ","email":"a@x.kr"})") << "a@x.kr" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    QTest::newRow("the name is trimmed, the e-mail under it")
        << QByteArray(R"({"display_name":"  김민서 ","email":"m@x.kr"})") << "김민서"
        << "m@x.kr"
        << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    // The second line depends on where the title came from: a title from the display name always
    // brings the e-mail line, even a blank one, while an e-mail used as the title leaves the line
    // out.
    QTest::newRow("a name without an e-mail keeps an empty second line")
        << QByteArray(R"({"display_name":"김민서","email":null})") << "김민서"
        << ""
        << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    QTest::newRow("null plan and status fall back as missing ones")
        << QByteArray(R"({"membership_plan":null,"membership_status":null})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    QTest::newRow("active is green") << QByteArray(R"({"membership_plan":"annual","membership_status":"active"})") << ""
                                     << none << "annual"
                                     << "active" << true << "0B / 0B" << 0.0 << false << QStringList();
    // The comparison with "active" is case-sensitive; the status text is still shown as it came.
    QTest::newRow("a status in capitals is not active")
        << QByteArray(R"({"membership_status":"ACTIVE"})") << "" << none << "체험"
        << "ACTIVE" << false << "0B / 0B" << 0.0 << false << QStringList();
    // Names and plans accept a number and print it, while the numeric and boolean keys further
    // down do not accept a text in return. The title comes from the name here, hence the blank
    // second line.
    QTest::newRow("a number where a text stands reads as its digits")
        << QByteArray(R"({"membership_plan":7,"display_name":42})") << "42"
        << ""
        << "7"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    // The two halves are read independently: 1536.9 gives 1.5KB, and the quoted quota counts as 0
    // without spoiling the used part.
    QTest::newRow("sizes from integers and reals, a text is no number")
        << QByteArray(R"({"used_bytes":1536.9,"quota_bytes":"10485760"})") << "" << none << "체험"
        << "none" << false << "1.5KB / 0B" << 0.0 << false << QStringList();
    // The fill is the percentage divided by 100, and red starts strictly above 90, so 90 gives 0.9
    // and stays green.
    QTest::newRow("90 % is still green") << QByteArray(R"({"storage_used_pct":90})") << "" << none << "체험"
                                         << "none" << false << "0B / 0B" << 0.9 << false << QStringList();
    QTest::newRow("90.1 % is red") << QByteArray(R"({"storage_used_pct":90.1})") << "" << none << "체험"
                                   << "none" << false << "0B / 0B" << 0.901 << true << QStringList();
    // 250 / 100 would be 2.5; the fill is limited to 1.0 and the bar stays red.
    QTest::newRow("250 % fills the bar, no more") << QByteArray(R"({"storage_used_pct":250})") << "" << none << "체험"
                                                  << "none" << false << "0B / 0B" << 1.0 << true << QStringList();
    // The lower end is limited too: -5 would give -0.05, and the fill stops at 0.0.
    QTest::newRow("a negative percent leaves the bar empty")
        << QByteArray(R"({"storage_used_pct":-5})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    QTest::newRow("a percent as text is no percent")
        << QByteArray(R"({"storage_used_pct":"95"})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    // The list flags payments from the second failure on. The detail pane has no such threshold
    // and shows a single failure as 1회.
    QTest::newRow("one failed payment shows no badge")
        << QByteArray(R"({"payment_failed_count":1})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    // The count may arrive as a real number: 2.0 reaches the threshold of two just as an integer 2
    // would.
    QTest::newRow("two failed payments as a real number show the badge")
        << QByteArray(R"({"payment_failed_count":2.0})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList{"결제실패"};
    QTest::newRow("a count as text shows no badge")
        << QByteArray(R"({"payment_failed_count":"3"})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    // The flag has to be the JSON value true; the text "true" does not set it.
    QTest::newRow("a refund flag as text is not set")
        << QByteArray(R"({"has_refund_record":"true"})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList();
    // The keys stand in the reverse of the expected order, so the badge sequence has to come from
    // the view and not from the record.
    QTest::newRow("every badge, in order")
        << QByteArray(
               R"({"deletion_scheduled_at":"2026-02-01T00:00:00Z","has_refund_record":true,"payment_failed_count":3})")
        << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList{"결제실패", "환불", "탈퇴예약"};
    // The badge asks whether a value is there, not whether it can be read as a date.
    QTest::newRow("a deletion date that is no date still counts as scheduled")
        << QByteArray(R"({"deletion_scheduled_at":"soon"})") << "" << none << "체험"
        << "none" << false << "0B / 0B" << 0.0 << false << QStringList{"탈퇴예약"};
}

void TestAdminViews::rowFallbacks()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, title);
    QFETCH(QString, email);
    QFETCH(QString, plan);
    QFETCH(QString, status);
    QFETCH(bool, active);
    QFETCH(QString, storage);
    QFETCH(double, fill);
    QFETCH(bool, red);
    QFETCH(QStringList, badges);
    // The record goes through the same static function for each case, so these checks need neither
    // a widget nor a painter.
    const UserRow::Values v = UserRow::valuesOf(parsed(record));
    QCOMPARE(v.title, title);
    // Turns a missing second line into the marker from the table, so that it cannot pass for an
    // empty one.
    QCOMPARE(v.email.value_or(QStringLiteral("<none>")), email);
    QCOMPARE(v.plan, plan);
    QCOMPARE(v.status, status);
    QCOMPARE(v.active, active);
    QCOMPARE(v.storage, storage);
    // QCOMPARE allows a small relative difference between doubles, so a quotient such as 90.1 /
    // 100 need not match the literal 0.901 to the last bit.
    QCOMPARE(v.fill, fill);
    QCOMPARE(v.overNinety, red);
    QCOMPARE(badgeTexts(v), badges);
}

void TestAdminViews::rowColumnsMatchTheHeads()
{
    // The account column is twice as wide as each of the next three, and nothing overlaps or leaves the line.
    for (int width : {400, 611, 1000}) {
        const auto c = UserRow::columns(width, 60);
        // The allowance is larger here than in the next check because doubling the membership
        // width also doubles its rounding error.
        QVERIFY(qAbs(c[UserRow::Account].width() - 2 * c[UserRow::Membership].width()) <= 2);
        QVERIFY(qAbs(c[UserRow::Joined].width() - c[UserRow::Cloud].width()) <= 1);
        // Starts at 1 because each column is compared with the one before it. The strict
        // comparison also fixes the left-to-right order as that of the enum values.
        for (int i = 1; i < UserRow::ColumnCount; ++i)
            QVERIFY(c[size_t(i)].left() > c[size_t(i - 1)].right());
        QVERIFY(c[UserRow::Badges].right() < width);
    }
}

// Each row names one cell of the detail pane by its section and label and gives the text expected
// there. The Korean wording is therefore part of the lookup: renaming a section or label in the
// view makes its rows here come back as "<absent>".
void TestAdminViews::detailFallbacks_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected"); // "<absent>": no such row
    QTest::newRow("absent text is -") << QByteArray("{}") << "계정"
                                      << "user_id"
                                      << "-";
    QTest::newRow("an empty text is -") << QByteArray(R"({"email":""})") << "계정"
                                        << "이메일"
                                        << "-";
    // The list row trims the same name for its title; this cell shows the stored text with its
    // spaces.
    QTest::newRow("the display name as it is, untrimmed") << QByteArray(R"({"display_name":" 김민서 "})") << "계정"
                                                          << "표시 이름"
                                                          << " 김민서 ";
    // 15:05 UTC on the 6th is 00:05 on the 7th in Seoul.
    QTest::newRow("joined as date and time in local time")
        << QByteArray(R"({"joined_at":"2025-03-06T15:05:00Z"})") << "계정"
        << "가입"
        << "2025.03.07 00:05";
    QTest::newRow("no confirmation date: unconfirmed") << QByteArray("{}") << "계정"
                                                       << "이메일 인증"
                                                       << "미인증";
    // Only null or a missing key means unconfirmed, so even an empty text, which shows as a dash
    // in the e-mail cell, counts as a confirmation here.
    QTest::newRow("any confirmation value but null: confirmed") << QByteArray(R"({"email_confirmed_at":""})") << "계정"
                                                                << "이메일 인증"
                                                                << "인증";
    // Each end of the period falls back on its own: "x" cannot be read and the other end is
    // missing, and both become a dash.
    QTest::newRow("a period of unreadable dates")
        << QByteArray(R"({"current_period_started_at":"x"})") << "멤버십 / 결제"
        << "현재 주기"
        << "- ~ -";
    // The start already carries the Seoul offset and keeps its day, while 15:00 UTC on 31 March is
    // midnight on 1 April, which moves the end into the next month.
    QTest::newRow("a period in local dates")
        << QByteArray(
               R"({"current_period_started_at":"2025-03-01T00:00:00+09:00","current_period_ends_at":"2025-03-31T15:00:00Z"})")
        << "멤버십 / 결제"
        << "현재 주기"
        << "2025.03.01 ~ 2025.04.01";
    // Flags follow the same strict rule as in the list: a text is not true.
    QTest::newRow("a flag as text is no") << QByteArray(R"({"cancel_at_period_end":"true"})") << "멤버십 / 결제"
                                          << "주기말 해지 예약"
                                          << "아니오";
    QTest::newRow("a flag set is yes") << QByteArray(R"({"cancel_at_period_end":true})") << "멤버십 / 결제"
                                       << "주기말 해지 예약"
                                       << "예";
    QTest::newRow("one failed payment is counted") << QByteArray(R"({"payment_failed_count":1})") << "멤버십 / 결제"
                                                   << "결제 실패 횟수"
                                                   << "1회";
    QTest::newRow("a missing count is 0") << QByteArray("{}") << "멤버십 / 결제"
                                          << "결제 실패 횟수"
                                          << "0회";
    // The number 1 is not the JSON value true either, so no refund is reported.
    QTest::newRow("refund flag 1 is no refund") << QByteArray(R"({"has_refund_record":1})") << "멤버십 / 결제"
                                                << "환불 이력"
                                                << "없음";
    QTest::newRow("free trial not taken") << QByteArray("{}") << "멤버십 / 결제"
                                          << "무료체험 이력"
                                          << "안받음";
    QTest::newRow("seconds below a minute") << QByteArray(R"({"free_total_seconds":59})") << "AI 사용량"
                                            << "무료 총 시간"
                                            << "0분";
    // 5459.9 is cut to 5459 seconds, which is 90 whole minutes and so 1시간 30분.
    QTest::newRow("seconds as a real are cut") << QByteArray(R"({"free_used_seconds":5459.9})") << "AI 사용량"
                                               << "무료 사용 시간"
                                               << "1시간 30분";
    QTest::newRow("no storage plan is the trial") << QByteArray("{}") << "클라우드"
                                                  << "플랜"
                                                  << "체험";
    // Each side picks its own unit: 1023 is still below one KB, and 10240 is exactly 10KB.
    QTest::newRow("used of quota") << QByteArray(R"({"used_bytes":1023,"quota_bytes":10240})") << "클라우드"
                                   << "사용 / 한도"
                                   << "1023B / 10KB";
    // The limit of 1.0 applies to the bar in the list; the written percentage is not limited.
    QTest::newRow("a percent over 100 keeps its value") << QByteArray(R"({"storage_used_pct":250})") << "클라우드"
                                                        << "사용률"
                                                        << "250.0%";
    QTest::newRow("no percent is 0.0%") << QByteArray(R"({"storage_used_pct":null})") << "클라우드"
                                        << "사용률"
                                        << "0.0%";
    QTest::newRow("counts carry their unit") << QByteArray(R"({"active_share_link_count":4})") << "클라우드"
                                             << "공유링크"
                                             << "4개";
    QTest::newRow("no last device") << QByteArray("{}") << "마지막 로그인 단말"
                                    << "마지막 접속"
                                    << "-";
    // The date alone decides whether the section exists, so a status without a date has nowhere to
    // appear.
    QTest::newRow("no deletion section without a date") << QByteArray(R"({"deletion_status":"pending"})") << "탈퇴 예약"
                                                        << "상태"
                                                        << "<absent>";
    QTest::newRow("the deletion section with a date")
        << QByteArray(R"({"deletion_scheduled_at":"2026-02-01T00:00:00Z","deletion_status":"pending"})") << "탈퇴 예약"
        << "상태"
        << "pending";
    // The days are cut, not rounded: 3.9 gives 3.
    QTest::newRow("days left as a real are cut")
        << QByteArray(R"({"deletion_scheduled_at":"2026-02-01T00:00:00Z","deletion_days_remaining":3.9})")
        << "탈퇴 예약"
        << "남은 일수"
        << "3일";
}

void TestAdminViews::detailFallbacks()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, section);
    QFETCH(QString, label);
    QFETCH(QString, expected);
    const UserDetailContent content = UserDetailContent::of(parsed(record));
    // The lookup returns an optional, so a row that does not exist can be told from a row whose
    // text is a dash.
    QCOMPARE(content.value(section, label).value_or(QStringLiteral("<absent>")), expected);
}

void TestAdminViews::detailHeader_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("email"); // "<none>": not shown
    QTest::addColumn<QString>("provider");
    // With neither name nor e-mail the pane's title is a dash, where the list row leaves its title
    // blank.
    QTest::newRow("nothing known") << QByteArray("{}") << "-"
                                   << "<none>"
                                   << "";
    // The e-mail has moved up into the title, so the header's e-mail is absent and the address is
    // not shown twice.
    QTest::newRow("no name: the e-mail is the title, once")
        << QByteArray(R"({"display_name":"","email":"a@x.kr","provider":"google"})") << "a@x.kr"
        << "<none>"
        << "google";
    // A header titled by the name keeps its e-mail line and fills the gap with a dash; the list
    // row keeps that line blank.
    QTest::newRow("a name without an e-mail") << QByteArray(R"({"display_name":"김민서"})") << "김민서"
                                              << "-"
                                              << "";
}

void TestAdminViews::detailHeader()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, title);
    QFETCH(QString, email);
    QFETCH(QString, provider);
    const UserDetailContent::Header header = UserDetailContent::of(parsed(record)).header;
    QCOMPARE(header.title, title);
    QCOMPARE(header.email.value_or(QStringLiteral("<none>")), email);
    QCOMPARE(header.provider, provider);
}

// Covers how the current and past device lists are read and what the first device shows. When
// noDevices is true the test stops early, so the badge and warranty columns of those rows are left
// blank. A row with noDevices false must bring at least one device, because the test then takes
// the first one.
void TestAdminViews::devices_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("noDevices");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("past");
    QTest::addColumn<QString>("badge");    // of the first device, "" for none
    QTest::addColumn<QString>("warranty"); // its "보증 상태" (current) or "보증" (past) row
    QTest::newRow("no devices: the one row under 오르베트") << QByteArray("{}") << true << 0 << 0 << ""
                                                            << "";
    // An object and a string stand where arrays are expected. Neither is treated as a list of one,
    // so the result equals a record without devices.
    QTest::newRow("lists that are no lists count as empty")
        << QByteArray(R"({"active_orbettes":{"serial_number":"A"},"past_orbettes":"B"})") << true << 0 << 0 << ""
        << "";
    // The number, the text and the null are dropped and the one object remains. With no days
    // given, the active warranty shows without brackets.
    QTest::newRow("entries that are no maps are left out")
        << QByteArray(R"({"active_orbettes":[1,"x",null,{"serial_number":"A","warranty_active":true}]})") << false << 1
        << 0 << ""
        << "활성";
    QTest::newRow("warranty days left")
        << QByteArray(R"({"active_orbettes":[{"warranty_active":true,"warranty_days_left":30}]})") << false << 1 << 0
        << ""
        << "활성 (잔여 30일)";
    // The flag decides first: as a text it is not true, so the 30 days left are ignored and the
    // device gets the expired badge.
    QTest::newRow("a warranty flag as text has ended")
        << QByteArray(R"({"active_orbettes":[{"warranty_active":"true","warranty_days_left":30}]})") << false << 1 << 0
        << "보증만료"
        << "만료";
    // A past device is worded differently from a current one: its badge is 미사용 where an expired
    // current device has 보증만료, and its warranty row adds the end date.
    QTest::newRow("past only: the current group is empty")
        << QByteArray(R"({"past_orbettes":[{"warranty_active":false,"warranty_ends_at":"2025-01-01T00:00:00Z"}]})")
        << false << 0 << 1 << "미사용"
        << "만료 (2025.01.01)";
    // Ownership by someone else takes the badge although the warranty still runs, and the warranty
    // row puts both the days and the end date in its brackets.
    QTest::newRow("a past device owned by someone else")
        << QByteArray(
               R"({"past_orbettes":[{"currently_owned_by_others":true,"warranty_active":true,"warranty_days_left":12,"warranty_ends_at":"2026-03-01T00:00:00Z"}]})")
        << false << 0 << 1 << "타인 소유 중"
        << "활성 (잔여 12일, 2026.03.01)";
}

void TestAdminViews::devices()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, noDevices);
    QFETCH(int, current);
    QFETCH(int, past);
    QFETCH(QString, badge);
    QFETCH(QString, warranty);
    const UserDetailContent c = UserDetailContent::of(parsed(record));
    QCOMPARE(c.noDevices.has_value(), noDevices);
    // Without devices a single row replaces the groups. Returning here also matters for the code
    // below, which calls first() on one of the lists and needs it to hold an element.
    if (noDevices) {
        QCOMPARE(c.value(QStringLiteral("오르베트"), QStringLiteral("등록 이력")), std::optional<QString>(u"없음"_s));
        return;
    }
    QCOMPARE(int(c.current.size()), current);
    QCOMPARE(int(c.past.size()), past);
    // Prefers a current device and falls back to a past one; the table guarantees that one of them
    // exists at this point.
    const UserDetailContent::Device &first = current > 0 ? c.current.first() : c.past.first();
    QCOMPARE(first.badge ? first.badge->text : QString(), badge);
    // Current and past devices use different labels for the warranty row, so the label is chosen
    // from the device itself.
    const QString label = first.past ? QStringLiteral("보증") : QStringLiteral("보증 상태");
    // Stays empty if the label is not found, which then fails against the expected warranty text.
    QString shown;
    for (const UserDetailContent::Row &row : first.rows)
        if (row.label == label)
            shown = row.value;
    QCOMPARE(shown, warranty);
    // None of the table's devices has services, so each closes with the row that says so.
    QCOMPARE(first.rows.last(), (UserDetailContent::Row{u"AS 이력"_s, u"없음"_s}));
}

void TestAdminViews::services()
{
    // Three entries cover the cases: a complete service, a sparse one with an unknown type and
    // zero cost, and a bare string that is no service at all.
    const Json record = parsed(R"({"active_orbettes":[{"serial_number":"ORB-1","services":[
        {"service_type":"repair","service_date":"2025-05-01T01:00:00Z","status":"completed","technician":"박기사",
         "cost_krw":12000,"description":"버튼 교체","notes":"demo-seeded"},
        {"service_type":"calibration","status":"queued","cost_krw":0,"notes":"Demo day"},
        "not a service"]}]})");
    const UserDetailContent c = UserDetailContent::of(record);
    QCOMPARE(c.current.size(), 1);
    const QList<UserDetailContent::Service> &s = c.current.first().services;
    // The string entry is dropped and the two objects keep their order.
    QCOMPARE(s.size(), 2);
    // A known type is translated: repair is shown as 수리.
    QCOMPARE(s[0].type, u"수리"_s);
    // 01:00 UTC is 10:00 in Seoul, so the day stays the same.
    QCOMPARE(s[0].date, u"2025.05.01"_s);
    QVERIFY(s[0].completed);
    // The cost is worded like the amounts in the list of won values, 12000 with a comma after the
    // thousands, and joined to the technician on one line.
    QCOMPARE(s[0].staffLine, u"담당: 박기사  ·  비용: 12,000원"_s);
    QCOMPARE(s[0].notes, QString()); // the seeding tool's notes stay hidden, the rest of the row shows
    QCOMPARE(s[0].description, u"버튼 교체"_s);
    QCOMPARE(s[1].type, u"calibration"_s); // an unknown type as it is
    // Just the status "completed" counts as done in this pair; "queued" does not.
    QVERIFY(!s[1].completed);
    QCOMPARE(s[1].staffLine, QString()); // no technician and no cost: no line
    QCOMPARE(s[1].notes, u"Demo day"_s); // only the lower-case prefix is hidden
    // This service has no date key, which gives the usual dash and does not drop the entry.
    QCOMPARE(s[1].date, u"-"_s);
    // With services, "AS 이력" is their head, not a row saying none.
    QVERIFY(!c.current.first().rows.contains(UserDetailContent::Row{u"AS 이력"_s, u"없음"_s}));
}

// Puts markup into the name, the e-mail, the device, the service and other texts, then builds the
// real detail widget and looks at its labels.
void TestAdminViews::recordTextIsPlainText()
{
    // Another user's texts may hold anything; a label that guessed at rich text would render it.
    const Json record = parsed(R"({"user_id":"<i>u1</i>","display_name":"<b>굵게</b>","email":"<a href='x'>a</a>",
        "provider":"<img src=x>","membership_plan":"<u>p</u>","last_device_model":"<h1>PC</h1>",
        "deletion_scheduled_at":"2026-02-01T00:00:00Z","deletion_status":"<s>pending</s>",
        "active_orbettes":[{"serial_number":"<b>SN</b>","product_name":"<i>Orb</i>","services":[
            {"service_type":"<b>t</b>","description":"<b>d</b>","technician":"<b>k</b>","notes":"<b>n</b>","status":"<b>s</b>"}]}]})");
    UserDetail detail(record);
    detail.resize(480, 900);
    const QList<QLabel *> labels = detail.findChildren<QLabel *>();
    // A loop over no labels would pass without checking anything; the lower bound makes sure the
    // sections, the device and its service were really built.
    QVERIFY(labels.size() > 40);
    QStringList shown;
    for (QLabel *label : labels) {
        // QLabel starts with Qt::AutoText, which switches to rich text when the content looks like
        // it. A new label in the pane therefore has to set PlainText itself, or this line fails.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        shown << label->text();
    }
    // Each entry must equal a whole label text, tags included. The technician is expected with its
    // prefix and no cost, since the record gives none. On failure the message names the missing
    // text.
    for (const char *text : {"<b>굵게</b>", "<a href='x'>a</a>", "<i>u1</i>", "<h1>PC</h1>", "<s>pending</s>",
                             "<b>SN</b>", "<i>Orb</i>", "<b>d</b>", "<b>n</b>", "<b>s</b>", "담당: <b>k</b>"})
        QVERIFY2(shown.contains(QString::fromUtf8(text)), text);
    // The row paints its texts, so they are never read as markup; what it paints is the text as it came.
    QCOMPARE(UserRow::valuesOf(record).title, u"<b>굵게</b>"_s);
    // The card is built with an empty retry callback because only its message label matters here.
    ErrorCard card(u"<b>42501</b>"_s, []() {});
    QCOMPARE(card.messageLabel()->textFormat(), Qt::PlainText);
}

// The last test creates widgets, so this program needs a full QApplication.
QTEST_MAIN(TestAdminViews)
#include "TestAdminViews.moc"
