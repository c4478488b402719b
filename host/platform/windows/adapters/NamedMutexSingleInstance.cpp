/*
 * Passes the claim on to the Win32 instance, converting links between QString and wide strings
 * both ways; an empty `onLaterStart` is simply skipped.
 */
#include "NamedMutexSingleInstance.h"

namespace host {

bool NamedMutexSingleInstance::claim(const QString &deepLink, LaterStart onLaterStart)
{
    return m_instance.claim(deepLink.toStdWString(), [onLaterStart = std::move(onLaterStart)](const std::wstring &link) {
        if (onLaterStart)
            onLaterStart(QString::fromStdWString(link));
    });
}

std::unique_ptr<SingleInstance> createSingleInstance()
{
    return std::make_unique<NamedMutexSingleInstance>();
}

} // namespace host
