#pragma once

#include <QString>

// What a cancel, refund or resume of the membership answered; action and message are the backend's.
struct DesktopMembershipActionResult
{
    QString action;
    QString message;
    bool success = false;
};
