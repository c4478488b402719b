#pragma once

#include "model/DevJson.h"

#include <QString>

#include <functional>

namespace devbackend {

// What the real services would have e-mailed. The devbackend prints each one on its own line of standard output
// (after the first line, the base address) and keeps it for the control surface, so a demo or a test can follow
// a confirmation link or type a reset code.
class Outbox
{
public:
    using Printer = std::function<void(const QString &line)>;

    void setPrinter(Printer printer) { m_printer = std::move(printer); }

    /// Prints "CONFIRMATION_LINK <email> <link>".
    void confirmationLink(const QString &email, const QString &link);
    /// Prints "PASSWORD_RESET_CODE <email> <code>".
    void resetCode(const QString &email, const QString &code);
    /// Prints any other line (notes of the control surface).
    void note(const QString &line);

    /// {"confirmation_links": [...], "reset_codes": [...], "last_confirmation_link", "last_reset_code"}
    [[nodiscard]] Json toJson() const;
    /// Forgets what was sent (a reset to the seed), so a later reading never finds an earlier run's link.
    void clear();

private:
    void print(const QString &line);

    Json m_links = Json::array();
    Json m_codes = Json::array();
    Printer m_printer;
};

} // namespace devbackend
