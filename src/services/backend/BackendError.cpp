#include "services/backend/BackendError.h"

namespace {

// The first entry of keys that holds a non-empty string. Numbers are skipped on purpose: GoTrue's numeric
// `code` repeats the HTTP status and says nothing the status does not.
QString firstText(const json::Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const json::Json &value = json::at(object, key);
        if (value.is_string() && !value.get<std::string>().empty())
            return json::qstr(value.get<std::string>());
    }
    return {};
}

} // namespace

BackendError::BackendError(Kind kind, Area area, QString message, int status, QString code, QString details,
                           json::Json body)
    : m_kind(kind), m_area(area), m_message(std::move(message)), m_status(status), m_code(std::move(code)),
      m_details(std::move(details)), m_body(std::move(body))
{
    if (m_message.isEmpty())
        m_message = m_status ? QStringLiteral("HTTP %1").arg(m_status) : QStringLiteral("Backend request failed");
    m_what = m_message.toStdString();
}

BackendError BackendError::fromHttp(Area area, int status, const QByteArray &body)
{
    json::Json decoded = json::parse(body).value_or(json::Json());
    QString code, message, details;
    if (decoded.is_object()) {
        code = firstText(decoded, {"error_code", "code", "error"});
        message = firstText(decoded, {"error_description", "msg", "message", "error"});
        details = firstText(decoded, {"details", "hint"});
    } else if (decoded.is_string()) {
        message = json::qstr(decoded.get<std::string>());
    }
    return BackendError(Kind::Http, area, message, status, code, details, std::move(decoded));
}

bool BackendError::isAuthError() const
{
    return m_area == Area::Auth && (m_kind == Kind::Http || m_kind == Kind::Auth);
}

bool BackendError::isRefreshTokenRejected() const
{
    // 429 (rate limit) and 5xx say nothing about the token; a later try with the same token may well work.
    return m_area == Area::Auth && m_kind == Kind::Http
        && (m_status == 400 || m_status == 401 || m_status == 403 || m_status == 404);
}
