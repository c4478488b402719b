/*
 * Drives DesktopReportService's static calls to their end with runTask and checks what they
 * return, what they leave on disk and what they ask of the server. One backend process serves the
 * whole run, while init() gives each test and each data row a reset server, fresh settings,
 * cleared service state and an empty temporary home. Requests go to that backend until a test
 * calls answerWith(), which swaps RestApiClient's sender for a canned one; from then on m_requests
 * and m_paths record the traffic. Several tests use this to take the server away half-way: a real
 * load first, then status 0.
 */
#include "features/workspace/report/DesktopReportService.h"

#include "AppSeams.h"
#include "DevBackendLauncher.h"
#include "FileBytes.h"
#include "PdfPixels.h"
#include "PdfText.h"
#include "PrivateDesktop.h"
#include "RunTask.h"
#include "core/Settings.h"
#include "features/workspace/report/DesktopReportError.h"
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"
#include "features/workspace/suggestions/RestApiClient.h"
#include "services/backend/BackendError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Report templates, previews, the saved choice and the export, against the devbackend's https REST API and
// against canned answers where the devbackend would not misbehave on purpose.
class TestDesktopReportService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void templatesFallBack_data();
    void templatesFallBack();
    void templatesFromServerAreCached();
    void choiceRoundTrip_data();
    void choiceRoundTrip();
    void previewAddress_data();
    void previewAddress();
    void previewDownloadedOnce();
    void exportsRealDocuments();
    void exportRefusals_data();
    void exportRefusals();
    void reportNames_data();
    void reportNames();

private:
    using Reply = RestApiClient::Reply;
    /// Answers every request with `reply` (status 0: a network failure) and counts them.
    void answerWith(const Reply &reply);
    QString appFile(const char *name) const;
    void writeAppFile(const char *name, const QByteArray &bytes) const;

    // Holds the certificates made once for the run. Every init() points devExtraCaFile at ca.pem
    // in here, so the folder has to last as long as the tests do.
    QTemporaryDir m_tls;
    std::unique_ptr<DevBackendLauncher> m_emulator;
    // A pointer, so that init() can replace the whole home: files one test wrote are gone before
    // the next one looks for them.
    std::unique_ptr<QTemporaryDir> m_home;
    // Puts the settings back in cleanup(). previewAddress() and exportRefusals() change the
    // current settings on their own and rely on this.
    SeamScope m_settings;
    SeamScope m_sender;
    // Counts only what passes through the sender of answerWith(); requests that reach the real
    // backend leave it at 0.
    int m_requests = 0;
    QStringList m_paths;
};

namespace {

// The title lands in both name fields, because arg() replaces every %1. It is pasted into JSON
// text as it is, so it must hold no quote or backslash. The summary writes the date in digits and
// the transcript spells it out, which lets the export test tell which of the two a document
// contains.
json::Json snapshot(const QString &title)
{
    // In a raw literal the \n stays two characters, so it is the JSON parser that turns it into a
    // line break.
    return json::parse(QStringLiteral(R"({
        "fileName": "%1", "downloadName": "%1", "durationSeconds": 95,
        "summary": [{"title": "결정 사항", "text": "- 출시일 1월 15일 확정\n- 사전 예약 이벤트 준비"}],
        "transcript": [{"speaker": "정하준", "text": "출시일은 일월 십오일로 확정되었습니다.", "startMs": 400, "endMs": 4146}]
    })").arg(title).toUtf8()).value();
}

} // namespace

// A failure here makes Qt Test skip all the tests, which could not run without certificates and a
// backend.
void TestDesktopReportService::initTestCase()
{
    QVERIFY(m_tls.isValid());
    QVERIFY2(DevBackendLauncher::makeDevTls(m_tls.path()), "scripts/dev-tls failed");
    // Port 0 lets the system pick a free port, so the address is known only after the start and is
    // read back from the launcher.
    m_emulator = std::make_unique<DevBackendLauncher>(
        QStringList{QStringLiteral("--rest-api-tls"), m_tls.path(), QStringLiteral("--rest-api-port"), QStringLiteral("0")});
    QVERIFY2(m_emulator->started() && !m_emulator->restApiTlsBaseUrl().isEmpty(), qPrintable(m_emulator->startError()));
}

void TestDesktopReportService::cleanupTestCase()
{
    m_emulator.reset();
}

// Runs before every data row as well as before every plain test, so no row sees the files or
// counts of the row before it.
void TestDesktopReportService::init()
{
    QVERIFY(m_emulator->reset());
    Settings settings = Settings::load({}, {});
    settings.backendUrl = m_emulator->baseUrl();
    settings.restApiBaseUrl = m_emulator->restApiTlsBaseUrl();
    settings.devExtraCaFile = m_tls.filePath(QStringLiteral("ca.pem"));
    m_settings = app_seams::settings(settings);
    DesktopSuggestionAuth::resetForTesting();
    // The service keeps downloaded previews in memory across calls; without this a later test
    // would get a picture without any request.
    DesktopReportService::resetForTesting();
    m_home = std::make_unique<QTemporaryDir>();
    // The new home has to exist before its paths go into the environment; from here on the service
    // reads and writes below it.
    DesktopReportService::setEnvironmentForTesting(private_desktop::environment(*m_home));
    m_requests = 0;
    m_paths.clear();
    // Nothing is installed yet, hence the empty first function. The second takes out whatever
    // sender answerWith() has set by the time cleanup() restores the scope.
    m_sender = SeamScope([]() {}, []() { RestApiClient::setSenderForTesting({}); });
}

// Also runs after a failed test, so a canned sender or changed settings do not leak into the next
// one.
void TestDesktopReportService::cleanup()
{
    m_sender.restore();
    m_settings.restore();
    DesktopReportService::setEnvironmentForTesting({});
}

void TestDesktopReportService::answerWith(const Reply &reply)
{
    // The reply is captured by value because callers pass a temporary, while the sender stays
    // installed for later requests, possibly several.
    RestApiClient::setSenderForTesting([this, reply](QByteArray, QString path, QByteArray,
                                                     std::chrono::milliseconds) -> QCoro::Task<Reply> {
        ++m_requests;
        m_paths << path;
        // Thrown inside a coroutine, the error reaches whoever awaits the task, as a refused
        // connection would. The request is already counted by then, so failed attempts show up in
        // m_requests.
        if (reply.status == 0)
            throw BackendError(BackendError::Kind::Network, BackendError::Area::Rest, QStringLiteral("refused"));
        co_return reply;
    });
}

// Depends on the home of the current test, so the path must not be kept from one test to the next.
QString TestDesktopReportService::appFile(const char *name) const
{
    return m_home->filePath(QStringLiteral("config/Velmora AI/") + QLatin1String(name));
}

// The folder does not exist in a fresh home and is made first. A failed check returns from this
// helper only; the test is marked as failed but runs on.
void TestDesktopReportService::writeAppFile(const char *name, const QByteArray &bytes) const
{
    QDir().mkpath(QFileInfo(appFile(name)).path());
    QFile file(appFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each row sets what the server says and what an earlier run left on disk, and names the template
// ids the user should then see, in order.
void TestDesktopReportService::templatesFallBack_data()
{
    QTest::addColumn<int>("status");       // 0: no answer at all
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("cache"); // report_templates.json; empty: none
    QTest::addColumn<QStringList>("ids");
    // The cache file is a bare array, whereas the server wraps its list in an object under
    // "templates".
    const QByteArray cache = R"([{"id":"meeting","name":"회의록","desc":"","previewUrl":null}])";
    QTest::newRow("server down, no cache: the built-in Basic alone") << 0 << QByteArray() << QByteArray()
                                                                     << QStringList{"basic"};
    QTest::newRow("server down: the cached list") << 0 << QByteArray() << cache << QStringList{"meeting"};
    // The request succeeds here, yet an empty list counts as no answer: the cached "meeting" is
    // returned and stays on disk.
    QTest::newRow("an empty list does not replace the cache") << 200 << QByteArray(R"({"templates":[]})") << cache
                                                              << QStringList{"meeting"};
    QTest::newRow("an error status: the cache") << 503 << QByteArray(R"({"detail":"busy"})") << cache
                                                << QStringList{"meeting"};
    QTest::newRow("an HTML page: the cache") << 200 << QByteArray("<html>") << cache << QStringList{"meeting"};
    // Valid JSON of the wrong shape, an object where an array belongs, so the fallback goes one
    // step further, to the built-in template.
    QTest::newRow("a cache that is no list: the built-in") << 0 << QByteArray() << QByteArray(R"({"id":"x"})")
                                                           << QStringList{"basic"};
    // Of the three elements the number 3 is dropped, since it is no object; the one with only a
    // name is kept. That gives two ids, "" and "b".
    QTest::newRow("an element without id stays, with an empty id")
        << 200 << QByteArray(R"({"templates":[{"name":"이름만"},3,{"id":"b","name":"B"}]})") << QByteArray()
        << QStringList{"", "b"};
}

void TestDesktopReportService::templatesFallBack()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, cache);
    QFETCH(QStringList, ids);
    if (!cache.isEmpty())
        writeAppFile("report_templates.json", cache);
    // The content type claims JSON in every row, the HTML one included, so only the body can give
    // the page away.
    answerWith({status, body, "application/json"});
    const auto out = runTask(DesktopReportService::loadTemplates());
    QVERIFY2(out.value, out.describe().constData());
    QStringList got;
    for (const DesktopReportTemplate &t : *out.value)
        got << t.id;
    QCOMPARE(got, ids);
    // Checked only where a cache was written: neither a failure nor an empty list may overwrite
    // it, not even when its content is unusable.
    if (!cache.isEmpty()) {
        QFile file(appFile("report_templates.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), cache);  // left as it was
    }
}

// No sender is installed at first, so the list comes over TLS from the real backend and fills the
// cache in the empty home.
void TestDesktopReportService::templatesFromServerAreCached()
{
    const auto out = runTask(DesktopReportService::loadTemplates());
    QVERIFY2(out.value, out.describe().constData());
    // More than one entry proves that the server answered: the built-in fallback is a single
    // template whose id is "basic" too, so the id alone would prove nothing.
    QVERIFY(out.value->size() > 1);
    QCOMPARE(out.value->front().id, QStringLiteral("basic"));

    // The server goes away; the next load gives what it gave last, previews and all.
    answerWith({0, {}, {}});
    const auto offline = runTask(DesktopReportService::loadTemplates());
    QVERIFY2(offline.value, offline.describe().constData());
    QCOMPARE(*offline.value, *out.value);
}

// Each row is the content of report_prefs.json and the choice read from it. Keys that are absent
// take their own default, so a file with only a format still gives the template "basic".
void TestDesktopReportService::choiceRoundTrip_data()
{
    QTest::addColumn<QByteArray>("prefs");  // empty: no file
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("includeMindmap");
    QTest::addColumn<bool>("showSpeaker");
    QTest::newRow("no file: the default choice") << QByteArray() << "basic" << "pdf" << true << true;
    QTest::newRow("a list instead of an object: the default") << QByteArray("[1,2]") << "basic" << "pdf" << true << true;
    QTest::newRow("broken JSON: the default") << QByteArray("{\"templateId\":") << "basic" << "pdf" << true << true;
    // Only the JSON value false turns an option off; null, a missing key and the text "false" all
    // leave it on.
    QTest::newRow("null mind map counts as on") << QByteArray(R"({"templateId":"meeting","includeMindmap":null})")
                                               << "meeting" << "pdf" << true << true;
    QTest::newRow("false turns an option off") << QByteArray(R"({"format":"docx","includeMindmap":false,"showSpeaker":false})")
                                               << "basic" << "docx" << false << false;
    QTest::newRow("the text \"false\" is not false") << QByteArray(R"({"showSpeaker":"false"})") << "basic" << "pdf"
                                                     << true << true;
    // Reading does not check the format against a list, so a value this code does not know
    // survives instead of turning into "pdf".
    QTest::newRow("an unknown format is kept") << QByteArray(R"({"format":"hwp"})") << "basic" << "hwp" << true << true;
}

// Reads the prepared file first, then saves a changed choice over it and reads again, so saving is
// also tried on top of missing and broken files.
void TestDesktopReportService::choiceRoundTrip()
{
    QFETCH(QByteArray, prefs);
    QFETCH(QString, templateId);
    QFETCH(QString, format);
    QFETCH(bool, includeMindmap);
    QFETCH(bool, showSpeaker);
    if (!prefs.isEmpty())
        writeAppFile("report_prefs.json", prefs);
    const auto read = runTask(DesktopReportService::lastChoice());
    QVERIFY2(read.value, read.describe().constData());
    QCOMPARE(read.value->templateId, templateId);
    QCOMPARE(read.value->format, format);
    QCOMPARE(read.value->options.includeMindmap, includeMindmap);
    QCOMPARE(read.value->options.showSpeaker, showSpeaker);
    QVERIFY(read.value->templateName.isEmpty());

    // What is remembered is what comes back, the template name aside (it is not stored).
    DesktopReportChoice web = *read.value;
    web.format = QStringLiteral("web");
    web.templateName = QStringLiteral("회의록");
    // Neither this option nor the format "web" comes from the rows, so the second read cannot pass
    // by returning the old file or the defaults.
    web.options.includeTranscript = false;
    QVERIFY(runTask(DesktopReportService::remember(web)).value);
    const auto again = runTask(DesktopReportService::lastChoice());
    QVERIFY(again.value);
    web.templateName.clear();
    QCOMPARE(*again.value, web);
    QFile file(appFile("report_prefs.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The keys keep the order they were written in; in an object sorted by name, "format" would
    // come before "templateId".
    QCOMPARE(json::parse(file.readAll()).value().begin().key(), std::string("templateId"));
}

// The path comes from the server and is joined to the base address. The refused rows are paths
// that would lead the joined address to another host or port, and with it the token.
void TestDesktopReportService::previewAddress_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fetched");
    const QString api = QStringLiteral("https://api.velmora.example");
    QTest::newRow("/ok.png: the API's own path") << api << "/ok.png" << true;
    // The base may have a path of its own; what counts is that the preview path starts with a
    // single slash.
    QTest::newRow("under a base with a path") << "https://127.0.0.1:54322/maker-api" << "/ai/report_previews/basic.png"
                                              << true;
    QTest::newRow(".evil.com/x would extend the host") << api << ".evil.com/x" << false;
    QTest::newRow("@evil.com/x would make the host user info") << api << "@evil.com/x" << false;
    QTest::newRow("//evil.com/x is another host") << api << "//evil.com/x" << false;
    // The C++ escape stands for one backslash. A parser that reads it as a slash sees two slashes,
    // and so a new host.
    QTest::newRow("/\\evil.com is another host to some parsers") << api << "/\\evil.com/x" << false;
    QTest::newRow("a full address is not a path") << api << "https://evil.com/x.png" << false;
    QTest::newRow(":8443/x would change the port") << api << ":8443/x" << false;
    QTest::newRow("an http base never sends the token") << "http://api.velmora.example" << "/ok.png" << false;
}

// Tests the rule twice: as the plain function, and through preview(), where a refusal must also
// mean that nothing was sent.
void TestDesktopReportService::previewAddress()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(bool, fetched);
    QCOMPARE(DesktopReportService::isFetchablePreview(base, path), fetched);

    // And through preview(): no request at all for a refused path.
    Settings settings = Settings::current();
    settings.restApiBaseUrl = base;
    Settings::setCurrent(settings);  // put back by the settings scope
    answerWith({200, "\x89PNG", "image/png"});
    const auto out = runTask(DesktopReportService::preview({QStringLiteral("t"), {}, {}, path}));
    // A refused path is no error: the task succeeds and its value is an empty optional, so a
    // caller needs no error handling for a missing picture.
    QVERIFY(out.value);
    QCOMPARE(out.value->has_value(), fetched);
    QCOMPARE(m_requests, fetched ? 1 : 0);
}

void TestDesktopReportService::previewDownloadedOnce()
{
    const auto list = runTask(DesktopReportService::loadTemplates());
    QVERIFY2(list.value, list.describe().constData());
    const DesktopReportTemplate first = list.value->front();
    QVERIFY(first.previewUrl);
    // Still answered by the real backend, so this download is not in m_requests, and the 0 checked
    // further down covers the repeated calls alone.
    const auto png = runTask(DesktopReportService::preview(first));
    QVERIFY(png.value && png.value->has_value());
    QVERIFY(png.value->value().startsWith("\x89PNG"));

    // From memory afterwards, even with the server gone; a template without a path asks nothing.
    answerWith({0, {}, {}});
    const auto again = runTask(DesktopReportService::preview(first));
    QVERIFY(again.value && again.value->has_value());
    QCOMPARE(again.value->value(), png.value->value());
    // Relies on the backend listing a template without a preview last; the next check fails if
    // that order changes.
    const DesktopReportTemplate noPreview = list.value->back();
    QVERIFY(!noPreview.previewUrl);
    QVERIFY(!runTask(DesktopReportService::preview(noPreview)).value->has_value());
    QCOMPARE(m_requests, 0);

    // A failed download is not kept: the next call asks again.
    DesktopReportService::resetForTesting();
    // The reset has dropped the remembered picture, so both calls go to the dead server. Each
    // gives an empty optional and adds one request, which makes 2.
    QVERIFY(!runTask(DesktopReportService::preview(first)).value->has_value());
    QVERIFY(!runTask(DesktopReportService::preview(first)).value->has_value());
    QCOMPARE(m_requests, 2);
}

// The documents are made by the real backend and then opened again, so the test covers the
// request, the content and the file on disk together.
void TestDesktopReportService::exportsRealDocuments()
{
    const QString title = QStringLiteral("신제품 출시 준비");
    // The format is left alone: a default choice is a PDF, as the file name checked below shows.
    DesktopReportChoice pdf;
    pdf.templateId = QStringLiteral("meeting");
    const auto first = runTask(DesktopReportService::exportToDesktop(pdf, snapshot(title)));
    QVERIFY2(first.value, first.describe().constData());
    QCOMPARE(*first.value, private_desktop::file(*m_home, QStringLiteral("신제품 출시 준비.pdf")));
    // Read back as typed: the spaces are spaces (a font whose control codes share the space's glyph gives them
    // the text U+0001).
    const QString text = pdf_text::text(*first.value);
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("출시일 1월 15일 확정")), qPrintable(text));
    QVERIFY(!text.contains(QChar(0x0001)));
    // In the look of the template chosen, not of the first one: the meeting template's green banner on top.
    const QImage page = pdf_pixels::firstPage(file_bytes::read(*first.value));
    QVERIFY2(!page.isNull(), "poppler's pdftoppm could not draw the PDF");
    // The banner has to start in the top eighth of the page and be at least 15 long, so a thin
    // line or a patch of the same green further down does not pass.
    const pdf_pixels::Run banner = pdf_pixels::longestRun(page, page.width() * 4 / 5, 0x2f855a);
    QVERIFY2(banner.length >= 15 && banner.start < page.height() / 8, qPrintable(QString::number(banner.length)));

    // The same name again: "(1)" before the extension, the first file untouched.
    const auto second = runTask(DesktopReportService::exportToDesktop(pdf, snapshot(title)));
    QVERIFY2(second.value, second.describe().constData());
    QCOMPARE(QFileInfo(*second.value).fileName(), QStringLiteral("신제품 출시 준비(1).pdf"));

    // Copied from the PDF choice, so the template stays the same. The name gets no "(1)", because
    // no .docx of that name exists yet.
    DesktopReportChoice docx = pdf;
    docx.format = QStringLiteral("docx");
    docx.options.includeTranscript = false;
    const auto word = runTask(DesktopReportService::exportToDesktop(docx, snapshot(title)));
    QVERIFY2(word.value, word.describe().constData());
    QCOMPARE(QFileInfo(*word.value).fileName(), QStringLiteral("신제품 출시 준비.docx"));
    const QString xml = QString::fromUtf8(DevBackendLauncher::docxDocumentXml(*word.value));
    QVERIFY2(xml.contains(title), qPrintable(xml));
    // The spelled-out date occurs only in the transcript, so its absence shows that the option
    // reached the server.
    QVERIFY2(!xml.contains(QStringLiteral("일월 십오일")), "the transcript was left out, so its text is not there");
}

// Each row pairs a base address and an answer with the exact message the user gets and the number
// of requests it may take to get there.
void TestDesktopReportService::exportRefusals_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests");
    const QString https = QStringLiteral("https://api.velmora.example");
    // The canned answer would pass as a PDF, so the refusal can come only from the http base.
    QTest::newRow("an http REST API is refused before any request")
        << "http://api.velmora.example" << 200 << QByteArray("%PDF-1.4") << "pdf"
        << "HTTPS 가 아닌 서버 요청은 차단됩니다." << 0;
    QTest::newRow("status with a text detail: the detail") << https << 422 << QByteArray(R"({"detail":"내용이 없습니다."})")
                                                           << "pdf" << "내용이 없습니다." << 1;
    // Only a text detail is fit to show. A list is not, so the message falls back to the status
    // number.
    QTest::newRow("a detail that is a list: the status") << https << 422 << QByteArray(R"({"detail":[{"msg":"x"}]})")
                                                         << "pdf" << "서버 오류 (422)" << 1;
    QTest::newRow("an HTML error page: the status") << https << 502 << QByteArray("<html>Bad gateway</html>") << "docx"
                                                    << "서버 오류 (502)" << 1;
    QTest::newRow("200 with an HTML page is no PDF") << https << 200 << QByteArray("<html>login</html>") << "pdf"
                                                     << "보고서를 만들지 못했습니다. 잠시 후 다시 시도해 주세요." << 1;
    // The start of the body is compared with the format asked for: a good PDF is still a failure
    // when a DOCX was wanted.
    QTest::newRow("a PDF where a DOCX was asked for") << https << 200 << QByteArray("%PDF-1.4 ...") << "docx"
                                                      << "보고서를 만들지 못했습니다. 잠시 후 다시 시도해 주세요." << 1;
    QTest::newRow("an empty body is no document") << https << 200 << QByteArray() << "web"
                                                  << "보고서를 만들지 못했습니다. 잠시 후 다시 시도해 주세요." << 1;
}

void TestDesktopReportService::exportRefusals()
{
    QFETCH(QString, base);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, format);
    QFETCH(QString, message);
    QFETCH(int, requests);
    Settings settings = Settings::current();
    settings.restApiBaseUrl = base;
    Settings::setCurrent(settings);
    answerWith({status, body, {}});
    DesktopReportChoice choice;
    choice.format = format;
    const auto out = runTask(DesktopReportService::exportToDesktop(choice, snapshot(QStringLiteral("회의"))));
    // Network, status and content problems all have to arrive as this one type, whose message is
    // ready to be shown.
    const auto error = out.errorAs<DesktopReportError>();
    QVERIFY2(error, out.describe().constData());
    QCOMPARE(error->message(), message);
    QCOMPARE(m_requests, requests);
    // A refused export leaves nothing on the desktop, not even an empty file.
    QVERIFY(QDir(m_home->filePath(QStringLiteral("Desktop"))).isEmpty());
    // "web" is expected on the PDF path; only "docx" has its own. With no request there is no path
    // to compare.
    if (requests == 1)
        QCOMPARE(m_paths, QStringList{format == QLatin1String("docx") ? "/ai/export_docx" : "/ai/export_pdf"});
}

void TestDesktopReportService::reportNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // The colon becomes a space next to the one already there, and the two shrink to one.
    QTest::newRow("slash and colon become spaces, runs one space") << "회의/정리: 1차" << "회의 정리 1차";
    QTest::newRow("every listed character") << "a\\b/c:d*e?f\"g<h>i|j" << "a b c d e f g h i j";
    // Nothing printable is left after cleaning, so the fallback name steps in; a file name is
    // never empty.
    QTest::newRow("only control characters: 보고서") << QString::fromUtf8("\x01\x02\n\t") << "보고서";
    QTest::newRow("a newline inside becomes a space") << "첫 줄\n둘째 줄" << "첫 줄 둘째 줄";
    QTest::newRow("100 characters: the first 80") << QString(100, QLatin1Char('x')) << QString(80, QLatin1Char('x'));
    // The two spaces shrink to one before the cut, which leaves 82 characters. The first 80 are 79
    // x and that space, and it stays because no trimming follows the cut.
    QTest::newRow("the cut keeps a space at its end") << QString(79, QLatin1Char('x')) + "  yy"
                                                      << QString(79, QLatin1Char('x')) + " ";
    // The emoji takes two UTF-16 units, numbers 80 and 81. Cutting at 80 would split the pair, so
    // the cut moves back to 79.
    QTest::newRow("never half of a character") << QString(79, QLatin1Char('x')) + QString::fromUtf8("😀")
                                               << QString(79, QLatin1Char('x'));
    // Windows opens a device for these names, whatever extension follows.
    QTest::newRow("a device name gets _") << "CON" << "CON_";
    // The part before the first dot decides, in either case of letters, so the underscore goes in
    // front of the dot and not at the end.
    QTest::newRow("a device name in lower case with a dot after it") << "lpt1.백업" << "lpt1_.백업";
    QTest::newRow("COM9 is a device, COM10 is not") << "com10" << "com10";
    QTest::newRow("a device name inside a longer word is a word") << "CONSOLE 회의" << "CONSOLE 회의";
    // A right-to-left override makes "보고서\u202Efdp.exe" show as "보고서exe.pdf".
    QTest::newRow("bidirectional controls are removed")
        << QString::fromUtf8("보고서\u202Efdp.exe\u2066x\u2069") << QString::fromUtf8("보고서fdp.exex");
}

// Needs neither server nor files: the rule is called directly, without the extension that the
// export adds to the name.
void TestDesktopReportService::reportNames()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(DesktopReportService::sanitize(title), expected);
}

// The guiless main creates only a QCoreApplication, so these tests run without a display; the
// QImage used for the banner needs none.
QTEST_GUILESS_MAIN(TestDesktopReportService)
#include "TestDesktopReportService.moc"
