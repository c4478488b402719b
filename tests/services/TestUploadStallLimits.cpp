// The two uploads that may outlast the usual 30 s on a slow uplink, the profile picture and a share link that
// carries a report, over a line the test scripts: one that keeps reading slowly, one that stops reading. Both
// must be limited by the time without progress, not overall; a plain share link keeps its overall limit.
#include "FakeHost.h"
#include "FakeHttpServer.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "TestTokens.h"
#include "core/Clock.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/domain/DesktopShareScope.h"
#include "services/DesktopAuthService.h"
#include "services/auth/ProfileCalls.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "services/cloud/CloudShareLinkCalls.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Kind = BackendError::Kind;
using Response = FakeHttpServer::Response;

namespace {

enum class Call { Picture, ReportLink, PlainLink };
enum class Line { KeepsReading, StopsReading, NeverAnswers };
enum class End { Completes, NoProgress, Overall };

constexpr qsizetype kPictureBytes = 3 << 20; // a photo
constexpr qsizetype kReportBytes = 3 << 20;  // a long report's PDF, as base64
constexpr std::chrono::milliseconds kStall{30'000};
static_assert(ProfileCalls::kAvatarStallLimit == kStall && CloudShareLinkCalls::kReportStallLimit == kStall);

// Notes when a timer of the no-progress span starts: the transport starts one again at each move of the upload,
// so one started at the clock's current time shows the line moved since the clock last advanced. (With the limit
// right these uploads have no overall timer; a wrong one of 30 s starts once, at the first step.)
class WatchedClock : public ManualClock
{
public:
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeat, QObject *context,
                                           std::function<void()> callback) override
    {
        if (interval == kStall)
            lastStallStart = nowMs();
        return ManualClock::startTimer(interval, repeat, context, std::move(callback));
    }
    [[nodiscard]] bool stallStartedNow() const { return lastStallStart == nowMs(); }

    qint64 lastStallStart = -1;
};

Response answerFor(const FakeHttpServer::Request &request)
{
    if (request.path().startsWith("/storage/v1/object/avatars/"))
        return FakeHttpServer::json(200, R"({"Key":")" + request.path().mid(19) + R"("})");
    if (request.path() == "/functions/v1/cloud-recording-upload")
        return FakeHttpServer::json(200, R"({"success":true,"data":{"id":"link-1","sourceType":"recording",
            "sourceId":"rec-1","title":"주간 회의","shareScope":"full","status":"active",
            "shareUrl":"https://share.velmora.example/s/link-1"}})");
    return FakeHttpServer::json(404, R"({"message":"not found"})");
}

engine::Value pickedPicture()
{
    engine::ValueMap map;
    map.insert(u"bytes"_s, QByteArray(kPictureBytes, 'p'));
    map.insert(u"contentType"_s, u"image/jpeg"_s);
    return map;
}

// What the call gives back, as one text: the picture's address, or the new link's id.
QCoro::Task<QString> uploadPicture()
{
    const std::optional<QString> address = co_await DesktopAuthService::pickAndUploadAvatar();
    co_return address.value_or(QString());
}

QCoro::Task<QString> createLink(bool withReport)
{
    DesktopShareRequest::Fields fields;
    fields.sourceId = u"rec-1"_s;
    fields.title = u"주간 회의"_s;
    fields.hasAiResult = true;
    if (withReport) {
        fields.reportTemplateId = u"basic"_s;
        fields.reportPdfBase64 = QString(kReportBytes, QLatin1Char('A'));
        fields.reportFileName = u"주간 회의.pdf"_s;
    }
    const DesktopCloudRecordingService service;
    auto created =
        service.createShareLink(std::nullopt, DesktopShareRequest(std::move(fields)), DesktopShareScope::full);
    const DesktopShareLink link = co_await std::move(created);
    co_return link.id();
}

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Line)
Q_DECLARE_METATYPE(End)

class TestUploadStallLimits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void slowAndStalledLines_data();
    void slowAndStalledLines();

private:
    WatchedClock m_clock;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<BackendClient> m_client;
};

void TestUploadStallLimits::init()
{
    Clock::setInstance(&m_clock);
    m_host = std::make_unique<FakeHost>();
    m_host->pickedImage = pickedPicture();
    m_server = std::make_unique<FakeHttpServer>(&answerFor);
    m_client = std::make_unique<BackendClient>(m_server->baseUrl(), u"anon-key"_s);
    DesktopAuthService::setClientForTesting(m_client.get());
    // A session good for an hour, taken without a request: the line is the upload's alone.
    const auto signedIn = runTask(
        m_client->recoverSession(QString::fromUtf8(test_tokens::tokenAnswer(m_clock.nowMs() / 1000, u"r-1"_s))));
    QVERIFY2(signedIn.value, signedIn.describe().constData());
}

void TestUploadStallLimits::cleanup()
{
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    QVERIFY(runTask(SessionStore::instance().flushed()).done); // the sign-in's save has ended before the host goes
    m_server.reset();
    m_host.reset();
    Clock::setInstance(nullptr);
}

void TestUploadStallLimits::slowAndStalledLines_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Line>("line");
    QTest::addColumn<End>("end");

    // An overall 30 s limit would cut these off at the third step of the clock.
    QTest::newRow("picture on a slow line that keeps reading past 30 s")
        << Call::Picture << Line::KeepsReading << End::Completes;
    QTest::newRow("report link on a slow line that keeps reading past 30 s")
        << Call::ReportLink << Line::KeepsReading << End::Completes;
    // Without any limit these would wait for ever.
    QTest::newRow("picture on a line that stops reading") << Call::Picture << Line::StopsReading << End::NoProgress;
    QTest::newRow("report link on a line that stops reading")
        << Call::ReportLink << Line::StopsReading << End::NoProgress;
    // The no-progress limit is the report's alone: a plain link still ends at 30 s.
    QTest::newRow("plain link keeps its overall limit") << Call::PlainLink << Line::NeverAnswers << End::Overall;
}

void TestUploadStallLimits::slowAndStalledLines()
{
    QFETCH(Call, call);
    QFETCH(Line, line);
    QFETCH(End, end);

    // At most about 3 MB a second: a second or more for the body, so the line moves after every step of the clock.
    if (line != Line::NeverAnswers)
        m_server->setReadPace(16 * 1024, 5ms);
    if (line == Line::StopsReading)
        m_server->stopReadingAfter(256 * 1024);
    if (line == Line::NeverAnswers)
        m_server->setHandler([](const FakeHttpServer::Request &) {
            return Response{FakeHttpServer::Action::Hang, 200, {}, {}, {}};
        });

    auto task = startTask(call == Call::Picture ? uploadPicture() : createLink(call == Call::ReportLink));

    switch (line) {
    case Line::KeepsReading:
        // Fifty seconds of the client's clock in steps of ten, each after the line has visibly moved.
        for (int step = 0; step < 5; ++step) {
            QVERIFY2(positive_wait::until([&]() { return task->done || m_clock.stallStartedNow(); }),
                     qPrintable(u"the upload did not move before step %1"_s.arg(step)));
            QVERIFY2(!task->done,
                     qPrintable(u"at step %1 the call had ended instead of waiting for the line: "_s.arg(step) +
                                QString::fromLatin1(task->describe())));
            m_clock.advance(10s);
        }
        break;
    case Line::StopsReading:
        QVERIFY(positive_wait::until([&]() { return m_server->bytesRead() >= 256 * 1024; }));
        // The client may still fill the buffers on the way after the server stopped, each move starting the span
        // again: the clock goes on until the upload gives up, a few spans at most.
        for (int span = 0; span < 4 && !task->done; ++span) {
            m_clock.advance(kStall + 1s);
            (void)finishTask(task, 2s);
        }
        break;
    case Line::NeverAnswers:
        QVERIFY(positive_wait::until([&]() { return m_server->requests().size() == 1; }));
        m_clock.advance(kStall - 100ms);
        positive_wait::drainPostedEvents();
        QVERIFY2(!task->done, task->describe().constData());
        m_clock.advance(100ms);
        break;
    }

    QVERIFY2(finishTask(task, 30s), task->describe().constData());
    if (end == End::Completes) {
        QVERIFY2(task->value, task->describe().constData());
        QVERIFY(call == Call::Picture ? task->value->contains(u"/storage/v1/object/public/avatars/user-1/avatar_"_s)
                                      : *task->value == u"link-1"_s);
        QVERIFY(m_server->requests().last().body.size() >= (call == Call::Picture ? kPictureBytes : kReportBytes));
        return;
    }
    const auto error = task->errorAs<BackendError>();
    QVERIFY2(error, task->describe().constData());
    QCOMPARE(error->kind(), Kind::Timeout);
    const QString why = end == End::NoProgress ? u"no progress"_s : u"within 30000 ms"_s;
    QVERIFY2(error->message().contains(why), qPrintable(error->message()));
}

QTEST_MAIN(TestUploadStallLimits)
#include "TestUploadStallLimits.moc"
