#pragma once

#include <QString>

// What a cancel, refund or resume of the membership answered; action and message are the backend's.
struct DesktopMembershipActionResult
{
    QString action;
    QString message;
    bool success = false;
    /// No answer within the call's limit: the provider may still carry the request out.
    bool timedOut = false;
};
