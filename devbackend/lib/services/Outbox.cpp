/*
 * Records confirmation links and reset codes in arrival order and passes each as one line to the
 * printer, if one is set. The lists, not the printed lines, feed the JSON view.
 */
#include "services/Outbox.h"

namespace devbackend {

void Outbox::print(const QString &line)
{
    if (m_printer)
        m_printer(line);
}

void Outbox::confirmationLink(const QString &email, const QString &link)
{
    m_links.push_back(Json{{"email", toStd(email)}, {"link", toStd(link)}});
    print(QStringLiteral("CONFIRMATION_LINK %1 %2").arg(email, link));
}

void Outbox::resetCode(const QString &email, const QString &code)
{
    m_codes.push_back(Json{{"email", toStd(email)}, {"code", toStd(code)}});
    print(QStringLiteral("PASSWORD_RESET_CODE %1 %2").arg(email, code));
}

void Outbox::note(const QString &line)
{
    print(line);
}

Json Outbox::toJson() const
{
    // The last entries are the newest; with nothing recorded they are null.
    return Json{{"confirmation_links", m_links},
                {"reset_codes", m_codes},
                {"last_confirmation_link", m_links.empty() ? Json() : m_links.back()["link"]},
                {"last_reset_code", m_codes.empty() ? Json() : m_codes.back()["code"]}};
}

void Outbox::clear()
{
    // Fresh arrays, not null, keep the lists' JSON shape.
    m_links = Json::array();
    m_codes = Json::array();
}

} // namespace devbackend
