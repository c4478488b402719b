/*
 * Runs the template list and the regeneration service end to end against one devbackend that is
 * started once for the whole class. Before each test or data row the backend is reset and the
 * app's settings and auth client are pointed at it through seams, which stay in place until
 * cleanup. The job rows first tell the backend how the next job should end, then start the
 * regeneration as a task and wait for it. Its result or its error is folded into one string, so
 * success and failure share one table.
 */
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/regenerate/DesktopRegenerateService.h"
#include "features/workspace/regenerate/DesktopSummaryTemplateCategory.h"
#include "features/workspace/regenerate/DesktopSummaryTemplateService.h"
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"

#include "AppSeams.h"
#include "DevBackendLauncher.h"
#include "RunTask.h"
#include "services/backend/BackendClient.h"

#include <QTest>

using namespace std::chrono_literals;

// The template list and the regeneration job loop against the devbackend's REST API, signed as the app signs.
// The system clock runs here: the loop's one-second waits and the requests' time limits would both be timers of a
// manual clock, and moving it could fire a limit. The jobs are set to finish at once, so a run takes about a
// second; the 300 s deadline is covered with a manual clock in TestDesktopRegenerateService.
class TestRegenerateAgainstDevBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void templatesGrouped();
    void jobs_data();
    void jobs();

private:
    // Members are destroyed from the last to the first, so both seam scopes go before the client,
    // and the client before the launcher. Keep this order: m_authClient was made from a raw
    // pointer into m_client.
    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<BackendClient> m_client;
    SeamScope m_settings;
    SeamScope m_authClient;
};

void TestRegenerateAgainstDevBackend::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestRegenerateAgainstDevBackend::cleanupTestCase()
{
    m_emulator.reset();
}

void TestRegenerateAgainstDevBackend::init()
{
    // Qt Test calls init before each data row too, so an outcome set for one job row is cleared
    // here before the next row sets its own.
    QVERIFY(m_emulator->reset());
    Settings settings = Settings::load({}, {});
    settings.backendUrl = m_emulator->baseUrl();
    settings.restApiBaseUrl = m_emulator->baseUrl() + QStringLiteral("/maker-api");
    m_settings = app_seams::settings(settings);
    m_client = std::make_unique<BackendClient>(settings.backendUrl, settings.anonKey);
    m_authClient = app_seams::authClient(m_client.get());
    DesktopSuggestionAuth::resetForTesting();
    DesktopSummaryTemplateService::resetForTesting();
}

void TestRegenerateAgainstDevBackend::cleanup()
{
    // The auth seam is restored before the client is destroyed, since it was handed only a raw
    // pointer; the other way round would leave a dangling one in place for a moment.
    m_authClient.restore();
    m_client.reset();
    m_settings.restore();
    DesktopSummaryTemplateService::resetForTesting();
}

void TestRegenerateAgainstDevBackend::templatesGrouped()
{
    AWAIT(templates, DesktopSummaryTemplateService::load());
    QStringList shape;
    for (const auto &category : DesktopSummaryTemplateCategory::group(templates))
        shape << category.label + QLatin1Char(':') + QString::number(category.count());
    // The list comparison checks the order of the categories as well as their counts: eight
    // templates in all, 3 + 2 + 2 + 1.
    QCOMPARE(shape, (QStringList{"회의:3", "강의·학습:2", "인터뷰:2", "기타:1"}));
}

void TestRegenerateAgainstDevBackend::jobs_data()
{
    QTest::addColumn<QString>("outcome");      // the devbackend's knob for the next job
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QString>("expected");     // first block title, or "error: ..."
    QTest::addColumn<QString>("switchedFrom");

    QTest::newRow("a job that completes gives the summary sections") << "complete" << "" << "개요" << "";
    QTest::newRow("a template that does not fit is named as set aside") << "complete" << "lecture_notes" << "개요"
                                                                         << "강의 노트";
    QTest::newRow("a failing job gives the server's message") << "fail" << ""
                                                              << "error: 요약을 만드는 중 오류가 발생했습니다." << "";
    QTest::newRow("a job completed without a summary is no result") << "empty" << ""
                                                                    << "error: 요약 재생성 결과를 받지 못했습니다." << "";
}

void TestRegenerateAgainstDevBackend::jobs()
{
    QFETCH(QString, outcome);
    QFETCH(QString, templateId);
    QFETCH(QString, expected);
    QFETCH(QString, switchedFrom);
    // The outcome has to be set before the job is started below. A duration of 0 ms leaves only
    // the service's own polling wait, far inside the 10 s limit.
    QCOMPARE(m_emulator->control(QStringLiteral("/regen-jobs"),
                                 DevBackendLauncher::Json{{"outcome", outcome.toStdString()}, {"duration_ms", 0}})
                 .status,
             200);

    const json::Json segments = json::Json::array(
        {{{"speaker", "김하늘"}, {"text", "다음 주 일정을 정하죠"}, {"start_time", 0.0}, {"end_time", 2.0}},
         {{"speaker", "박서연"}, {"text", "화요일이 좋겠습니다"}, {"start_time", 2.0}, {"end_time", 4.0}}});
    // Declared before the task because the callback writes to it by reference: it is then
    // destroyed after the task on an early return as well.
    QList<int> progress;
    auto pending = startTask(DesktopRegenerateService::regenerate(
        segments, [] { return false; }, [&progress](int p) { progress << p; },
        templateId.isEmpty() ? std::nullopt : std::optional<QString>(templateId)));
    QVERIFY2(finishTask(pending, 10s), pending->describe().constData());
    // An error of another type is described in full, so it fails the comparison below with a
    // readable text. An empty block list takes the default block and its title instead of reading
    // out of range.
    QString got;
    if (pending->value)
        got = pending->value->summaryBlocks.value(0, DesktopAiSummaryBlock({}, {})).title();
    else if (const auto e = pending->errorAs<DesktopRegenerateError>())
        got = QStringLiteral("error: ") + e->message();
    else
        got = QString::fromUtf8(pending->describe());
    QCOMPARE(got, expected);
    if (pending->value) {
        // An absent label counts as an empty one here, so rows without a switch leave the column
        // empty.
        QCOMPARE(pending->value->switchedFromLabel.value_or(QString()), switchedFrom);
        QVERIFY(pending->value->mindmap);
        // A picture of its own comes with the new mind map: a PNG.
        QVERIFY(QByteArray::fromBase64(pending->value->mindmapImageBase64.value_or(QString()).toLatin1())
                    .startsWith("\x89PNG"));
        QCOMPARE(progress.last(), 100);
    }
}

QTEST_GUILESS_MAIN(TestRegenerateAgainstDevBackend)
#include "TestRegenerateAgainstDevBackend.moc"
