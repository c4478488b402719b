#pragma once

#include <QString>

// What a confirmed plan change answered.
struct DesktopPlanChangeResult
{
    QString message;
    bool success = false;
    /// No answer within the call's limit: the provider may still carry the request out.
    bool timedOut = false;
};
