#pragma once

#include <QString>

#include <exception>
#include <string>

// The app's own authentication failure: a Korean sentence for the user.
class AuthException : public std::exception
{
public:
    explicit AuthException(QString message) : m_message(std::move(message)), m_what(m_message.toStdString()) {}

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};
