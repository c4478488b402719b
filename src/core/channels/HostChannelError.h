#pragma once

#include <QString>

#include <exception>
#include <string>

// A host channel answered with an error (its code and message), or as not implemented. Operations that reach
// the host throw it unchanged, so a screen can show the host's own sentence.
class HostChannelError : public std::exception
{
public:
    HostChannelError(QString code, QString message)
        : m_code(std::move(code)), m_message(std::move(message)), m_what((m_code + QStringLiteral(": ") + m_message).toStdString())
    {
    }

    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] const QString &message() const { return m_message; }
    /// The host has no handler for the call at all (it answered "not implemented"), rather than refusing it.
    [[nodiscard]] bool isNotImplemented() const { return m_code == QLatin1String("not_implemented"); }
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    QString m_message;
    std::string m_what;
};
