#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace host::win {

// The Win32 cores answer at once; the host's interfaces promise an answer later, on the UI thread, in call order.
// Queued calls on one object keep their order.
template<typename Function>
void answerLater(Function &&answer)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Function>(answer), Qt::QueuedConnection);
}

} // namespace host::win
