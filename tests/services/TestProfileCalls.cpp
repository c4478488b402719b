/*
 * Runs the profile calls of DesktopAuthService through a real BackendClient against the
 * devbackend. Before each test the backend is reset and a new clock, fake host and client are
 * built; the service finds the client through a static hook, so the tests call its static
 * functions directly. runTask drives a call to its end and hands back either a value or an error.
 * What a call stored is then read back through the client or from the backend itself.
 */
#include "services/DesktopAuthService.h"

#include "FakeHost.h"
#include "RunTask.h"
#include "services/auth/SessionStore.h"
#include "core/Clock.h"
#include "core/channels/HostChannelError.h"
#include "core/Settings.h"
#include "services/AuthException.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"
#include "DevBackendLauncher.h"

#include <QTest>

// Lets Qt Test keep an engine::Value in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(engine::Value)

namespace {

const QString kDemoEmail = QStringLiteral("demo@velmora.example");
const QString kLoginRequired = QStringLiteral("로그인이 필요합니다.");
// 10 * 1024 * 1024 bytes. The limit is inclusive: a picture of this size is uploaded, one byte
// more is refused.
constexpr qsizetype kLimit = 10'485'760;

// Builds the answer of the host's picker. The bytes are a Value, so that a row can also pass
// something that is not a byte list, and without a content type the key is left out altogether
// rather than set to an empty text.
engine::Value picked(const engine::Value &bytes, const std::optional<QString> &contentType)
{
    engine::ValueMap map;
    map.insert(QStringLiteral("bytes"), bytes);
    if (contentType)
        map.insert(QStringLiteral("contentType"), *contentType);
    // The stored object's extension must follow the content type; if this one were used, the path
    // expected in pickAndUpload would not match.
    map.insert(QStringLiteral("extension"), QStringLiteral("ignored"));
    return map;
}

// Fills the picture with a pattern that starts 0, 131, 11 (262 % 251) and repeats only every 251
// bytes. That period does not line up with power-of-two block sizes, so a lost or swapped block
// changes the content.
QByteArray picture(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 131 % 251);
    return bytes;
}

} // namespace

// The profile calls against the devbackend: the profile row, saving name and picture, the picture upload through
// the host's picker, and the deletion request.
class TestProfileCalls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fetchProfileRow();
    void updateNameAndAvatar();
    void userUpdateFailureIsSilent();
    void signedOutCallsRefused();
    void pickAndUpload_data();
    void pickAndUpload();
    void accountDeletionRequest();

private:
    [[nodiscard]] BackendUser signIn(const QString &email = kDemoEmail, const QString &password = QStringLiteral("velmora1234"));
    [[nodiscard]] json::Json profileRow();

    // Clock holds only a raw pointer to it, so cleanup() clears that pointer before the clock is
    // destroyed.
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<FakeHost> m_host;
};

void TestProfileCalls::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    // When this fails, Qt Test skips the test functions, so none of them runs without a backend.
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestProfileCalls::init()
{
    // First: a failing check in init() skips cleanup(), so no seam may be set before it.
    QVERIFY(m_emulator->reset());
    // The avatar's object path carries the clock's time; real time as the start keeps the tokens valid.
    m_clock = std::make_unique<ManualClock>(QDateTime::currentMSecsSinceEpoch());
    // Installed before the host and the client are built, so that whatever they read from Clock
    // comes from here.
    Clock::setInstance(m_clock.get());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestProfileCalls::cleanup()
{
    // The service must drop its pointer before the client is destroyed on the next line.
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // The client goes first, so no renewal of its own starts another save while the last ones end.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_host.reset();
    Clock::setInstance(nullptr);
    m_clock.reset();
}

// Gives a user with an empty id when the sign-in fails or its answer has no user. Tests that need
// the account check the id.
BackendUser TestProfileCalls::signIn(const QString &email, const QString &password)
{
    const auto out = runTask(m_client->signInWithPassword(email, password));
    return out.value && out.value->user ? *out.value->user : BackendUser();
}

// The result is an optional inside an optional: the outer one is empty when the call failed, the
// inner one when the account has no row. Both become an empty Json here, so a test that must tell
// them apart calls fetchUserProfile itself.
json::Json TestProfileCalls::profileRow()
{
    const BackendUser user = m_client->currentUser().value_or(BackendUser());
    const auto row = runTask(DesktopAuthService::fetchUserProfile(user));
    return row.value && *row.value ? **row.value : json::Json();
}

void TestProfileCalls::fetchProfileRow()
{
    const BackendUser demo = signIn();
    QVERIFY(!demo.id.isEmpty());
    // The row is compared as dumped text, so the order of the keys and any additional key matter
    // as well.
    const json::Json row = profileRow();
    // The demo picture is answered at the devbackend's own address.
    QCOMPARE(
        QString::fromUtf8(json::dump(row)),
        QStringLiteral(
            R"({"display_name":"김하늘","avatar_url":"%1/storage/v1/object/public/avatars/%2/avatar.png","email":"demo@velmora.example"})")
            .arg(m_emulator->baseUrl(), demo.id));

    // A new account has no row yet.
    const auto signedUp = runTask(DesktopAuthService::signUpWithEmail(QStringLiteral("fresh@velmora.example"), false,
                                                                      QStringLiteral("fresh-pass1!")));
    QVERIFY(signedUp.value && signedUp.value->success);
    // The link from the outbox is followed before the new account signs in below.
    QVERIFY(!m_emulator->redirectOf(QUrl(json::textAt(m_emulator->outbox(), "last_confirmation_link"))).isEmpty());
    const BackendUser fresh = signIn(QStringLiteral("fresh@velmora.example"), QStringLiteral("fresh-pass1!"));
    QVERIFY(!fresh.id.isEmpty());
    const auto none = runTask(DesktopAuthService::fetchUserProfile(fresh));
    // The call succeeded and found nothing: a missing row is an empty result, not an error.
    QVERIFY(none.value);
    QVERIFY(!none.value->has_value());

    // The backend's failure reaches the caller.
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/fault"), json::Json{{"path", "/rest/v1/user_profiles"}, {"kind", "status"}, {"status", 503}})
                 .is_null());
    // The same call for the same user gave an empty result a moment ago; with the 503 it must end
    // in an error, so that a failing backend is not taken for an account without a row.
    const auto failed = runTask(DesktopAuthService::fetchUserProfile(fresh));
    QVERIFY(failed.errorAs<BackendError>());
}

void TestProfileCalls::updateNameAndAvatar()
{
    (void)signIn();
    // The avatar comes first and the name second. Both are padded with spaces, and the stored
    // values expected below have none.
    const auto first = runTask(DesktopAuthService::updateProfile(QStringLiteral("  https://cdn.velmora.example/a.png "),
                                                                 QStringLiteral("  새 이름 ")));
    QVERIFY(first.value);
    const json::Json &meta = first.value->userMetadata;
    // The name is kept under three metadata keys and the picture under three others, and each set
    // has to change together.
    for (const char *key : {"display_name", "full_name", "name"})
        QCOMPARE(json::textAt(meta, key), QStringLiteral("새 이름"));
    for (const char *key : {"avatar_url", "picture", "profile_image_url"})
        QCOMPARE(json::textAt(meta, key), QStringLiteral("https://cdn.velmora.example/a.png"));
    // The client's own copy of the user must follow too, not just the user that the call returned.
    QCOMPARE(json::textAt(m_client->currentUser()->userMetadata, "name"), QStringLiteral("새 이름"));
    // The profile row is stored apart from the user's metadata, so it is read back separately.
    json::Json row = profileRow();
    QCOMPARE(json::textAt(row, "display_name"), QStringLiteral("새 이름"));
    QCOMPARE(json::textAt(row, "avatar_url"), QStringLiteral("https://cdn.velmora.example/a.png"));

    // An avatar of only spaces is not sent: the row and the metadata keep the picture they had.
    const auto second = runTask(DesktopAuthService::updateProfile(QStringLiteral("   "), QStringLiteral("다른 이름")));
    QVERIFY(second.value);
    QCOMPARE(json::textAt(second.value->userMetadata, "display_name"), QStringLiteral("다른 이름"));
    for (const char *key : {"avatar_url", "picture", "profile_image_url"})
        QCOMPARE(json::textAt(second.value->userMetadata, key), QStringLiteral("https://cdn.velmora.example/a.png"));
    row = profileRow();
    QCOMPARE(json::textAt(row, "display_name"), QStringLiteral("다른 이름"));
    QCOMPARE(json::textAt(row, "avatar_url"), QStringLiteral("https://cdn.velmora.example/a.png"));
}

void TestProfileCalls::userUpdateFailureIsSilent()
{
    // Signed in before the fault is set; the id is kept to show that the call still answers with
    // the same user.
    const BackendUser before = signIn();
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/fault"), json::Json{{"path", "/auth/v1/user"}, {"kind", "status"}, {"status", 500}})
                 .is_null());
    // Two writes are involved, the row and then the user's metadata. The fault hits only the
    // second, and the call must still end with a value instead of an error.
    const auto out = runTask(DesktopAuthService::updateProfile(std::nullopt, QStringLiteral("저장된 이름")));
    QVERIFY(out.value);
    QCOMPARE(out.value->id, before.id);
    // The row was stored before the metadata update failed.
    QCOMPARE(json::textAt(profileRow(), "display_name"), QStringLiteral("저장된 이름"));
}

void TestProfileCalls::signedOutCallsRefused()
{
    const auto update = runTask(DesktopAuthService::updateProfile(std::nullopt, QStringLiteral("이름")));
    // If the error has another type or is absent, value_or supplies an exception with an empty
    // message, so the comparison fails cleanly instead of reading an empty optional.
    QCOMPARE(update.errorAs<AuthException>().value_or(AuthException(QString())).message(), kLoginRequired);
    // A valid picture is ready, so the refusal can only be due to the missing session.
    m_host->pickedImage = picked(picture(10), QStringLiteral("image/png"));
    const auto upload = runTask(DesktopAuthService::pickAndUploadAvatar());
    QCOMPARE(upload.errorAs<AuthException>().value_or(AuthException(QString())).message(), kLoginRequired);
    const auto deletion = runTask(DesktopAuthService::requestAccountDeletion());
    QVERIFY(deletion.value);
    // Unlike the two calls above, this one reports the missing session as a plain false and throws
    // nothing.
    QVERIFY(!*deletion.value);
}

void TestProfileCalls::pickAndUpload_data()
{
    QTest::addColumn<engine::Value>("answer");     // what the host's picker answers
    QTest::addColumn<QString>("hostError");        // the picker fails with this code instead; empty: none
    QTest::addColumn<QString>("error");            // the app's refusal; empty: none
    QTest::addColumn<QString>("extension");        // of the stored object; empty: nothing uploaded

    // The content type picks the extension: image/png gives png, image/jpeg gives jpg.
    QTest::newRow("PNG") << picked(picture(2048), QStringLiteral("image/png")) << "" << "" << "png";
    QTest::newRow("JPEG") << picked(picture(2048), QStringLiteral("image/jpeg")) << "" << "" << "jpg";
    QTest::newRow("missing type is JPEG") << picked(picture(2048), std::nullopt) << "" << "" << "jpg";
    QTest::newRow("exactly 10,485,760 bytes") << picked(picture(kLimit), QStringLiteral("image/jpeg")) << "" << "" << "jpg";
    QTest::newRow("one byte more") << picked(picture(kLimit + 1), QStringLiteral("image/png")) << ""
                                   << "프로필 사진은 10MB 이하만 업로드할 수 있습니다." << "";
    QTest::newRow("empty file") << picked(QByteArray(), QStringLiteral("image/png")) << ""
                                << "프로필 사진을 읽지 못했습니다." << "";
    // Text in place of bytes is refused with the same message as an empty file.
    QTest::newRow("bytes not a byte list") << picked(QStringLiteral("abc"), QStringLiteral("image/png")) << ""
                                           << "프로필 사진을 읽지 못했습니다." << "";
    // A null answer means that nothing was picked: the call succeeds without an address and shows
    // no error.
    QTest::newRow("cancelled") << engine::Value() << "" << "" << "";
    QTest::newRow("host could not read the file") << engine::Value() << "profile_image_read_failed" << "" << "";
}

void TestProfileCalls::pickAndUpload()
{
    QFETCH(engine::Value, answer);
    QFETCH(QString, hostError);
    QFETCH(QString, error);
    QFETCH(QString, extension);
    const BackendUser user = signIn();
    m_host->pickedImage = answer;
    const QString hostMessage = QStringLiteral("이미지 파일을 읽지 못했습니다. (최대 10MB)");
    if (!hostError.isEmpty())
        m_host->pickError = std::pair{hostError, hostMessage};

    // A longer wait than the other calls get, as the largest row sends 10 MB.
    const auto out = runTask(DesktopAuthService::pickAndUploadAvatar(), std::chrono::seconds(60));
    QVERIFY(out.done);
    if (!hostError.isEmpty()) {
        // The host's code and message must arrive unchanged, as a HostChannelError and not as an
        // AuthException.
        const auto e = out.errorAs<HostChannelError>();
        QVERIFY(e);
        QCOMPARE(e->code(), hostError);
        QCOMPARE(e->message(), hostMessage);
        return;
    }
    if (!error.isEmpty()) {
        QCOMPARE(out.errorAs<AuthException>().value_or(AuthException(QString())).message(), error);
        return;
    }
    QVERIFY(out.value);
    // Reached by the cancelled row: the task has a value, and the optional inside it is empty.
    if (extension.isEmpty()) {
        QVERIFY(!out.value->has_value());
        return;
    }
    // The manual clock moves only when told to, so it still shows the time that the upload put in
    // the name. For a user id of u1 at 1700000000000 ms, a PNG is stored as
    // u1/avatar_1700000000000.png.
    const QString path = user.id + QStringLiteral("/avatar_") + QString::number(m_clock->nowMs()) + QLatin1Char('.') + extension;
    QCOMPARE(**out.value, m_client->publicObjectUrl(QStringLiteral("avatars"), path).toString());
    // The public address serves the picked bytes.
    QCOMPARE(m_emulator->get(QUrl(**out.value)), answer.toMap().value(QStringLiteral("bytes")).toBytes());
}

void TestProfileCalls::accountDeletionRequest()
{
    (void)signIn();
    const auto out = runTask(DesktopAuthService::requestAccountDeletion());
    QVERIFY(out.value);
    QVERIFY(*out.value);
    // The status is queried from the table directly, because the row from fetchUserProfile carries
    // only the name, the picture and the email.
    TableQuery query(QStringLiteral("user_profiles"));
    query.select(QStringLiteral("deletion_status"));
    const auto rows = runTask(m_client->select(query));
    // The check for an empty list has to come first, since front() needs at least one row.
    QVERIFY(rows.value && !rows.value->empty());
    QCOMPARE(json::textAt(rows.value->front(), "deletion_status"), QStringLiteral("scheduled"));
}

QTEST_MAIN(TestProfileCalls)
#include "TestProfileCalls.moc"
