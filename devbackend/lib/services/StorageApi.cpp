/*
 * Answers object storage requests by matching the route's prefix and method, checking who may
 * touch the object, and reading or writing it through the shared State. Uploads, signing and
 * downloads outside the public and signed routes first resolve the bearer token to a user id
 * through RestApi. Signing puts the object's path and an expiry in a token, and a signed download
 * later checks that token instead of the caller. Both kinds of download end in the same response
 * builder, so their headers agree. Refusals are returned early, before any state is changed.
 */
#include "services/StorageApi.h"

#include "server/ErrorShapes.h"
#include "services/RestApi.h"
#include "model/Jwt.h"
#include "model/State.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

namespace devbackend {

namespace {

// This prefix also begins the three below it, so handle has to test it last; otherwise
// "/object/sign/media/a.png" would be read as an object in a bucket named "sign".
constexpr char kObjectPrefix[] = "/object/";
constexpr char kPublicPrefix[] = "/object/public/";
constexpr char kAuthenticatedPrefix[] = "/object/authenticated/";
constexpr char kSignPrefix[] = "/object/sign/";

HttpResponse rlsRefusal()
{
    return errors::storage(400, QStringLiteral("403"), QStringLiteral("Unauthorized"),
                           QStringLiteral("new row violates row-level security policy"));
}

// Also the answer to reads the caller may not make, so a forbidden object looks the same as a
// missing one.
HttpResponse objectNotFound()
{
    return errors::storage(400, QStringLiteral("404"), QStringLiteral("not_found"), QStringLiteral("Object not found"));
}

// Object names as the storage service accepts them: no empty, "." or ".." segment, no control characters.
bool validName(const QString &name)
{
    // The limit counts UTF-16 units, not bytes. The split below turns a leading, trailing or
    // doubled slash into an empty segment, so "/a", "a/" and "a//b" are all refused.
    if (name.isEmpty() || name.size() > 1024)
        return false;
    for (const QString &segment : name.split(QLatin1Char('/')))
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

struct Upload
{
    QByteArray bytes;
    QString contentType;
    QString cacheControl;
};

// The file and the cacheControl field of a multipart/form-data body (the form browsers' clients send).
std::optional<Upload> readMultipart(const QByteArray &body, const QByteArray &contentType)
{
    // Takes the boundary with or without quotes. Its case matters, so the caller must pass the
    // header as it was received, not lower-cased.
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto match = boundaryPattern.match(QString::fromLatin1(contentType));
    if (!match.hasMatch())
        return std::nullopt;
    // With boundary=abc each part starts at "--abc" and the body closes with "--abc--"; the loop
    // tells the two apart by the two bytes after the delimiter.
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    Upload upload;
    bool haveFile = false;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        qsizetype start = pos + delimiter.size();
        if (body.mid(start, 2) == "--")
            break;
        start = body.indexOf("\r\n", start);
        if (start < 0)
            break;
        start += 2;
        // The line break before a delimiter belongs to the delimiter, so it is left out of the
        // content and a file keeps its exact bytes. A part with no delimiter after it means a
        // cut-off body, which is refused as a whole.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            return std::nullopt;
        const QByteArray part = body.mid(start, next - start);
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split < 0)
            return std::nullopt;
        // Lower-cased only for finding the field names below. The content type is taken from the
        // original header lines, so its value keeps its case.
        const QByteArray head = part.left(split).toLower();
        const QByteArray content = part.mid(split + 4);
        QByteArray partType;
        for (const QByteArray &line : part.left(split).split('\n'))
            if (line.trimmed().toLower().startsWith("content-type:"))
                partType = line.mid(line.indexOf(':') + 1).trimmed();
        if (head.contains("name=\"cachecontrol\"")) {
            // The field may come before or after the file, since the loop goes on through the
            // parts until the closing delimiter.
            upload.cacheControl = QString::fromUtf8(content).trimmed();
        } else if (!haveFile && (head.contains("filename=") || head.contains("name=\"\""))) {
            // The first file part wins; later ones are skipped. A part with an empty field name
            // counts as a file even without a file name.
            upload.bytes = content;
            upload.contentType = QString::fromLatin1(partType);
            haveFile = true;
        }
        // Steps over the line break found with the delimiter, so that pos is again at the
        // delimiter's first dash, as the top of the loop expects.
        pos = next + 2;
    }
    if (!haveFile)
        return std::nullopt;
    return upload;
}

// A bare number is taken as seconds: "60" becomes "max-age=60". An empty value gets one hour, and
// other text such as "no-cache" is kept unchanged.
QString normaliseCacheControl(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("max-age=3600");
    bool numeric = false;
    value.toLongLong(&numeric);
    return numeric ? QStringLiteral("max-age=") + value : value;
}

} // namespace

// Under the sign prefix only reads are open. A POST there makes a new address and has to come from
// a known caller.
bool StorageApi::isOpenRoute(const QString &route, const QByteArray &method)
{
    // A signed address is opened as it is, by anyone who holds it (a player, a browser): the token is the key.
    return route.startsWith(QLatin1String(kPublicPrefix))
           || (route.startsWith(QLatin1String(kSignPrefix)) && (method == "GET" || method == "HEAD"));
}

// Three outcomes: a refusal when the token is not accepted, no refusal with a user id for a
// signed-in user, and no refusal with an empty id for another role. Callers must therefore check
// for the empty id themselves before giving access.
std::optional<HttpResponse> StorageApi::caller(const HttpRequest &request, QString *userId) const
{
    Json claims;
    if (auto refused = m_rest.claimsOf(request, &claims)) {
        // The REST refusal has another shape, so only its message is carried over into a storage
        // error; a body that does not parse is treated as an empty object.
        const auto body = parseJson(refused->body).value_or(Json::object());
        return errors::storage(401, QStringLiteral("401"), QStringLiteral("InvalidJWT"), textAt(body, "message"));
    }
    *userId = textAt(claims, "role") == QLatin1String("authenticated") ? textAt(claims, "sub") : QString();
    return std::nullopt;
}

HttpResponse StorageApi::handle(const HttpRequest &request, const QString &route)
{
    const QByteArray &m = request.method;
    // Splits at the first slash only: "media/u1/a.png" gives bucket "media" and name "u1/a.png".
    // Without a slash the whole text is the bucket and the name is empty.
    auto splitBucket = [](const QString &rest, QString *bucket, QString *name) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        *bucket = slash < 0 ? rest : rest.left(slash);
        *name = slash < 0 ? QString() : rest.mid(slash + 1);
    };
    QString bucket, name;
    if (route.startsWith(QLatin1String(kPublicPrefix)) && (m == "GET" || m == "HEAD")) {
        splitBucket(route.mid(int(strlen(kPublicPrefix))), &bucket, &name);
        return download(request, bucket, name, true);
    }
    if (route.startsWith(QLatin1String(kSignPrefix))) {
        splitBucket(route.mid(int(strlen(kSignPrefix))), &bucket, &name);
        if (m == "POST")
            return sign(request, bucket, name);
        if (m == "GET" || m == "HEAD")
            return signedDownload(request, bucket, name);
    }
    if (route.startsWith(QLatin1String(kAuthenticatedPrefix)) && (m == "GET" || m == "HEAD")) {
        splitBucket(route.mid(int(strlen(kAuthenticatedPrefix))), &bucket, &name);
        return download(request, bucket, name, false);
    }
    if (route.startsWith(QLatin1String(kObjectPrefix))) {
        splitBucket(route.mid(int(strlen(kObjectPrefix))), &bucket, &name);
        if (m == "POST" || m == "PUT")
            return upload(request, bucket, name, m == "PUT");
        if (m == "GET" || m == "HEAD")
            return download(request, bucket, name, false);
    }
    return errors::storage(404, QStringLiteral("404"), QStringLiteral("Not Found"),
                           QStringLiteral("Route %1:%2 not found").arg(QString::fromLatin1(m), route));
}

// Serves both POST and PUT, with update set for PUT. Token, bucket, name, ownership, body, size,
// type and existence are checked in that order, and the object is stored only after the last
// check, so a refused upload leaves nothing behind.
HttpResponse StorageApi::upload(const HttpRequest &request, const QString &bucketName, const QString &name,
                                bool update)
{
    QString userId;
    if (auto refused = caller(request, &userId))
        return *refused;
    Json *bucket = m_state.bucket(bucketName);
    if (!bucket)
        return errors::storage(400, QStringLiteral("404"), QStringLiteral("Bucket not found"),
                               QStringLiteral("Bucket not found"));
    if (!validName(name))
        return errors::storage(400, QStringLiteral("400"), QStringLiteral("InvalidKey"),
                               QStringLiteral("Invalid key: %1").arg(name));
    // The app's buckets let a signed-in user write only under a folder named after their own id.
    if (userId.isEmpty() || (bucket->value("owner_folder", false) && name.section(QLatin1Char('/'), 0, 0) != userId))
        return rlsRefusal();

    Upload upload;
    const QByteArray contentType = request.header("content-type");
    if (contentType.toLower().startsWith("multipart/form-data")) {
        const auto parsed = readMultipart(request.body, contentType);
        if (!parsed)
            return errors::storage(400, QStringLiteral("400"), QStringLiteral("Error"),
                                   QStringLiteral("The multipart body could not be read"));
        upload = *parsed;
    } else {
        // A raw body is the file itself, so its type and cache lifetime come from the request
        // headers instead of from form parts.
        upload.bytes = request.body;
        upload.contentType = QString::fromLatin1(contentType);
        upload.cacheControl = QString::fromLatin1(request.header("cache-control"));
    }
    if (upload.contentType.isEmpty())
        upload.contentType = QStringLiteral("text/plain;charset=UTF-8");

    // A missing or zero limit means no limit. The size compared is that of the extracted file, not
    // of the multipart body around it.
    const qint64 limit = bucket->value("file_size_limit", qint64(0));
    if (limit > 0 && upload.bytes.size() > limit)
        return errors::storage(400, QStringLiteral("413"), QStringLiteral("Payload too large"),
                               QStringLiteral("The object exceeded the maximum allowed size"));
    const Json allowed = bucket->value("allowed_mime_types", Json::array());
    if (allowed.is_array() && !allowed.empty()) {
        // Parameters are cut off before the comparison, so "image/png; charset=x" is looked up as
        // "image/png". The match is exact, and an empty list lets every type through.
        const std::string type = toStd(upload.contentType.section(QLatin1Char(';'), 0, 0).trimmed());
        if (std::find(allowed.begin(), allowed.end(), Json(type)) == allowed.end())
            return errors::storage(400, QStringLiteral("415"), QStringLiteral("invalid_mime_type"),
                                   QStringLiteral("mime type %1 is not supported").arg(toQt(type)));
    }

    // Only a POST looks at this header: without it an existing object is a duplicate, with it the
    // object is replaced. A PUT needs the object to exist already, whatever the header says.
    const bool upsert = request.header("x-upsert").trimmed().toLower() == "true";
    const bool exists = m_state.findObject(bucketName, name) != nullptr;
    if (update && !exists)
        return objectNotFound();
    if (!update && exists && !upsert)
        return errors::storage(400, QStringLiteral("409"), QStringLiteral("Duplicate"),
                               QStringLiteral("The resource already exists"));

    const Json object = m_state.putObject(bucketName, name, upload.bytes, upload.contentType,
                                          normaliseCacheControl(upload.cacheControl));
    return HttpResponse::json(200, Json{{"Key", toStd(bucketName + QLatin1Char('/') + name)}, {"Id", object["id"]}});
}

HttpResponse StorageApi::sign(const HttpRequest &request, const QString &bucketName, const QString &name)
{
    QString userId;
    if (auto refused = caller(request, &userId))
        return *refused;
    const Json body = parseJson(request.body).value_or(Json());
    // A missing body, one that is not an object, a quoted "60" and a fraction such as 1.5 all fail
    // the integer test below and get the same refusal as 0.
    const Json expiresIn = body.is_object() ? body.value("expiresIn", Json()) : Json();
    if (!expiresIn.is_number_integer() || expiresIn.get<qint64>() < 1)
        return errors::storage(400, QStringLiteral("400"), QStringLiteral("Error"),
                               QStringLiteral("body/expiresIn must be >= 1"));
    // Only an object the caller may read can be signed; the answer does not tell a missing one from a forbidden one.
    Json *bucket = m_state.bucket(bucketName);
    if (!bucket)
        return errors::storage(400, QStringLiteral("404"), QStringLiteral("Bucket not found"),
                               QStringLiteral("Bucket not found"));
    if (userId.isEmpty() || (bucket->value("owner_folder", false) && name.section(QLatin1Char('/'), 0, 0) != userId)
        || !m_state.findObject(bucketName, name))
        return objectNotFound();
    // The same State clock is used to verify the token, so expiry follows that clock: signed at
    // 1000 with expiresIn 60, the token carries exp 1060.
    const qint64 now = m_state.now();
    const QString path = bucketName + QLatin1Char('/') + name;
    const QString token = Jwt::sign(Json{{"url", toStd(path)}, {"iat", now}, {"exp", now + expiresIn.get<qint64>()}},
                                    m_state.jwtSecret());
    // Segments are encoded one by one to keep the slashes between them: "media/u1/my file.png"
    // becomes "/media/u1/my%20file.png". The token's url claim keeps the plain path, which is what
    // signedDownload compares.
    QString encodedPath;
    for (const QString &segment : path.split(QLatin1Char('/')))
        encodedPath += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return HttpResponse::json(200, Json{{"signedURL", toStd(QStringLiteral("/object/sign") + encodedPath
                                                            + QStringLiteral("?token=") + token)}});
}

// No caller is resolved here; the token alone carries the permission that sign checked when it was
// made.
HttpResponse StorageApi::signedDownload(const HttpRequest &request, const QString &bucketName, const QString &name)
{
    const QString token = request.queryValue(QStringLiteral("token"));
    if (token.isEmpty())
        return errors::storage(400, QStringLiteral("400"), QStringLiteral("Error"),
                               QStringLiteral("querystring must have required property 'token'"));
    const Jwt::Check check = Jwt::verify(token, m_state.jwtSecret(), m_state.now());
    if (check.failure == Jwt::Failure::Expired)
        return errors::storage(400, QStringLiteral("400"), QStringLiteral("InvalidJWT"), QStringLiteral("jwt expired"));
    if (!check.ok())
        return errors::storage(400, QStringLiteral("400"), QStringLiteral("InvalidJWT"),
                               QStringLiteral("invalid signature"));
    // Ties the token to one object: a valid token for "media/u1/a.png" does not open
    // "media/u1/b.png".
    if (textAt(check.claims, "url") != bucketName + QLatin1Char('/') + name)
        return errors::storage(400, QStringLiteral("400"), QStringLiteral("InvalidSignature"),
                               QStringLiteral("The url do not match the signature"));
    // The object can be gone although the token is still valid, so it is looked up again on each
    // request.
    const Json *object = m_state.findObject(bucketName, name);
    if (!object)
        return objectNotFound();
    return objectResponse(request, *object);
}

HttpResponse StorageApi::objectResponse(const HttpRequest &request, const Json &object) const
{
    const QByteArray bytes = m_state.objectBytes(object);
    HttpResponse response = HttpResponse::bytes(200, bytes, textAt(object, "content_type").toUtf8());
    response.withHeader("Cache-Control", textAt(object, "cache_control").toUtf8());
    // The tag is the quoted MD5 of the content, so it changes when the bytes do and stays the same
    // when identical bytes are uploaded again.
    response.withHeader("ETag", '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex() + '"');
    response.withHeader("Last-Modified", textAt(object, "updated_at").toUtf8());
    // A HEAD answer is built like a GET and then emptied. The size comes from the separate bytes
    // copy and is reported in its own header, because the response no longer has a body to
    // measure.
    if (request.method == "HEAD") {
        response.withHeader("X-Content-Length", QByteArray::number(bytes.size()));
        response.body.clear();
    }
    return response;
}

// needsPublic chooses the rule: the public route asks only whether the bucket is public, while the
// other routes ask who the caller is.
HttpResponse StorageApi::download(const HttpRequest &request, const QString &bucketName, const QString &name,
                                  bool needsPublic)
{
    Json *bucket = m_state.bucket(bucketName);
    if (!bucket)
        return errors::storage(400, QStringLiteral("404"), QStringLiteral("Bucket not found"),
                               QStringLiteral("Bucket not found"));
    if (needsPublic && !bucket->value("public", false))
        return objectNotFound();
    if (!needsPublic) {
        QString userId;
        if (auto refused = caller(request, &userId))
            return *refused;
        // Outside the public route even a public bucket needs a signed-in user. With owner_folder
        // set, the first folder of the name must also be the user's id; without it any signed-in
        // user may read.
        if (userId.isEmpty() || (bucket->value("owner_folder", false) && name.section(QLatin1Char('/'), 0, 0) != userId))
            return objectNotFound();
    }
    const Json *object = m_state.findObject(bucketName, name);
    if (!object)
        return objectNotFound();
    return objectResponse(request, *object);
}

} // namespace devbackend
