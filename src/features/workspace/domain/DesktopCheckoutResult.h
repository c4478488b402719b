#pragma once

#include <QString>

#include <optional>

// What a web checkout request answered: the checkout address to open, or why there is none.
struct DesktopCheckoutResult
{
    QString action;
    QString message;
    bool success = false;
    std::optional<QString> url;
    /// No answer within the call's limit: the provider may still carry the request out.
    bool timedOut = false;
};
