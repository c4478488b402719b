/*
 * Fetches report templates, previews and rendered documents through RestApiClient, and keeps the
 * last template list and the last choice in two JSON files. Loading templates, previews and the
 * stored choice falls back to something usable on failure, while the export throws so that the
 * user learns why nothing was saved. exportToDesktop() builds on exportBytes(), which checks the
 * address, the status and the first bytes before it makes a file name. Two pieces of state last
 * for the process: the preview cache and an environment override that decides where files are read
 * and written.
 */
#include "features/workspace/report/DesktopReportService.h"

#include "core/OwnerOnly.h"
#include "core/RoamingFolder.h"
#include "core/Settings.h"
#include "core/Utf8.h"
#include "features/workspace/report/DesktopReportError.h"
#include "features/workspace/report/ReportTexts.h"
#include "features/workspace/suggestions/RestApiClient.h"
#include "services/pdf/DesktopFolder.h"
#include "services/pdf/NewFileWriter.h"
#include "services/pdf/PortableFileName.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QUrl>

namespace {

constexpr char kPrefsFile[] = "report_prefs.json";
constexpr char kTemplatesFile[] = "report_templates.json";
constexpr char kTemplatesPath[] = "/ai/report_templates";
constexpr char kExportPdfPath[] = "/ai/export_pdf";
constexpr char kExportDocxPath[] = "/ai/export_docx";
constexpr char kDocxType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
constexpr char kPdfType[] = "application/pdf";
constexpr qsizetype kMaxNameUnits = 80;

// Set only through setEnvironmentForTesting(); while it is empty, environment() asks the system
// anew on each call.
std::optional<QProcessEnvironment> g_environment;

QProcessEnvironment environment()
{
    return g_environment.value_or(QProcessEnvironment::systemEnvironment());
}

QHash<QString, QByteArray> &previewCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

QString appFile(const char *name)
{
    return QDir(RoamingFolder::folder({}, environment())).filePath(QString::fromLatin1(name));
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and commit() renames it over the target, so a reader
    // finds either the old content or the new, not a mixture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;  // a failure leaves the old file; nothing to tell the user
    (void)file.setPermissions(OwnerOnly::kFileRights);  // also where an earlier run left it readable to others
    // After a short write commit() is skipped, and the destructor then throws the temporary file
    // away.
    if (file.write(bytes) == bytes.size())
        file.commit();
}

// Gives nothing both for a file that cannot be opened and for content that does not parse; callers
// treat the two alike, as nothing stored.
std::optional<json::Json> readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return json::parse(file.readAll());
}

// Elements that are not objects are skipped rather than spoiling the list: an array of one object,
// a 5 and a null gives one template. Anything but an array gives an empty list.
QList<DesktopReportTemplate> templatesOf(const json::Json &list)
{
    QList<DesktopReportTemplate> templates;
    if (!list.is_array())
        return templates;
    for (const json::Json &element : list)
        if (element.is_object())
            templates.append(DesktopReportTemplate::fromJson(element));
    return templates;
}

bool isHttps(const QString &address)
{
    // QUrl lower-cases the scheme when it parses, so the comparison needs only the lower-case
    // form. With an empty base the address is just the path, which has no scheme and is refused.
    const QUrl url(address);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QList<DesktopReportTemplate> loadCache()
{
    const std::optional<json::Json> cached = readJsonFile(appFile(kTemplatesFile));
    return cached ? templatesOf(*cached) : QList<DesktopReportTemplate>();
}

// An empty list stands for a base that is not https, a status other than 200 or an answer that is
// not an object. An undecodable body throws instead; loadTemplates() treats both outcomes as a
// reason to use the cache.
QCoro::Task<QList<DesktopReportTemplate>> fetchTemplates()
{
    const QString path = QString::fromLatin1(kTemplatesPath);
    if (!isHttps(Settings::current().restApiBaseUrl + path))
        co_return QList<DesktopReportTemplate>();
    const RestApiClient::Reply reply = co_await RestApiClient::send("GET", path, {}, DesktopReportService::kListTimeout);
    if (reply.status != 200)
        co_return QList<DesktopReportTemplate>();
    const std::optional<json::Json> answer = json::parse(reply.body);
    if (!answer)
        throw DesktopReportError(u("undecodable template list"));
    if (!answer->is_object())
        co_return QList<DesktopReportTemplate>();
    co_return templatesOf(json::at(*answer, "templates"));
}

// DOCX files are ZIP archives and begin with "PK", PDF files with "%PDF". Only these opening bytes
// are compared, which is enough to turn away an HTML page or an empty body.
bool looksLike(const QByteArray &bytes, bool docx)
{
    return docx ? bytes.startsWith("PK") : bytes.startsWith("%PDF");
}

} // namespace

QCoro::Task<QList<DesktopReportTemplate>> DesktopReportService::loadTemplates()
{
    QList<DesktopReportTemplate> fetched;
    try {
        fetched = co_await fetchTemplates();
    } catch (...) {
        fetched.clear();  // any failure falls back to the cache
    }
    // Only a list with entries replaces the stored one, so a failed request or an empty answer
    // cannot wipe the cache that is read next.
    if (!fetched.isEmpty()) {
        json::Json list = json::Json::array();
        for (const DesktopReportTemplate &t : fetched)
            list.push_back(t.toJson());
        writeWhole(appFile(kTemplatesFile), json::dump(list));
        co_return fetched;
    }
    const QList<DesktopReportTemplate> cached = loadCache();
    if (!cached.isEmpty())
        co_return cached;
    co_return QList<DesktopReportTemplate>{DesktopReportTemplate::builtIn()};
}

QCoro::Task<DesktopReportChoice> DesktopReportService::lastChoice()
{
    DesktopReportChoice choice;
    const std::optional<json::Json> stored = readJsonFile(appFile(kPrefsFile));
    if (!stored || !stored->is_object())
        co_return choice;
    // The values of a freshly made choice serve as fallbacks for the two texts. The options are
    // read from the top level of the same object, because remember() writes them there beside
    // templateId and format.
    choice.templateId = json::textAt(*stored, "templateId", choice.templateId);
    choice.options = DesktopReportOptions::fromJson(*stored);
    choice.format = json::textAt(*stored, "format", choice.format);
    co_return choice;
}

QCoro::Task<> DesktopReportService::remember(DesktopReportChoice choice)
{
    json::Json out = json::Json::object();
    out["templateId"] = json::str(choice.templateId);
    out["format"] = json::str(choice.format);
    const json::Json options = choice.options.toJson();  // items() of a temporary would outlive it
    for (const auto &[key, value] : options.items())
        out[key] = value;
    writeWhole(appFile(kPrefsFile), json::dump(out));
    co_return;
}

bool DesktopReportService::isFetchablePreview(const QString &base, const QString &previewPath)
{
    // The access token travels in the signed headers: a path that could name another host ("//host/x",
    // ".host/x" glued to the base's host, "@host/x" as user info) must never be asked for.
    if (!previewPath.startsWith(QLatin1Char('/')) || previewPath.startsWith(QLatin1String("//")) ||
        previewPath.startsWith(QLatin1String("/\\")))
        return false;
    // The address is joined just as the request would join it, then compared after parsing; this
    // catches what the prefix tests above let through.
    const QUrl baseUrl(base);
    const QUrl built(base + previewPath);
    // A port that is not given is -1 on both sides and compares equal. A base that itself carries
    // user info is refused too, since the user info shows up in the joined address.
    return isHttps(base) && built.isValid() && built.scheme() == baseUrl.scheme() && built.host() == baseUrl.host() &&
           built.port() == baseUrl.port() && built.userInfo().isEmpty();
}

// The template is taken by value so that it lives in the coroutine's frame; a reference could
// dangle while the request is awaited.
QCoro::Task<std::optional<QByteArray>> DesktopReportService::preview(DesktopReportTemplate reportTemplate)
{
    if (!reportTemplate.previewUrl || reportTemplate.previewUrl->isEmpty())
        co_return std::nullopt;
    // The key is the template id, not the path. Entries get in only after passing the address
    // check below, so a hit skips it.
    const auto cached = previewCache().constFind(reportTemplate.id);
    if (cached != previewCache().constEnd())
        co_return *cached;
    const QString path = *reportTemplate.previewUrl;
    if (!isFetchablePreview(Settings::current().restApiBaseUrl, path))
        co_return std::nullopt;
    try {
        const RestApiClient::Reply reply = co_await RestApiClient::send("GET", path, {}, kPreviewTimeout);
        if (reply.status != 200)
            co_return std::nullopt;
        previewCache().insert(reportTemplate.id, reply.body);
        co_return reply.body;
    } catch (...) {
        co_return std::nullopt;  // a later call tries again
    }
}

QString DesktopReportService::sanitize(const QString &name)
{
    static const QString kReplaced = QStringLiteral("\\/:*?\"<>|");
    QString cleaned = PortableFileName::withoutBidiControls(name);
    for (QChar &c : cleaned)
        if (c.unicode() < 0x20 || kReplaced.contains(c))
            c = QLatin1Char(' ');
    // simplified() also folds the spaces just put in: "Q1/Q2: plan" becomes "Q1 Q2  plan" and then
    // "Q1 Q2 plan".
    cleaned = PortableFileName::avoidingDeviceName(cleaned.simplified());
    if (cleaned.isEmpty())
        return u(report_texts::kDefaultFileName);
    // The limit covers the name without its extension; exportBytes() appends that afterwards, so a
    // full name can reach 80 + 5 = 85 units with ".docx".
    if (cleaned.size() > kMaxNameUnits) {
        // A high surrogate at index 79 has its partner at index 80, just past the cut. Keeping it
        // would leave half a character, so such a name is cut to 79 units.
        const bool splitsPair = cleaned.at(kMaxNameUnits - 1).isHighSurrogate();
        cleaned.truncate(splitsPair ? kMaxNameUnits - 1 : kMaxNameUnits);
    }
    return cleaned;
}

QCoro::Task<DesktopReportExport> DesktopReportService::exportBytes(DesktopReportChoice choice, json::Json snapshot)
{
    const bool docx = choice.isDocx();
    const QString path = QString::fromLatin1(docx ? kExportDocxPath : kExportPdfPath);
    // Checked before the body is put together, so that no report content leaves over an
    // unencrypted connection.
    if (!isHttps(Settings::current().restApiBaseUrl + path))
        throw DesktopReportError(u(report_texts::kNotHttps));

    // The template id and the options are written over a copy of the snapshot, so they win over
    // members of the same name. A snapshot that is not an object adds nothing to the body.
    json::Json body = snapshot.is_object() ? snapshot : json::Json::object();
    body["template"] = json::str(choice.templateId);
    const json::Json options = choice.options.toJson();  // items() of a temporary would outlive it
    for (const auto &[key, value] : options.items())
        body[key] = value;
    const RestApiClient::Headers replaced{{"Content-Type", "application/json"},
                                          {"Accept", QByteArray(docx ? kDocxType : kPdfType)}};
    const RestApiClient::Reply reply =
        co_await RestApiClient::send("POST", path, json::dump(body), kExportTimeout, replaced);

    // The server's own "detail" text is preferred when the error body is an object holding it as a
    // string. Otherwise the status fills the general sentence: 502 gives "서버 오류 (502)".
    if (reply.status != 200) {
        QString message = u(report_texts::kServerErrorOpen) + QString::number(reply.status) +
                          u(report_texts::kServerErrorClose);
        const std::optional<json::Json> answer = json::parse(reply.body);
        if (answer && answer->is_object() && json::at(*answer, "detail").is_string())
            message = json::textAt(*answer, "detail");
        throw DesktopReportError(message);
    }
    // A proxy's error page or a cut-off answer must not land on the Desktop as a broken document.
    if (!looksLike(reply.body, docx))
        throw DesktopReportError(u(report_texts::kExportFailed));

    // downloadName comes before fileName, and only a null value moves on to the next. An empty
    // downloadName therefore does not lead to fileName; sanitize() turns it into the default name.
    const json::Json &download = json::at(snapshot, "downloadName");
    const json::Json &fallback = json::at(snapshot, "fileName");
    const QString title = !download.is_null() ? json::text(download)
                          : !fallback.is_null() ? json::text(fallback)
                                                : u(report_texts::kDefaultFileName);
    DesktopReportExport result;
    result.bytes = reply.body;
    // The extension is added after cleaning, so shortening a long title cannot cut it off.
    result.fileName = sanitize(title) + (docx ? u(".docx") : u(".pdf"));
    co_return result;
}

QCoro::Task<QString> DesktopReportService::exportToDesktop(DesktopReportChoice choice, json::Json snapshot)
{
    // Rendering comes first: an export that is refused throws here, before a folder is looked up
    // or a file is created.
    const DesktopReportExport rendered = co_await exportBytes(std::move(choice), std::move(snapshot));
    const QString folder = co_await DesktopFolder::locate(DesktopFolder::Fallbacks::Reports, environment());
    // A taken name gets "(1)", "(2)", ... before its extension.
    const NewFileWriter::Outcome written = NewFileWriter::write(
        folder, rendered.fileName, [](int n) { return u("(") + QString::number(n) + u(")"); }, rendered.bytes);
    // The writer's error text becomes the message of the exception, so the caller handles a failed
    // write like a refused export.
    if (!written.ok())
        throw DesktopReportError(written.error);
    co_return written.path;
}

void DesktopReportService::setEnvironmentForTesting(const QProcessEnvironment &environment)
{
    if (environment.isEmpty())
        g_environment.reset();
    else
        g_environment = environment;
}

void DesktopReportService::resetForTesting()
{
    // Only the images are dropped. An environment set for a test stays in force until
    // setEnvironmentForTesting() is called with an empty one.
    previewCache().clear();
}
