/*
 * Drives the profile edit dialog as a user would, with real clicks and keys, and checks what it
 * shows, what it sends and what it returns. Two kinds of backend serve the tests: a devbackend
 * process that stores what is saved, and a scripted server that can fail, hold an answer back or
 * send without end. A test signs in through one of the two helpers first, then opens the dialog,
 * because the profile is built from the client's current user. The fake host supplies the picture
 * a pick returns. The dialog runs as a task whose outcome stays pending until the dialog closes,
 * so "not done" means still open.
 */
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "FakeHttpServer.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "TestTokens.h"
#include "WatchedNetwork.h"
#include "core/Settings.h"
#include "features/workspace/profile/ProfileEditDialog.h"
#include "services/DesktopAuthService.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendUser.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Used both to recognise a save on the scripted server and to name the request the devbackend is
// told to fail.
constexpr char kUpsertPath[] = "/rest/v1/rpc/upsert_user_profile";

// A page with an overlay on it, the least a dialog needs to be shown. The overlay is created with
// the page as its parent, so the page deletes it and the raw pointer is only for looking at it.
struct DialogWindow
{
    QWidget page;
    OverlayHost *overlay = nullptr;
    DialogWindow()
    {
        page.resize(900, 760);
        overlay = new OverlayHost(&page);
        page.show();
    }
};

// A real picture: an 8 x 8 PNG of one colour.
QByteArray smallPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The answer of the host's picker as the dialog receives it: a map with the file's bytes, content
// type and extension. The extension stays png whatever type is given.
engine::Value picked(const QByteArray &bytes, const QString &type = QStringLiteral("image/png"))
{
    engine::ValueMap map;
    map.insert(QStringLiteral("bytes"), bytes);
    map.insert(QStringLiteral("contentType"), type);
    map.insert(QStringLiteral("extension"), QStringLiteral("png"));
    return map;
}

// An answer that is held back. The request reaches the server and is counted, and the client waits
// until the test calls releaseHung.
FakeHttpServer::Response hang()
{
    return FakeHttpServer::Response{FakeHttpServer::Action::Hang, 0, {}, {}, {}};
}

// Counts uploads only. Reading a picture back goes through /storage/v1/object/public/avatars/,
// which does not have this prefix, so a preview being loaded does not add to the number.
int uploads(const FakeHttpServer &server)
{
    int n = 0;
    for (const auto &request : server.requests())
        n += request.path().startsWith("/storage/v1/object/avatars/");
    return n;
}

} // namespace

// The profile edit dialog over a page: saving against the devbackend, its states against a scripted backend.
class TestProfileEditDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void saveNameAndPictureAgainstDevbackend();
    void saveWithoutPickKeepsOpeningPicture();
    void endlessPictureEndsAtItsLimit();
    void blankNameSendsNothing();
    void pickFailures_data();
    void pickFailures();
    void cancelledPickChangesNothing();
    void saveFailureKeepsTypedName();
    void busyWhileSaving();
    void saveDuringUploadSavesNewPicture();
    void onlyCancelCloses();
    void lateUploadAfterCloseIsDropped();

private:
    void useEmulatorSignedIn();
    void useServerSignedIn(FakeHttpServer::Handler handler);
    ProfileEditDialog *open(const DesktopAccountProfile &profile);
    // Must be called while someone is signed in, as it dereferences the current user.
    [[nodiscard]] DesktopAccountProfile signedInProfile(const std::optional<json::Json> &row = std::nullopt) const;

    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<FakeHttpServer> m_server;
    WatchedNetwork m_network;  // the clients' network, outliving each of them
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<DialogWindow> m_window;
    // The value is an optional in an optional. The outer one belongs to the task and may be read
    // once done is true; the inner one is empty when the dialog was cancelled and holds the new
    // profile after a save.
    std::shared_ptr<TaskOutcome<std::optional<DesktopAccountProfile>>> m_result;
};

// One process serves the whole class, since starting it for each test would be slow. When it does
// not start, Qt Test runs none of the tests.
void TestProfileEditDialog::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

// The devbackend drops what the last test saved, and a new host means that a picture or pick error
// set by one test cannot reach the next.
void TestProfileEditDialog::init()
{
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_window = std::make_unique<DialogWindow>();
}

void TestProfileEditDialog::cleanup()
{
    // The window goes first, because an open dialog may still be using the client.
    m_window.reset();
    // The service holds a plain pointer to the client, so it is cleared before the client is
    // destroyed.
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // The client goes first, so no renewal of its own starts another save while the last ones end.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    // Runs after the client is gone, so no client is left talking to a server that disappears.
    m_server.reset();
    m_host.reset();
    m_result.reset();
}

// Signs in through the service with the devbackend's demo account, so the session is a real one
// and later saves can be read back.
void TestProfileEditDialog::useEmulatorSignedIn()
{
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
    QVERIFY(runTask(DesktopAuthService::signInWithEmail(QStringLiteral("demo@velmora.example"),
                                                        QStringLiteral("velmora1234")))
                .value);
}

// Starts the scripted server and signs in against it. The two auth paths are answered here, so a
// test's handler sees only the other requests and need not deal with tokens.
void TestProfileEditDialog::useServerSignedIn(FakeHttpServer::Handler handler)
{
    // Taken once and captured, so every token answer in a test is based on the same time.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The handler is captured by value because the server goes on calling it after this helper has
    // returned.
    m_server = std::make_unique<FakeHttpServer>([now, handler](const FakeHttpServer::Request &request) {
        if (request.path() == "/auth/v1/token")
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(now, QStringLiteral("refresh-1")));
        if (request.path() == "/auth/v1/user")
            return FakeHttpServer::json(200, json::dump(test_tokens::user()));
        return handler(request);
    });
    // This client gets the watched network, which lets a test wait for a request to end even when
    // the dialog that began it is gone.
    m_client = std::make_unique<BackendClient>(m_server->baseUrl(), Settings::current().anonKey, &m_network);
    DesktopAuthService::setClientForTesting(m_client.get());
    QVERIFY(runTask(m_client->signInWithPassword(QStringLiteral("minji@velmora.test"), QStringLiteral("pw"))).value);
}

DesktopAccountProfile TestProfileEditDialog::signedInProfile(const std::optional<json::Json> &row) const
{
    return DesktopAccountProfile::fromUser(*m_client->currentUser(), row);
}

ProfileEditDialog *TestProfileEditDialog::open(const DesktopAccountProfile &profile)
{
    // The task is kept in a member, since it goes on running after this method returns.
    m_result = startTask(showProfileEditDialog(&m_window->page, profile));
    // The dialog is looked up right after the task starts, so it must be on the overlay before the
    // task first waits. The cast gives null if something else is on top.
    return qobject_cast<ProfileEditDialog *>(m_window->overlay->topDialog());
}

void TestProfileEditDialog::saveNameAndPictureAgainstDevbackend()
{
    useEmulatorSignedIn();
    ProfileEditDialog *dialog = open(signedInProfile());
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("김하늘"));
    QVERIFY(dialog->avatarPicture().isNull());  // no picture yet: the person icon

    const QByteArray png = smallPng();
    m_host->pickedImage = picked(png);
    QVERIFY(mouse_click::click(dialog->pictureButton()));
    // The address appears only after the picker and the upload have both finished, so this waits
    // for the whole chain.
    QTRY_VERIFY(dialog->avatarUrl().has_value());
    const QString address = *dialog->avatarUrl();
    // The picture lies in a folder named after the user's id, under the public path that can be
    // read by its address.
    QVERIFY(address.startsWith(m_emulator->baseUrl() + QStringLiteral("/storage/v1/object/public/avatars/") +
                               m_client->currentUser()->id + QStringLiteral("/avatar_")));
    QVERIFY(address.endsWith(QLatin1String(".png")));
    // The new picture shows at once, loaded from its public address.
    QTRY_VERIFY(!dialog->avatarPicture().isNull());
    QCOMPARE(dialog->avatarPicture().size(), QSize(8, 8));
    // Read back from the backend, so the bytes stored are shown to be the bytes picked, not an
    // altered copy.
    QCOMPARE(m_emulator->get(QUrl(address)), png);

    // The spaces on both sides must be gone in the returned profile and in the stored row alike.
    dialog->nameField()->setText(QStringLiteral("  하늘 김  "));
    QVERIFY(mouse_click::click(dialog->saveButton()));
    QTRY_VERIFY(m_result->done);
    QVERIFY(m_result->value->has_value());
    const DesktopAccountProfile saved = **m_result->value;
    QCOMPARE(saved.displayName(), QStringLiteral("하늘 김"));
    QCOMPARE(saved.avatarUrl().value_or(QString()), address);
    QCOMPARE(saved.providerLabel(), QStringLiteral("Email 로그인"));

    // The returned profile could be right while nothing was stored, so the row is fetched again
    // from the backend.
    const auto row = runTask(DesktopAuthService::fetchUserProfile(*m_client->currentUser()));
    QVERIFY(row.value && row.value->has_value());
    QCOMPARE(json::textAt(**row.value, "display_name"), QStringLiteral("하늘 김"));
    QCOMPARE(json::textAt(**row.value, "avatar_url"), address);
    // The signed-in user's metadata must carry the new address too, since a profile made without a
    // row reads the picture from there.
    QCOMPARE(json::textAt(m_client->currentUser()->userMetadata, "avatar_url"), address);
}

void TestProfileEditDialog::saveWithoutPickKeepsOpeningPicture()
{
    useEmulatorSignedIn();
    // An address whose picture cannot be loaded: the person icon stands in, and saving keeps the address.
    const QString opening = m_emulator->baseUrl() + QStringLiteral("/storage/v1/object/public/avatars/missing.png");
    // The row is made up here and given only to the dialog. Finding its address in the backend at
    // the end therefore shows that the save wrote it.
    ProfileEditDialog *dialog = open(signedInProfile(json::Json{{"display_name", "김하늘"},
                                                                {"avatar_url", opening.toStdString()}}));
    // Checked at once, so that the wait on the next line cannot pass merely because the loading
    // has not begun.
    QVERIFY(dialog->isLoadingPicture());
    QTRY_VERIFY(!dialog->isLoadingPicture());  // the fetch has failed: the icon stays
    QVERIFY(dialog->avatarPicture().isNull());
    QVERIFY(mouse_click::click(dialog->saveButton()));
    QTRY_VERIFY(m_result->done);
    QCOMPARE((*m_result->value)->avatarUrl().value_or(QString()), opening);
    const auto row = runTask(DesktopAuthService::fetchUserProfile(*m_client->currentUser()));
    QCOMPARE(json::textAt(**row.value, "avatar_url"), opening);
}

// The dialog fetched the picture with a network of its own and read it whole: against an endless body the program
// read 2.6 GB in 19 s and aborted. It fetches as the sidebar does now, through the shared client with the
// picture's limit, and shows the person icon.
void TestProfileEditDialog::endlessPictureEndsAtItsLimit()
{
    useServerSignedIn([](const FakeHttpServer::Request &request) {
        if (request.path() != "/cdn/avatar.png")
            return FakeHttpServer::json(200, "null");
        FakeHttpServer::Response endless;
        endless.action = FakeHttpServer::Action::Endless;
        // There is no Content-Length, and with Connection: close the body ends only when the
        // connection does. The client cannot learn the size beforehand and has to stop by counting
        // what it reads.
        endless.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n";
        return endless;
    });
    const DesktopAccountProfile profile =
        signedInProfile(json::Json{{"display_name", "민지"}, {"avatar_url", (m_server->baseUrl() + "/cdn/avatar.png").toStdString()}});
    ProfileEditDialog *dialog = open(profile);
    QVERIFY(dialog->isLoadingPicture());
    // Longer than the usual five seconds of QTRY_VERIFY, as the client has to read up to the limit
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isLoadingPicture(), 20000);
    QVERIFY(dialog->avatarPicture().isNull());
    // Reaching the limit must not lead to a second try, which would read the same endless body
    // again.
    QVERIFY(m_server->count("/cdn/avatar.png") == 1);
    // The picture's 10 MB and what the buffers on the way hold, not gigabytes. The sending thread fills the
    // loopback's buffers while a busy client reaches its limit: 27.6 MB were seen under a full suite and a
    // running program, so the bound leaves 32 MB for them.
    QVERIFY2(m_server->endlessBytesSent() < (10 << 20) + (32 << 20),
             QByteArray::number(m_server->endlessBytesSent()).constData());
}

void TestProfileEditDialog::blankNameSendsNothing()
{
    useServerSignedIn([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, "null"); });
    ProfileEditDialog *dialog = open(signedInProfile());
    // Not an empty text, so a test for emptiness alone would let it through. The name has to be
    // trimmed first.
    dialog->nameField()->setText(QStringLiteral("   "));
    QVERIFY(mouse_click::click(dialog->saveButton()));
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("이름을 입력해주세요."));
    // Asks whether the label is hidden within the dialog, whatever the state of the windows around
    // it.
    QVERIFY(dialog->errorLabel()->isVisibleTo(dialog));
    QVERIFY(!dialog->isSaving());  // refused on the spot: a save sent would be running now
    QCOMPARE(m_server->count(kUpsertPath), 0);
    QVERIFY(!m_result->done);
}

void TestProfileEditDialog::pickFailures_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("the host's picker fails") << "host";
    // The limit is 10 x 1,024 x 1,024 = 10,485,760 bytes, and the row sends 10,485,761.
    QTest::newRow("one byte over 10 MB") << "large";
    QTest::newRow("no bytes") << "empty";
    QTest::newRow("the storage refuses") << "storage";
    QTest::newRow("nobody signed in") << "signedOut";
}

// Five different causes must end alike: one message, the old picture kept and the dialog usable
// again. The server answers 500 to whatever is not sign-in, so an upload that does get through
// fails there.
void TestProfileEditDialog::pickFailures()
{
    QFETCH(QString, cause);
    useServerSignedIn([](const FakeHttpServer::Request &) {
        return FakeHttpServer::json(500, R"({"statusCode":"500","error":"Internal","message":"boom"})");
    });
    // Built before the signedOut row signs out, because afterwards there is no current user to
    // build it from.
    const DesktopAccountProfile profile = signedInProfile();
    // A good picture by default, so the storage and signedOut rows fail for their own cause and
    // not because of the file.
    m_host->pickedImage = picked(smallPng());
    if (cause == QLatin1String("host"))
        m_host->pickError = std::pair{QStringLiteral("read_failed"), QStringLiteral("cannot read")};
    else if (cause == QLatin1String("large"))
        m_host->pickedImage = picked(QByteArray(10 * 1024 * 1024 + 1, 'x'));
    else if (cause == QLatin1String("empty"))
        m_host->pickedImage = picked(QByteArray());
    else if (cause == QLatin1String("signedOut"))
        (void)runTask(m_client->signOut());
    ProfileEditDialog *dialog = open(profile);
    // Uses the camera badge where other tests use the picture button, so both ways into the picker
    // are covered.
    QVERIFY(mouse_click::click(dialog->cameraBadge()));
    // The click raises the uploading state at once, so this waits for the attempt to end and does
    // not pass before it starts.
    QTRY_VERIFY(!dialog->isUploading());
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("프로필 사진을 업로드하지 못했습니다."));
    QCOMPARE(dialog->avatarUrl(), profile.avatarUrl());
    // Only the storage row gets as far as a request, and it makes just one: a refused upload is
    // not repeated. The other causes are caught before anything is sent.
    QCOMPARE(uploads(*m_server), cause == QLatin1String("storage") ? 1 : 0);
}

void TestProfileEditDialog::cancelledPickChangesNothing()
{
    useServerSignedIn([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, "null"); });
    ProfileEditDialog *dialog = open(signedInProfile());
    // The first pick is made to fail so that there is an error on show for the second one to
    // clear.
    m_host->pickError = std::pair{QStringLiteral("read_failed"), QStringLiteral("cannot read")};
    QVERIFY(mouse_click::click(dialog->pictureButton()));
    QTRY_VERIFY(dialog->error().has_value());
    // The next pick clears the error; cancelling it leaves everything else as it was.
    m_host->pickError.reset();
    // An empty value is what the host answers when the user closes the picker without a choice. It
    // counts as neither a picture nor a failure.
    m_host->pickedImage = engine::Value();
    QVERIFY(mouse_click::click(dialog->pictureButton()));
    QTRY_VERIFY(!dialog->isUploading());
    QVERIFY(!dialog->error());
    QVERIFY(!dialog->errorLabel()->isVisibleTo(dialog));
    QVERIFY(!dialog->avatarUrl());
    QCOMPARE(uploads(*m_server), 0);
}

void TestProfileEditDialog::saveFailureKeepsTypedName()
{
    useEmulatorSignedIn();
    ProfileEditDialog *dialog = open(signedInProfile());
    dialog->nameField()->setText(QStringLiteral("새 이름"));
    // A count of 1 makes only the next save fail. The second try below then reaches the working
    // backend without the fault being taken back.
    m_emulator->controlJson(QStringLiteral("/fault"), {{"path", kUpsertPath}, {"kind", "status"}, {"status", 500}, {"count", 1}});
    // Return in the name field saves just as the button does.
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(!dialog->isSaving());
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("프로필을 저장하지 못했습니다."));
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("새 이름"));
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(!m_result->done);

    // The user may try again.
    QVERIFY(mouse_click::click(dialog->saveButton()));
    QTRY_VERIFY(m_result->done);
    QCOMPARE((*m_result->value)->displayName(), QStringLiteral("새 이름"));
}

void TestProfileEditDialog::busyWhileSaving()
{
    // Only the save is held back; other requests are answered with the user, so nothing but the
    // save can keep the dialog busy.
    useServerSignedIn([](const FakeHttpServer::Request &request) {
        if (request.path() == kUpsertPath)
            return hang();
        return FakeHttpServer::json(200, json::dump(test_tokens::user()));
    });
    m_host->pickedImage = picked(smallPng());
    ProfileEditDialog *dialog = open(signedInProfile());
    // Saved without any edit, so the name expected at the end is the one the dialog opened with.
    QVERIFY(mouse_click::click(dialog->saveButton()));
    QVERIFY(dialog->isSaving());
    QCOMPARE(dialog->saveButton()->label(), QStringLiteral("저장 중..."));
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->nameField()->isEnabled());
    QVERIFY(!dialog->pictureButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    // The badge, Escape and Enter do nothing while the save runs.
    QVERIFY(mouse_click::click(dialog->cameraBadge()));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    QVERIFY(!dialog->isUploading());  // a pick starts its upload at once
    QVERIFY(!m_result->done);

    QTRY_COMPARE(m_server->count(kUpsertPath), 1);  // the save is held at the backend
    // A status of 200 with a null body is enough for the save to count as done.
    m_server->releaseHung(FakeHttpServer::json(200, "null"));
    QTRY_VERIFY(m_result->done);
    QCOMPARE((*m_result->value)->displayName(), QStringLiteral("김민지"));
    // A picture or a second save started while the first was held would have reached the server by its answer.
    QCOMPARE(uploads(*m_server), 0);
    QCOMPARE(m_server->count(kUpsertPath), 1);
}

// Saving does not cancel an upload or overtake it. The order checked is upload sent, save pressed,
// upload answered, save sent, dialog closed.
void TestProfileEditDialog::saveDuringUploadSavesNewPicture()
{
    useServerSignedIn([](const FakeHttpServer::Request &request) {
        if (request.path().startsWith("/storage/v1/object/avatars/"))
            return hang();
        return FakeHttpServer::json(200, request.path() == kUpsertPath ? QByteArray("null")
                                                                       : json::dump(test_tokens::user()));
    });
    m_host->pickedImage = picked(smallPng());
    ProfileEditDialog *dialog = open(signedInProfile());
    QVERIFY(mouse_click::click(dialog->pictureButton()));
    // The upload must have arrived before it can be released, and the save must be pressed while
    // it is still held.
    QTRY_COMPARE(uploads(*m_server), 1);
    QVERIFY(dialog->isUploading());
    QVERIFY(mouse_click::click(dialog->saveButton()));
    QVERIFY(dialog->isSaving());
    // The save waits for the picture on its way: the one save below carries the new picture's address, which
    // exists only once the upload has been answered.
    QCOMPARE(m_server->count(kUpsertPath), 0);

    m_server->releaseHung(FakeHttpServer::json(200, R"({"Key":"avatars/x"})"));
    QTRY_VERIFY(m_result->done);
    QCOMPARE(m_server->count(kUpsertPath), 1);
    const QString address = (*m_result->value)->avatarUrl().value_or(QString());
    QVERIFY(address.contains(QLatin1String("/storage/v1/object/public/avatars/user-1/avatar_")));
    // Compares the address in the body of the save with the one in the returned profile, so what
    // the caller shows is what the backend was told.
    for (const auto &request : m_server->requests())
        if (request.path() == kUpsertPath)
            QCOMPARE(json::textAt(json::parse(request.body).value_or(json::Json()), "p_avatar_url"), address);
}

void TestProfileEditDialog::onlyCancelCloses()
{
    useServerSignedIn([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, "null"); });
    ProfileEditDialog *dialog = open(signedInProfile());
    // A click beside the dialog, on the dimmed barrier, leaves it open.
    QWidget *barrier = dialog->parentWidget();
    // A point near the barrier's corner, away from the dialog, so the click lands on the barrier
    // itself.
    QVERIFY(mouse_click::click(barrier, Qt::LeftButton, QPoint(5, 5)));
    QCOMPARE(m_window->overlay->openDialogs(), 1);  // a barrier closes its dialog inside the click, or never
    QVERIFY(!m_result->done);
    dialog->nameField()->setText(QStringLiteral("버려질 이름"));
    QVERIFY(mouse_click::click(dialog->cancelButton()));
    QTRY_VERIFY(m_result->done);
    // The task has ended, but with no profile: this is how a caller tells a cancel from a save.
    QVERIFY(!m_result->value->has_value());
    QCOMPARE(m_server->count(kUpsertPath), 0);
}

void TestProfileEditDialog::lateUploadAfterCloseIsDropped()
{
    useServerSignedIn([](const FakeHttpServer::Request &request) {
        if (request.path().startsWith("/storage/v1/object/avatars/"))
            return hang();
        return FakeHttpServer::json(200, "null");
    });
    m_host->pickedImage = picked(smallPng());
    // A guarded pointer, because the dialog may be deleted after it closes, while its upload is
    // still on the way.
    QPointer<ProfileEditDialog> dialog = open(signedInProfile());
    QVERIFY(mouse_click::click(dialog->pictureButton()));
    QTRY_COMPARE(uploads(*m_server), 1);
    // Cancel works during an upload, unlike during a save, where the button is disabled.
    QVERIFY(mouse_click::click(dialog->cancelButton()));
    QTRY_VERIFY(m_result->done);
    // Read before the answer is released. Counting afterwards could include the upload already,
    // and the wait for one more would then never be met.
    const int ended = m_network.endedCount();
    m_server->releaseHung(FakeHttpServer::json(200, R"({"Key":"avatars/x"})"));
    QVERIFY(m_network.waitUntilEnded(ended + 1));  // the late upload answer has arrived
    QVERIFY(!m_result->value->has_value());
    // Either the dialog is gone or it is still there and has ignored the address. Both are right,
    // since its deletion may come later than its closing.
    QVERIFY(dialog.isNull() || !dialog->avatarUrl());
    QCOMPARE(m_server->count(kUpsertPath), 0);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestProfileEditDialog)
#include "TestProfileEditDialog.moc"
