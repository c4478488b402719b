#pragma once

#include "platform/windows/Win32SingleInstance.h"
#include "platform/SingleInstance.h"

namespace host {

// One instance per Windows session: the named mutex and the copy-data receiver of Win32SingleInstance, whose
// window lives on the UI thread, so later starts reach `onLaterStart` from Qt's event loop.
class NamedMutexSingleInstance : public SingleInstance
{
public:
    [[nodiscard]] bool claim(const QString &deepLink, LaterStart onLaterStart) override;

private:
    win::Win32SingleInstance m_instance;
};

} // namespace host
