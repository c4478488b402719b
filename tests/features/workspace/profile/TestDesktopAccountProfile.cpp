/*
 * Checks how a signed-in user and an optional profile row become the name, provider label and
 * picture address shown for the account. Each row of the table gives both inputs as JSON text, and
 * the expected values pin the order in which the sources are tried: the row first, then the user's
 * metadata or identity data, then the e-mail, then a fixed name. A second test covers making a
 * changed copy of a finished profile. Nothing here needs a network or a window.
 */
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "services/backend/BackendUser.h"

#include <QTest>

namespace {

// The result of fromJson is opened without a check, so each text passed in must describe a user it
// accepts. All the texts here carry an id for that reason.
BackendUser user(const QByteArray &jsonText)
{
    return BackendUser::fromJson(json::parse(jsonText).value_or(json::Json())).value();
}

std::optional<json::Json> row(const QByteArray &jsonText)
{
    // Empty text stands for a user who has no profile row, which is a different input from a row
    // with a blank name.
    if (jsonText.isEmpty())
        return std::nullopt;
    return json::parse(jsonText);
}

} // namespace

class TestDesktopAccountProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromUser_data();
    void fromUser();
    void copyWithKeepsProvider();
};

void TestDesktopAccountProfile::fromUser_data()
{
    QTest::addColumn<QByteArray>("userJson");
    QTest::addColumn<QByteArray>("profileRow");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("avatar");  // "-" for none

    // The row's name beats the metadata's and loses the spaces around it. The label still comes
    // from app_metadata, since the row holds no provider.
    QTest::newRow("row name wins")
        << R"({"id":"u1","email":"a@b.c","user_metadata":{"full_name":"메타 이름"},"app_metadata":{"provider":"email"}})"_qba
        << R"({"display_name":" 김민지 ","avatar_url":"https://x/a.png"})"_qba << "김민지" << "Email 로그인" << "https://x/a.png";
    // The escapes sit in a raw string, so the JSON parser decodes them, not the compiler. The
    // U+202E override is removed, the line break becomes one space and the trailing space goes.
    QTest::newRow("row name read as one line, without direction controls")
        << R"({"id":"u1","email":"a@b.c"})"_qba << R"({"display_name":"\u202E김민지\n관리자 "})"_qba << "김민지 관리자"
        << "Supabase 로그인" << "-";
    QTest::newRow("metadata name without an isolate")
        << R"({"id":"u1","user_metadata":{"full_name":"\u2067박서준\u2069"}})"_qba << ""_qba << "박서준"
        << "Supabase 로그인" << "-";
    // Three spaces count as no name, so a row that exists does not block the metadata.
    QTest::newRow("blank row name falls to metadata full_name")
        << R"({"id":"u1","user_metadata":{"full_name":"박서준"},"app_metadata":{"provider":"google"}})"_qba
        << R"({"display_name":"   "})"_qba << "박서준" << "Google 로그인" << "-";
    QTest::newRow("metadata name keys in order")
        << R"({"id":"u1","user_metadata":{"name":"세번째","user_name":"네번째"}})"_qba << ""_qba << "세번째"
        << "Supabase 로그인" << "-";
    QTest::newRow("number name is its text form")
        << R"({"id":"u1","user_metadata":{"display_name":42}})"_qba << ""_qba << "42" << "Supabase 로그인" << "-";
    // The address is trimmed first, then cut at the @ sign, which leaves "minji.kim".
    QTest::newRow("mailbox part of the e-mail")
        << R"({"id":"u1","email":" minji.kim@velmora.example "})"_qba << ""_qba << "minji.kim" << "Supabase 로그인" << "-";
    QTest::newRow("no name, no e-mail")
        << R"({"id":"u1"})"_qba << ""_qba << "벨모라 사용자" << "Supabase 로그인" << "-";
    // Nothing stands before the @ sign, so the mailbox part is empty and the fixed name is used
    // instead.
    QTest::newRow("empty mailbox never gives an empty name")
        << R"({"id":"u1","email":"@velmora.example"})"_qba << ""_qba << "벨모라 사용자" << "Supabase 로그인" << "-";
    QTest::newRow("provider from the first identity")
        << R"({"id":"u1","identities":[{"provider":"apple","identity_data":{"name":"애플 사용자"}}]})"_qba << ""_qba
        << "애플 사용자" << "Apple 로그인" << "-";
    // The identity is chosen by the provider in app_metadata, not by its place in the list. Taking
    // the first would give the name "이메일" and no picture.
    QTest::newRow("matching identity, though second, gives the data")
        << R"({"id":"u1","app_metadata":{"provider":"google"},"identities":[{"provider":"email","identity_data":{"name":"이메일"}},{"provider":"google","identity_data":{"full_name":"구글 이름","picture":"https://g/p.jpg"}}]})"_qba
        << ""_qba << "구글 이름" << "Google 로그인" << "https://g/p.jpg";
    QTest::newRow("unknown provider shown unchanged")
        << R"({"id":"u1","app_metadata":{"provider":"kakao"}})"_qba << ""_qba << "벨모라 사용자" << "kakao" << "-";
    // photo_url is written first in the input, yet profile_image_url wins: the order of preference
    // belongs to the code, not to the answer.
    QTest::newRow("picture keys in order")
        << R"({"id":"u1","user_metadata":{"photo_url":"https://p/4","profile_image_url":"https://p/3"}})"_qba << ""_qba
        << "벨모라 사용자" << "Supabase 로그인" << "https://p/3";
}

void TestDesktopAccountProfile::fromUser()
{
    QFETCH(QByteArray, userJson);
    QFETCH(QByteArray, profileRow);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, avatar);
    const DesktopAccountProfile p = DesktopAccountProfile::fromUser(user(userJson), row(profileRow));
    QCOMPARE(p.displayName(), name);
    QCOMPARE(p.providerLabel(), label);
    // A missing address compares as "-", so a row can tell "no picture" from a wrong one in a
    // plain string column.
    QCOMPARE(p.avatarUrl().value_or(QStringLiteral("-")), avatar);
}

void TestDesktopAccountProfile::copyWithKeepsProvider()
{
    const DesktopAccountProfile p = DesktopAccountProfile::fromUser(
        user(R"({"id":"u1","app_metadata":{"provider":"apple"},"user_metadata":{"avatar_url":"https://old"}})"));
    // The picture argument is left out, which means keep the old address, not clear it.
    const DesktopAccountProfile renamed = p.copyWith(QStringLiteral("새 이름"));
    QCOMPARE(renamed.displayName(), QStringLiteral("새 이름"));
    QCOMPARE(renamed.avatarUrl().value_or(QString()), QStringLiteral("https://old"));
    QCOMPARE(renamed.providerLabel(), QStringLiteral("Apple 로그인"));
    QCOMPARE(p.copyWith(QStringLiteral("x"), QStringLiteral("https://new")).avatarUrl().value_or(QString()),
             QStringLiteral("https://new"));
}

QTEST_GUILESS_MAIN(TestDesktopAccountProfile)
#include "TestDesktopAccountProfile.moc"
