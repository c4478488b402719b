#pragma once

#include <QString>

#include <exception>
#include <string>

// How a summary regeneration fails on its own account (the server's refusal, no job, the deadline, the user's
// cancellation); message() is the Korean sentence for the user, or kCancelledMarker. Network failures and time-outs
// of the submit request come through as BackendError instead.
class DesktopRegenerateError : public std::exception
{
public:
    /// The message of a regeneration the user stopped; the caller shows nothing for it.
    static constexpr const char kCancelledMarker[] = "__regen_cancelled__";

    explicit DesktopRegenerateError(QString message) : m_message(std::move(message)), m_what(m_message.toStdString()) {}

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] bool isCancelled() const { return m_message == QLatin1String(kCancelledMarker); }
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};
