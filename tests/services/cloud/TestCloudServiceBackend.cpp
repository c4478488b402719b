/*
 * Runs the desktop cloud service against a devbackend process and checks recordings, AI notes,
 * share links and billing through what the next read returns. The backend is started once for the
 * class; before each test or data row it is reset, a manual clock and a new client are installed,
 * and the demo account signs in. Tests act through the shared service, and use the control calls
 * of the launcher to put the account into a billing scenario, inject a fault or shift the
 * backend's time. Most results come back as a task outcome whose value must be present before it
 * is read, and an optional inside it says whether there was anything to return.
 */
#include "DevBackendLauncher.h"
#include "FileBytes.h"
#include "FixedZone.h"
#include "PositiveWait.h"
#include "RunTask.h"

#include "core/Clock.h"
#include "core/Settings.h"
#include "features/workspace/data/RecordingAudioFile.h"
#include "features/workspace/domain/DesktopShareExpiry.h"
#include "services/DesktopAuthService.h"
#include "services/ExternalUrlPolicy.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendUser.h"
#include "services/backend/PostgresChange.h"
#include "services/backend/RealtimeChannel.h"
#include "services/backend/RealtimeClient.h"
#include "services/cloud/CloudChangeError.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QImage>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

using json::Json;

namespace {
// Besides signing in, this address picks the account in the billing-scenario calls and is part of
// the console line that checkoutToPaymentReturn waits for, so the same account must be meant in
// all three.
const QString kDemoEmail = QStringLiteral("demo@velmora.example");
// Several tests read this recording and one deletes it; the reset in init is what brings it back
// for the next test.
const QString kWeeklyMeeting = QStringLiteral("c1a00001-0000-4000-8000-000000000001");
} // namespace

// The cloud service against the devbackend and its demo data: each change shows on the next read.
class TestCloudServiceBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void demoRecordingsInDisplayOrder();
    void aiResultAndAudio();
    void audioDownloadAndRanges();
    void audioFaultsFallBack_data();
    void audioFaultsFallBack();
    void deletedRecordingIsGone();
    void generatedNoteIsListed();
    void shareLinkLifecycle();
    void checkoutToPaymentReturn();
    void checkoutSettledThroughTheControlSurface_data();
    void checkoutSettledThroughTheControlSurface();
    void membershipChangesReachTheUsageChannel_data();
    void membershipChangesReachTheUsageChannel();
    void administratorFlag_data();
    void administratorFlag();
    void planChangeAndMembershipActions();
    void declinedCardKeepsTheMonthlyPlan();
    void accountStateReads();
    void everyBillingScenarioReadsBack_data();
    void everyBillingScenarioReadsBack();

private:
    // A failed check here returns from signIn alone, not from its caller. That is harmless only
    // while signIn stays the last step of init: Qt Test then sees the recorded failure and skips
    // the test function.
    void signIn();
    // Writes the HTTP status through the pointer, which must not be null, and returns the body
    // whatever the status was.
    QByteArray fetch(const QString &url, int *status);

    // Lives for the whole class, unlike the clock and the client, which init makes anew. The state
    // inside it therefore carries over between tests unless it is reset.
    std::unique_ptr<DevBackendLauncher> m_emulator;
    // Clock holds only a raw pointer to this object, so it has to be unregistered before it is
    // destroyed.
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<BackendClient> m_client;
    // Constructed with the test object, before any client exists. It is given no client here; init
    // puts the current one in place through DesktopAuthService.
    DesktopCloudRecordingService m_service;
};

void TestCloudServiceBackend::initTestCase()
{
    // Expected titles such as 2026.12.13 23:50 are wall-clock times, and in another zone that
    // recording could land on a different day. The zone is fixed first, before the backend starts
    // and before a date is formatted.
    fixed_zone::seoul();
    m_emulator = std::make_unique<DevBackendLauncher>();
    // A failure in initTestCase stops the whole class, so a backend that did not start is reported
    // once with its own error text instead of once per test.
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestCloudServiceBackend::init()
{
    // Qt Test calls init for each data row too, so each row starts from the seed. The reset comes
    // before the sign-in so that the session belongs to the state the test will work on.
    QVERIFY(m_emulator->reset());
    // Real time as the start keeps the tokens valid.
    m_clock = std::make_unique<ManualClock>(QDateTime::currentMSecsSinceEpoch());
    // Registered before the client is built and signed in, so both already run on the manual time.
    Clock::setInstance(m_clock.get());
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    // Passes a raw pointer; m_client keeps ownership, and cleanup has to take the pointer back
    // before the client goes.
    DesktopAuthService::setClientForTesting(m_client.get());
    signIn();
}

// Undoes init in reverse order: each global pointer is cleared before the object behind it is
// destroyed, and the client goes before the clock it ran on.
void TestCloudServiceBackend::cleanup()
{
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    Clock::setInstance(nullptr);
    m_clock.reset();
}

void TestCloudServiceBackend::signIn()
{
    // The sign-in can complete with a value that holds no session, so the check below asks for
    // both.
    const auto out = runTask(m_client->signInWithPassword(kDemoEmail, QStringLiteral("velmora1234")));
    QVERIFY(out.value && out.value->session);
}

// Plays the part of a browser or a player that has only the address. It goes through its own
// network manager and not m_client, so the signed-in session is not sent and the address alone has
// to open the content.
QByteArray TestCloudServiceBackend::fetch(const QString &url, int *status)
{
    QNetworkAccessManager network;
    // Declared after the manager so that it is destroyed first. If the 60 seconds run out, the
    // status attribute is empty and converts to 0, which fails a comparison with an expected HTTP
    // status.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    (void)QTest::qWaitFor([&]() { return reply->isFinished(); }, 60'000);
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->readAll();
}

void TestCloudServiceBackend::demoRecordingsInDisplayOrder()
{
    // The outcome has to stay alive as long as the list below, which is only a reference into it.
    const auto out = runTask(m_service.fetchActiveRecordings());
    QVERIFY(out.value);
    const auto &list = *out.value;
    // Twelve active audio recordings; the picture and the deleted recording of the seed are not among them.
    QCOMPARE(list.size(), 12);
    // The size check above returns from the test on failure, so the four indexed reads here stay
    // inside the list.
    QStringList firstDays;
    for (int i = 0; i < 4; ++i)
        firstDays << list[i].displayTitle() + QLatin1Char(' ') + list[i].statusLabel();
    // Two on 15 December, the earlier first; the one at 23:50 stays on its own day.
    QCOMPARE(firstDays, (QStringList{QStringLiteral("2026.12.15 09:30 AI 완료"), QStringLiteral("2026.12.15 14:15 AI 완료"),
                                     QStringLiteral("2026.12.13 23:50 AI 완료"), QStringLiteral("2026.12.12 10:30 AI 완료")}));
    // The superseded AI row of the first recording does not replace its active one.
    QCOMPARE(list[0].transcriptCount(), qint64(40));
    QVERIFY(list[0].hasMindmap());
    // Counts the recordings without an AI result: 2 of the 12, which leaves 10 with one.
    int withoutAi = 0;
    for (const auto &r : list)
        withoutAi += r.hasAiResult() ? 0 : 1;
    QCOMPARE(withoutAi, 2);
}

void TestCloudServiceBackend::aiResultAndAudio()
{
    // Two levels are checked before the double dereference: the outer value says that the read
    // succeeded, the inner one that the recording has a result.
    const auto result = runTask(m_service.fetchAiResult(kWeeklyMeeting));
    QVERIFY(result.value && result.value->has_value());
    const auto &ai = **result.value;
    QCOMPARE(ai.transcriptSegments().size(), 40);
    QCOMPARE(ai.transcriptSegments().constFirst().speaker(), QStringLiteral("김하늘"));
    QVERIFY(ai.transcriptSegments().constFirst().end().has_value());
    QCOMPARE(ai.summaryBlocks().size(), 10);
    // The mind map in the shape the detail views draw: a centre with named branches.
    QCOMPARE(json::textAt(*ai.mindmap(), "center"), QStringLiteral("주간 기획 회의"));
    QCOMPARE(json::at(*ai.mindmap(), "branches").size(), size_t(4));
    // A picture large enough to be worth zooming.
    const QImage picture = QImage::fromData(QByteArray::fromBase64(ai.mindmapImageBase64()->toLatin1()));
    // Data that cannot be decoded gives a null image of 0x0, so this one check covers a broken
    // picture as well as a small one, and the message prints the size found.
    QVERIFY2(picture.width() >= 1600 && picture.height() >= 1000, qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));

    const auto url = runTask(m_service.fetchAudioUrl(kWeeklyMeeting));
    QVERIFY(url.value && url.value->has_value());
    int status = 0;
    const QByteArray mp3 = fetch(**url.value, &status);
    QCOMPARE(status, 200);
    // An MPEG audio frame (or an ID3 tag before one), long enough for all its lines at the devbackend's 32 kbps.
    QVERIFY(mp3.startsWith("ID3") || (uchar(mp3.at(0)) == 0xFF && (uchar(mp3.at(1)) & 0xE0) == 0xE0));
    // At 32 kbps a millisecond of sound takes 32 / 8 = 4 bytes, and the factor 0.8 allows a fifth
    // less. With a last end of 100,000 ms the file must be larger than 320,000 bytes.
    const qint64 lastEnd = ai.transcriptSegments().constLast().end()->count();
    QVERIFY2(mp3.size() > lastEnd * 32 / 8 * 0.8, qPrintable(QString::number(mp3.size())));
    // A changed signature opens nothing.
    QString forged = **url.value;
    // Puts one character in front of the signature and leaves the rest of the address alone, so
    // the 403 can only come from the signature. If the address had no such parameter, the text
    // would stay unchanged and the request would not be refused.
    forged.replace(QStringLiteral("&s="), QStringLiteral("&s=x"));
    (void)fetch(forged, &status);
    QCOMPARE(status, 403);
}

void TestCloudServiceBackend::audioDownloadAndRanges()
{
    const auto url = runTask(m_service.fetchAudioUrl(kWeeklyMeeting));
    QVERIFY(url.value && url.value->has_value());
    const QString address = **url.value;
    // Declared before the QFile below, so the file is closed before the temporary directory is
    // removed with its content.
    QTemporaryDir root;
    // The folder does not exist yet and its path contains a space and two levels, so the download
    // has to create the levels itself.
    const QString folder = root.filePath(QStringLiteral("Velmora AI/audio"));
    // The outcome has two levels here as well: a failed download is a value holding nothing, as
    // audioFaultsFallBack shows, so both are checked before the path is used.
    const auto file = runTask(RecordingAudioFile::download(*m_client, QUrl(address), folder, kWeeklyMeeting), std::chrono::seconds(90));
    QVERIFY2(file.value && file.value->has_value(), file.describe().constData());
    // In the user's own folder, under the recording's name.
    QCOMPARE(QFileInfo(**file.value).fileName(), RecordingAudioFile::fileNameFor(kWeeklyMeeting));
    // A mask of the group and other bits. Combined with the folder's permissions it must leave
    // nothing, so a folder with mode 700 passes and one with 755 fails. Platforms without POSIX
    // modes skip the comparison.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file_bytes::kPosixFiles)
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
    QFile saved(**file.value);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray mp3 = saved.readAll();
    // More than 1,000 bytes also guarantees that the ranges asked for below lie inside the file.
    QVERIFY(mp3.size() > 1000);

    // The address takes byte ranges, so a player streaming it can seek.
    const QUrl relative(address);
    // The launcher takes a path and not a whole address. The query is kept fully encoded so that
    // the signature arrives exactly as it was issued; decoding it could change characters.
    const QString path = relative.path() + QLatin1Char('?') + relative.query(QUrl::FullyEncoded);
    // Both ends of a byte range are inclusive, so 100-199 is 100 bytes, the same as mid(100, 100).
    auto part = m_emulator->send("GET", path, {}, {{"Range", "bytes=100-199"}}, false);
    QCOMPARE(part.status, 206);
    QCOMPARE(part.header("content-range"), "bytes 100-199/" + QByteArray::number(mp3.size()));
    QCOMPARE(part.body, mp3.mid(100, 100));
    // Without a first position the number counts from the end: the last 10 bytes.
    part = m_emulator->send("GET", path, {}, {{"Range", "bytes=-10"}}, false);
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, mp3.right(10));
    // Offsets start at 0, so a start equal to the size is one past the last byte. Nothing can be
    // served, and the answer names only the total size.
    part = m_emulator->send("GET", path, {}, {{"Range", "bytes=" + QByteArray::number(mp3.size()) + "-"}}, false);
    QCOMPARE(part.status, 416);
    QCOMPARE(part.header("content-range"), "bytes */" + QByteArray::number(mp3.size()));
    // Several ranges in one request are not split up: the answer is the whole file with 200, and
    // the accept-ranges header still announces that single ranges work.
    part = m_emulator->send("GET", path, {}, {{"Range", "bytes=0-1,5-6"}}, false);
    QCOMPARE(part.status, 200);
    QCOMPARE(part.body, mp3);
    QCOMPARE(part.header("accept-ranges"), QByteArray("bytes"));
}

// Each row names the control path that sets the trouble up and the JSON it takes. The path of the
// audio function is added in the test itself, since it is the same for all rows.
void TestCloudServiceBackend::audioFaultsFallBack_data()
{
    QTest::addColumn<QByteArray>("knob");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("404") << QByteArray("fault") << QByteArray(R"({"kind":"status","status":404})");
    QTest::newRow("200 with an empty body") << QByteArray("fault") << QByteArray(R"({"kind":"empty","status":200})");
    QTest::newRow("an HTML page") << QByteArray("fault") << QByteArray(R"({"kind":"html","status":502})");
    // The 5 seconds are real time on the backend, while the download's own limit is reached by
    // moving the manual clock, so the row does not have to wait for either.
    QTest::newRow("slower than the whole limit") << QByteArray("delay") << QByteArray(R"({"ms":5000})");
}

// A download that fails must end as a successful task holding nothing, with no partial file left,
// whatever the kind of failure.
void TestCloudServiceBackend::audioFaultsFallBack()
{
    QFETCH(QByteArray, knob);
    QFETCH(QByteArray, body);
    // Fetched before the fault is set, so the trouble can only hit the download.
    const auto url = runTask(m_service.fetchAudioUrl(kWeeklyMeeting));
    QVERIFY(url.value && url.value->has_value());
    Json settings = Json::parse(body.toStdString());
    settings["path"] = "/functions/v1/cloud-recording-audio";
    QCOMPARE(m_emulator->control(QStringLiteral("/") + QString::fromLatin1(knob), settings).status, 200);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("audio"));
    // Started without waiting for it, because the delay row has to move the clock while the
    // download is still running.
    auto task = startTask(RecordingAudioFile::download(*m_client, QUrl(**url.value), folder, kWeeklyMeeting));
    if (knob == "delay") {
        // Gives the request 200 ms of real time to get under way, far less than the 5,000 ms
        // delay. Advancing the clock by the whole limit then makes the time run out at once.
        QTest::qWait(200);
        m_clock->advance(RecordingAudioFile::kDownloadLimit);
    }
    QVERIFY(finishTask(task));
    QVERIFY2(task->value, task->describe().constData());
    // An empty optional inside a present value means that there is no file; an error would have
    // failed the check above.
    QCOMPARE(*task->value, std::nullopt);
    QVERIFY(QDir(folder).isEmpty());
}

void TestCloudServiceBackend::deletedRecordingIsGone()
{
    const auto deleted = runTask(m_service.deleteRecording(kWeeklyMeeting));
    QVERIFY(deleted.value);
    const auto list = runTask(m_service.fetchActiveRecordings());
    // One fewer than the 12 of the seed. The loop then makes sure that the missing one is the
    // recording that was deleted.
    QCOMPARE(list.value->size(), 11);
    for (const auto &r : *list.value)
        QVERIFY(r.id() != kWeeklyMeeting);
    // Deleting twice is reported as an error with its own sentence, not accepted silently.
    const auto again = runTask(m_service.deleteRecording(kWeeklyMeeting));
    const auto e = again.errorAs<CloudChangeError>();
    QVERIFY(e);
    QCOMPARE(e->message(), QStringLiteral("이미 삭제되었거나 찾을 수 없는 녹음입니다."));
    // Reading the AI result of a deleted recording is not an error: the read succeeds and holds
    // nothing.
    const auto noResult = runTask(m_service.fetchAiResult(kWeeklyMeeting));
    QVERIFY(noResult.value && !noResult.value->has_value());
}

void TestCloudServiceBackend::generatedNoteIsListed()
{
    const auto before = runTask(m_service.fetchAiNotes());
    QCOMPARE(before.value->size(), 6);
    // Two recordings go in as sources, which is what the source count of 2 in the list is compared
    // with.
    const auto note = runTask(m_service.generateAiNote(QStringLiteral("tasks"), QStringLiteral("week"),
                                                       {kWeeklyMeeting, QStringLiteral("c1a00001-0000-4000-8000-000000000004")}));
    QVERIFY(note.value);
    QVERIFY(note.value->id().has_value());
    QCOMPARE(note.value->title(), QStringLiteral("이번 주 할 일 추출"));
    QVERIFY(note.value->actionItems().size() >= 3);
    const auto after = runTask(m_service.fetchAiNotes());
    QCOMPARE(after.value->size(), 7);
    // The new note is expected at the front, so the list must put the newest first.
    QCOMPARE(after.value->constFirst().id(), *note.value->id());
    QCOMPARE(after.value->constFirst().mode(), QStringLiteral("tasks"));
    QCOMPARE(after.value->constFirst().sourceCount(), qint64(2));

    // The refused request must not store anything. The last line proves it: 7 notes minus the one
    // deleted gives 6 again.
    const auto refused = runTask(m_service.generateAiNote(QStringLiteral("digest"), QStringLiteral("week"), {}));
    QVERIFY(refused.errorAs<CloudChangeError>());
    QVERIFY(runTask(m_service.deleteAiNote(*note.value->id())).value);
    QCOMPARE(runTask(m_service.fetchAiNotes()).value->size(), 6);
}


void TestCloudServiceBackend::shareLinkLifecycle()
{
    const auto seeded = runTask(m_service.fetchShareLinks());
    QStringList states;
    for (const auto &l : *seeded.value)
        states << l.statusLabel();
    // Sorted by label so that the comparison depends on how many links are in each state and not
    // on the order in which they are listed.
    states.sort();
    // The seed has a link in each state.
    QCOMPARE(states, (QStringList{QStringLiteral("공유 중"), QStringLiteral("공유 중"), QStringLiteral("공유 중"),
                                  QStringLiteral("만료됨"), QStringLiteral("중지됨")}));

    DesktopShareRequest::Fields f;
    f.sourceId = kWeeklyMeeting;
    // The angle brackets are there for the page check below, where they must come back as &lt; and
    // &gt;.
    f.title = QStringLiteral("주간 <기획> 회의");
    f.hasAiResult = true;
    const auto created = runTask(m_service.createShareLink(DesktopShareExpiry(DesktopShareExpiry::sevenDays).expiresAt(),
                                                           DesktopShareRequest(f), DesktopShareScope::transcriptSummary));
    QVERIFY(created.value);
    const DesktopShareLink link = *created.value;
    QVERIFY(link.isActive());
    QCOMPARE(link.shareScope().value(), QStringLiteral("transcript_summary"));
    // A new link is listed first; the check after the revocation relies on the same order.
    QCOMPARE(runTask(m_service.fetchShareLinks()).value->constFirst().id(), link.id());

    int status = 0;
    QString page = QString::fromUtf8(fetch(link.shareUrl(), &status));
    QCOMPARE(status, 200);
    QVERIFY(page.contains(QStringLiteral("주간 &lt;기획&gt; 회의")));  // the title is escaped, never markup
    QVERIFY(page.contains(QStringLiteral("사용자 설문 결과가 나왔습니다")));  // the transcript is in this scope

    // The full scope shows the mind map's centre and its branches with their details.
    const auto full = runTask(m_service.createShareLink(std::nullopt, DesktopShareRequest(f), DesktopShareScope::full));
    QVERIFY(full.value);
    page = QString::fromUtf8(fetch(full.value->shareUrl(), &status));
    QCOMPARE(status, 200);
    QVERIFY2(page.contains(QStringLiteral("마인드맵: 주간 기획 회의")), qPrintable(page.right(600)));
    QVERIFY(page.contains(QStringLiteral("<li>설문 결과<ul><li>응답자 300명</li><li>만족도</li>")));
    // Removed before the next step, so that the first link is at the front of the list again and
    // the final count comes back to the 5 seeded ones.
    QVERIFY(runTask(m_service.deleteShareLink(full.value->id())).value);

    // Revoking and deleting differ. A revoked link stays in the list and its page answers 410;
    // once deleted it leaves the list and the page answers 404. Hence the revocation is tested
    // first.
    QVERIFY(runTask(m_service.revokeShareLink(link.id())).value);
    const auto listed = runTask(m_service.fetchShareLinks());
    QCOMPARE(listed.value->constFirst().status(), QStringLiteral("revoked"));
    (void)fetch(link.shareUrl(), &status);
    QCOMPARE(status, 410);

    QVERIFY(runTask(m_service.deleteShareLink(link.id())).value);
    QCOMPARE(runTask(m_service.fetchShareLinks()).value->size(), 5);
    (void)fetch(link.shareUrl(), &status);
    QCOMPARE(status, 404);
    // The link is already gone, so a second deletion gives an error instead of succeeding again.
    const auto gone = runTask(m_service.deleteShareLink(link.id()));
    QCOMPARE(gone.errorAs<CloudChangeError>()->message(), QStringLiteral("이미 삭제된 공유 링크입니다."));
}

void TestCloudServiceBackend::checkoutToPaymentReturn()
{
    // Starts from an account without an active membership, because a member asking for a checkout
    // is sent to the plan change instead, as the end of this test shows.
    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", "free_benefit"}})
                .value("ok", false));
    const auto before = runTask(m_service.fetchMembershipBillingStatus());
    QVERIFY(!before.value->isActive());
    const auto checkout = runTask(m_service.createStripeCheckout(QStringLiteral("annual")));
    QVERIFY(checkout.value->success);
    QVERIFY(checkout.value->url);
    // The address passes the app's own checkout rule: https, exactly the checkout host, the default port.
    const QUrl url(*checkout.value->url);
    QCOMPARE(url.host(), QStringLiteral("localhost"));
    // QUrl reports -1 when the address names no port.
    QCOMPARE(url.port(), -1);
    QVERIFY(ExternalUrlPolicy::isAllowedStripeCheckout(*checkout.value->url));
    // The session id is the last segment of the path. It is needed to match the completion link
    // and the return address to this very checkout.
    const QString sessionId = url.path().section(QLatin1Char('/'), -1);

    // Without TLS on port 443 the same page is offered on the devbackend's own port.
    const QString line = m_emulator->waitForLine(QStringLiteral("CHECKOUT_COMPLETION_LINK ") + kDemoEmail);
    const QUrl completion(line.section(QLatin1Char(' '), 2));
    QCOMPARE(QUrlQuery(completion).queryItemValue(QStringLiteral("session")), sessionId);
    const QString pagePath = completion.path() + QLatin1Char('?') + completion.query();
    const auto shown = m_emulator->send("GET", pagePath, {}, {}, false);
    QCOMPARE(shown.status, 200);
    QVERIFY(QString::fromUtf8(shown.body).contains(QStringLiteral("60,180원")));

    // The declined test card leaves the session open and the membership as it was.
    const DevBackendLauncher::Headers form{{"Content-Type", "application/x-www-form-urlencoded"}};
    // Posts to the page just shown. Because a 402 leaves the session open, the same page can be
    // used again for the paying attempt below.
    const auto declined = m_emulator->send("POST", pagePath + QStringLiteral("&do=pay"), "card=0002", form, false);
    QCOMPARE(declined.status, 402);
    QVERIFY(QString::fromUtf8(declined.body).contains(QStringLiteral("카드 결제가 거절되었습니다")));
    QVERIFY(!runTask(m_service.fetchMembershipBillingStatus()).value->isActive());

    // Paying on the page sends the browser back to the app as a payment return.
    const auto paid = m_emulator->send("POST", pagePath + QStringLiteral("&do=pay"), "card=4242", form, false);
    QCOMPARE(paid.status, 200);
    // The page is HTML, so the & between the two parameters appears there as &amp;. The expected
    // address is escaped in the same way before the search.
    const QString returnAddress = QStringLiteral("rovedizoz://payment-return?session_id=%1&status=paid").arg(sessionId);
    QVERIFY(QString::fromUtf8(paid.body).contains(returnAddress.toHtmlEscaped()));
    // A session can be settled once: after the payment on the page the control call no longer
    // finds it.
    const auto again = m_emulator->control(QStringLiteral("/checkout-complete"), Json{{"session_id", sessionId.toStdString()}});
    QCOMPARE(again.status, 404);

    // The app's side of the return: the sync reports the membership active, and the usage status
    // then carries the annual label.
    const auto sync = runTask(m_service.syncMembership());
    QVERIFY(sync.value->success);
    QCOMPARE(sync.value->status, QStringLiteral("active"));
    const auto usage = runTask(m_service.fetchAiUsageStatus());
    QCOMPARE(usage.value->planLabel(), QStringLiteral("연간"));
    // A second checkout is turned into the plan change.
    const auto second = runTask(m_service.createStripeCheckout(QStringLiteral("monthly")));
    QVERIFY(!second.value->success);
    QCOMPARE(second.value->action, QStringLiteral("preview"));
}

// The card is left out of the request when it is empty. The member column is what both status
// reads must say afterwards, and hoursLater moves the backend's time before settling.
void TestCloudServiceBackend::checkoutSettledThroughTheControlSurface_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("member");
    QTest::addColumn<int>("hoursLater");
    QTest::newRow("paid starts the plan") << "paid" << "" << 200 << true << 0;
    QTest::newRow("declined card stays unpaid") << "paid" << "0002" << 402 << false << 0;
    QTest::newRow("cancelled leaves no membership") << "cancelled" << "" << 200 << false << 0;
    // 25 hours is just past a day. The page itself then answers 410, while settling the session
    // answers 404.
    QTest::newRow("a day-old session can no longer be paid") << "paid" << "" << 404 << false << 25;
}

void TestCloudServiceBackend::checkoutSettledThroughTheControlSurface()
{
    QFETCH(QString, outcome);
    QFETCH(QString, card);
    QFETCH(int, status);
    QFETCH(bool, member);
    QFETCH(int, hoursLater);
    // Each row begins without a membership, so a later active one can only come from this
    // checkout.
    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", "free_ended"}})
                .value("ok", false));
    const auto checkout = runTask(m_service.createStripeCheckout(QStringLiteral("monthly")));
    QVERIFY(checkout.value && checkout.value->url);
    const QString sessionId = QUrl(*checkout.value->url).path().section(QLatin1Char('/'), -1);
    if (hoursLater > 0) {
        // The offset is given in seconds: 25 hours are 90,000. It is set after the checkout was
        // created, so the session ages and is not made in the later time.
        QVERIFY(m_emulator->controlJson(QStringLiteral("/config"), Json{{"time_offset_seconds", hoursLater * 3600}}).is_object());
        const auto page = m_emulator->send("GET", QStringLiteral("/functions/v1/checkout-page?session=") + sessionId, {}, {}, false);
        QCOMPARE(page.status, 410);
    }
    Json body{{"session_id", sessionId.toStdString()}, {"outcome", outcome.toStdString()}};
    if (!card.isEmpty())
        body["card"] = card.toStdString();
    const auto settled = m_emulator->control(QStringLiteral("/checkout-complete"), body);
    QCOMPARE(settled.status, status);
    // Only a settled session has a return address, and its status parameter repeats the outcome
    // that was asked for. The declined row (402) and the expired one (404) are left out.
    if (status == 200)
        QCOMPARE(json::textAt(settled.json(), "return_url"),
                 QStringLiteral("rovedizoz://payment-return?session_id=%1&status=%2").arg(sessionId, outcome));
    if (hoursLater > 0)
        return; // the session's tokens have expired with it; nothing was paid, as the answer says
    // The usage status and the billing status are read separately and have to agree on whether the
    // account is a member.
    const auto usage = runTask(m_service.fetchAiUsageStatus());
    QCOMPARE(usage.value->hasActiveMembership(), member);
    QCOMPARE(runTask(m_service.fetchMembershipBillingStatus()).value->isActive(), member);
}

void TestCloudServiceBackend::membershipChangesReachTheUsageChannel_data()
{
    // Each way the membership changes on the backend, set up from a scenario and done in one call.
    QTest::addColumn<QString>("scenario");
    // The number selects the case in the switch of the test; the two have to be changed together.
    QTest::addColumn<int>("change");
    QTest::newRow("checkout paid") << "free_benefit" << 0;
    QTest::newRow("plan switched after the quote") << "monthly_refundable" << 1;
    QTest::newRow("refund") << "monthly_refundable" << 2;
    QTest::newRow("cancel at the period's end") << "annual" << 3;
    QTest::newRow("resume") << "annual_cancelled" << 4;
    QTest::newRow("scenario chosen on the control surface") << "free_benefit" << 5;
    QTest::newRow("usage account changed on the control surface") << "free_benefit" << 6;
}

// The order matters: scenario, subscription, another account's change, then the change under test.
// The scenario comes first so that its own update is not taken for the awaited one.
void TestCloudServiceBackend::membershipChangesReachTheUsageChannel()
{
    QFETCH(QString, scenario);
    QFETCH(int, change);
    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", scenario.toStdString()}})
                .value("ok", false));
    const QString userId = m_client->currentUser()->id;
    // The channel the workspace opens: UPDATE of the user's own usage row.
    RealtimeChannel *channel = m_client->realtime()->channel(QStringLiteral("desktop_membership_") + userId);
    channel->onPostgresChanges(QStringLiteral("UPDATE"), QStringLiteral("public"), QStringLiteral("ai_usage_accounts"),
                               QStringLiteral("user_id=eq.") + userId);
    QList<PostgresChange> changes;
    // Connected before subscribing, so that a change arriving right after the join is not missed.
    connect(channel, &RealtimeChannel::postgresChange, this, [&changes](const PostgresChange &c) { changes << c; });
    channel->subscribe();
    // The changes below wait for the join, since an update made earlier might not be delivered to
    // this channel.
    QVERIFY(positive_wait::until([channel]() { return channel->state() == RealtimeChannel::State::Joined; }));

    // Another account's change is not this channel's.
    QVERIFY(m_emulator->controlJson(QStringLiteral("/usage-account"),
                                    Json{{"email", "admin@velmora.example"}, {"set", {{"free_used_seconds", 42}}}})
                .value("ok", false));
    switch (change) {
    case 0: {
        const auto checkout = runTask(m_service.createStripeCheckout(QStringLiteral("monthly")));
        QVERIFY(checkout.value && checkout.value->url);
        const QString id = QUrl(*checkout.value->url).path().section(QLatin1Char('/'), -1);
        QCOMPARE(m_emulator->control(QStringLiteral("/checkout-complete"), Json{{"session_id", id.toStdString()}}).status, 200);
        break;
    }
    case 1: {
        // The confirmation has to repeat the credit of the quote, so the quote is fetched first
        // and its amount passed on.
        const auto quote = runTask(m_service.previewPlanChange(QStringLiteral("annual")));
        QVERIFY(quote.value && quote.value->has_value());
        QVERIFY(runTask(m_service.confirmPlanChange((**quote.value).prorationCents(), QStringLiteral("annual"))).value->success);
        break;
    }
    // Cases 2 and 3 make the same call. The scenario decides the result: the refundable monthly
    // plan is refunded, the annual one is cancelled.
    case 2:
        QCOMPARE(runTask(m_service.cancelOrRefundMembership()).value->action, QStringLiteral("refunded"));
        break;
    case 3:
        QCOMPARE(runTask(m_service.cancelOrRefundMembership()).value->action, QStringLiteral("cancelled"));
        break;
    case 4:
        QVERIFY(runTask(m_service.resumeMembership()).value->success);
        break;
    case 5:
        QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                        Json{{"email", kDemoEmail.toStdString()}, {"scenario", "unlimited"}})
                    .value("ok", false));
        break;
    case 6: {
        // 17,000 seconds used with 1,000 remaining means a free allowance of 18,000. The foreign
        // user_id in the same request must not take effect: the change is still expected on this
        // channel under the account's own id.
        const Json answer = m_emulator->controlJson(
            QStringLiteral("/usage-account"),
            Json{{"email", kDemoEmail.toStdString()}, {"set", {{"free_used_seconds", 17'000}, {"user_id", "someone"}}}});
        QCOMPARE(json::integerAt(answer["usage"], "freeRemainingSeconds"), 1'000);
        break;
    }
    }
    // Waits for one change at least, not an exact number, since an action may update the row more
    // than once. Those received by then must belong to this account.
    QVERIFY(positive_wait::until([&changes]() { return !changes.isEmpty(); }));
    for (const PostgresChange &c : changes)
        QCOMPARE(json::textAt(c.record, "user_id"), userId);
    channel->unsubscribe();
}

void TestCloudServiceBackend::administratorFlag_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("admin");
    QTest::newRow("demo user") << kDemoEmail << false;
    QTest::newRow("administrator demo account") << "admin@velmora.example" << true;
}

void TestCloudServiceBackend::administratorFlag()
{
    QFETCH(QString, email);
    QFETCH(bool, admin);
    // Replaces the session init opened, so that the call below is answered for the account of the
    // row.
    QVERIFY(runTask(m_client->signInWithPassword(email, QStringLiteral("velmora1234"))).value);
    const auto answer = runTask(m_client->rpc(QStringLiteral("is_admin")));
    QVERIFY(answer.value);
    // The bare boolean, which is all the workspace accepts.
    QVERIFY(answer.value->is_boolean());
    QCOMPARE(answer.value->get<bool>(), admin);
}

void TestCloudServiceBackend::planChangeAndMembershipActions()
{
    // Monthly, bought three days ago and unused: a switch to annual is quoted with the unused days as credit,
    // and the confirmation must name that credit.
    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", "monthly_refundable"}})
                .value("ok", false));
    const auto quote = runTask(m_service.previewPlanChange(QStringLiteral("annual")));
    QVERIFY(quote.value && quote.value->has_value());
    const auto q = **quote.value;
    QVERIFY(q.isUpgrade());
    // 27 of 30 days left: the credit the billing dialog works out beside the quote (27 / 30 of 5,900 won).
    QCOMPARE(q.prorationCents(), -5'310);
    // 60,180 for the year less the credit of 5,310 leaves 54,870 to pay. The credit is negative,
    // so it is added.
    QCOMPARE(q.amountDueCents(), 60'180 + q.prorationCents());
    // Nine minutes later the credit has shrunk by a won, yet the confirmation of the quote still holds.
    QVERIFY(m_emulator->controlJson(QStringLiteral("/config"), Json{{"time_offset_seconds", 540}}).is_object());
    // One less than -5,310 is -5,311, a won more credit than was quoted, and it is refused. The
    // account stays monthly, so the exact amount can still be confirmed right after.
    const auto stale = runTask(m_service.confirmPlanChange(q.prorationCents() - 1, QStringLiteral("annual")));
    QVERIFY(!stale.value->success);
    QCOMPARE(stale.value->message, QStringLiteral("결제 금액이 바뀌었습니다. 다시 확인해 주세요."));
    const auto switched = runTask(m_service.confirmPlanChange(q.prorationCents(), QStringLiteral("annual")));
    QVERIFY(switched.value->success);
    QVERIFY(runTask(m_service.fetchMembershipBillingStatus()).value->isAnnual());

    // Unused since payment: the label the billing dialog reads as a refund, and a cancel is a refund that ends
    // the membership.
    QCOMPARE(runTask(m_service.fetchMembershipBillingStatus()).value->actionLabel(), QStringLiteral("취소 및 환불"));
    const auto refund = runTask(m_service.cancelOrRefundMembership());
    QVERIFY(refund.value->success);
    QCOMPARE(refund.value->action, QStringLiteral("refunded"));
    QVERIFY(!runTask(m_service.fetchMembershipBillingStatus()).value->isActive());

    // A used annual membership is cancelled at the period's end and can be resumed.
    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", "annual"}})
                .value("ok", false));
    // The same call that gave a refund above. Here it ends only the renewal, and the billing row
    // keeps a flag that the resume has to clear.
    const auto cancel = runTask(m_service.cancelOrRefundMembership());
    QCOMPARE(cancel.value->action, QStringLiteral("cancelled"));
    const auto billing = runTask(m_service.fetchMembershipBillingStatus());
    QVERIFY(billing.value->cancelAtPeriodEnd());
    QCOMPARE(billing.value->actionLabel(), QStringLiteral("맴버쉽 재갱신"));
    const auto resume = runTask(m_service.resumeMembership());
    QVERIFY(resume.value->success);
    QVERIFY(!runTask(m_service.fetchMembershipBillingStatus()).value->cancelAtPeriodEnd());
    // The renewal is already running again, so a second resume reports no success.
    QVERIFY(!runTask(m_service.resumeMembership()).value->success);
}

void TestCloudServiceBackend::declinedCardKeepsTheMonthlyPlan()
{
    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", "monthly_card_declined"}})
                .value("ok", false));
    // A card that will be declined does not prevent the quote, which shows its last four digits;
    // the refusal comes with the confirmation.
    const auto quote = runTask(m_service.previewPlanChange(QStringLiteral("annual")));
    QVERIFY(quote.value && quote.value->has_value());
    QCOMPARE((**quote.value).cardLast4(), std::optional<QString>(QStringLiteral("0002")));
    // The provider's refusal (402) reaches the dialog as its own sentence, not as the generic one.
    const auto declined = runTask(m_service.confirmPlanChange((**quote.value).prorationCents(), QStringLiteral("annual")));
    QVERIFY(!declined.value->success);
    QCOMPARE(declined.value->message, QStringLiteral("카드 결제가 거절되었습니다. 월간 맴버쉽은 그대로 유지됩니다."));
    // Read again after the refusal to make sure that the failed switch left the monthly plan in
    // place and active.
    const auto billing = runTask(m_service.fetchMembershipBillingStatus());
    QVERIFY(billing.value->isMonthly());
    QVERIFY(billing.value->isActive());
}

void TestCloudServiceBackend::accountStateReads()
{
    const auto quota = runTask(m_service.fetchQuota());
    QVERIFY(quota.value && quota.value->has_value());
    QVERIFY((*quota.value)->usedBytes() > 0);
    // Strictly between 0 and 1: the seed uses some of the storage but not all of it.
    QVERIFY((*quota.value)->progress() > 0 && (*quota.value)->progress() < 1);
    const auto device = runTask(m_service.fetchRegisteredProduct());
    QCOMPARE((*device.value)->serialNumber(), QStringLiteral("ORB-2611-0427"));

    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", "deletion_scheduled"}})
                .value("ok", false));
    const auto billing = runTask(m_service.fetchMembershipBillingStatus());
    // The day count is optional, so the comparison also fails when no deletion is scheduled.
    QCOMPARE(billing.value->dataDeletionDaysLeft(), std::optional<qint64>(10));
    QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                    Json{{"email", kDemoEmail.toStdString()}, {"scenario", "google_play"}})
                .value("ok", false));
    QVERIFY(runTask(m_service.fetchMembershipBillingStatus()).value->isGooglePlay());
    // A membership bought through the store is neither cancelled nor refunded by this call; the
    // answer refers to the store.
    QCOMPARE(runTask(m_service.cancelOrRefundMembership()).value->action, QStringLiteral("store"));
}

void TestCloudServiceBackend::everyBillingScenarioReadsBack_data()
{
    // Each scenario chosen after one without a billing row (the free benefit) and after a paid one, so a
    // scenario never depends on what the account held before.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("expected"); // billing plan/provider/action label, then the usage plan label
    // Billing and usage can differ. With deletion_scheduled the billing row still says monthly
    // while the usage label is that of the trial, and with unlimited there is no billing plan
    // although the usage label is the paid one.
    const QList<std::pair<const char *, const char *>> scenarios{
        {"free_benefit", "none/stripe/맴버쉽 결제 체험"},
        {"free_ended", "none/stripe/맴버쉽 결제 체험"},
        {"monthly", "monthly/stripe/맴버쉽 해제 월간"},
        {"monthly_refundable", "monthly/stripe/취소 및 환불 월간"},
        {"monthly_card_declined", "monthly/stripe/맴버쉽 해제 월간"},
        {"annual", "annual/stripe/맴버쉽 해제 연간"},
        {"annual_cancelled", "annual/stripe/맴버쉽 재갱신 연간"},
        {"wadiz_annual", "wadiz_annual/stripe/맴버쉽 해제 와디즈"},
        {"coupon", "coupon/stripe/맴버쉽 해제 쿠폰"},
        {"google_play", "monthly/google_play/맴버쉽 해제 월간"},
        {"apple", "annual/apple/맴버쉽 해제 연간"},
        {"unlimited", "none/stripe/맴버쉽 결제 유료"},
        {"payment_failed", "monthly/stripe/맴버쉽 해제 월간"},
        {"deletion_scheduled", "monthly/stripe/맴버쉽 결제 체험"},
    };
    // 14 scenarios after each of 2 starting points give 28 rows, among them free_benefit and
    // annual chosen twice in a row.
    for (const char *before : {"free_benefit", "annual"})
        for (const auto &[scenario, expected] : scenarios)
            QTest::addRow("%s after %s", scenario, before) << QString::fromLatin1(before) << QString::fromLatin1(scenario)
                                                          << QString::fromUtf8(expected);
}

void TestCloudServiceBackend::everyBillingScenarioReadsBack()
{
    QFETCH(QString, before);
    QFETCH(QString, scenario);
    QFETCH(QString, expected);
    // Applied in this order with no reset in between, so that what the first scenario left behind
    // is still there when the second is set.
    for (const QString &name : {before, scenario})
        QVERIFY2(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                         Json{{"email", kDemoEmail.toStdString()}, {"scenario", name.toStdString()}})
                     .value("ok", false),
                 qPrintable(name));
    const auto billing = runTask(m_service.fetchMembershipBillingStatus());
    const auto usage = runTask(m_service.fetchAiUsageStatus());
    QVERIFY(billing.value && usage.value);
    // The four values are filled in by a single arg call, so a percent sign inside one of them
    // would not be taken for a placeholder.
    QCOMPARE(QStringLiteral("%1/%2/%3 %4")
                 .arg(billing.value->plan(), billing.value->provider(), billing.value->actionLabel(), usage.value->planLabel()),
             expected);
}

// Builds a main with a core application and no GUI, so the tests need no display; decoding a
// QImage works without one. The moc include below is needed because the Q_OBJECT class is defined
// in a source file.
QTEST_GUILESS_MAIN(TestCloudServiceBackend)
#include "TestCloudServiceBackend.moc"
