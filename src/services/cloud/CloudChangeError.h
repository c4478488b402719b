#pragma once

#include <QString>

#include <exception>
#include <string>

// A change the backend answered without success: message() is the backend's own `message`, else the operation's
// Korean sentence; what() carries the "Exception: " prefix that the screens strip before showing it.
class CloudChangeError : public std::exception
{
public:
    explicit CloudChangeError(QString message)
        : m_message(std::move(message)), m_what((QStringLiteral("Exception: ") + m_message).toStdString())
    {
    }

    [[nodiscard]] const QString &message() const { return m_message; }
    /// "Exception: " followed by the message.
    [[nodiscard]] QString text() const { return QString::fromStdString(m_what); }
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};
