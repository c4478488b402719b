#pragma once

#include <QString>

#include <exception>
#include <string>

// A report export refused on its own account (not https, the server's error, an answer that is no document);
// message() is the sentence for the user. Time-outs and network failures come through as BackendError.
class DesktopReportError : public std::exception
{
public:
    explicit DesktopReportError(QString message) : m_message(std::move(message)), m_what(m_message.toStdString()) {}

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};
