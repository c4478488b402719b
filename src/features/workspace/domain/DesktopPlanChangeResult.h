#pragma once

#include <QString>

// What a confirmed plan change answered.
struct DesktopPlanChangeResult
{
    QString message;
    bool success = false;
};
