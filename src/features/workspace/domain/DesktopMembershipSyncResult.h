#pragma once

#include <QString>

// What the membership sync after a payment answered.
struct DesktopMembershipSyncResult
{
    QString message;
    QString status;
    bool success = false;
};
