#include "DwmTitleBarTheme.h"

#include "SystemAppTheme.h"

#include <QCoreApplication>

namespace host {

DwmTitleBarTheme::DwmTitleBarTheme(QWidget *window)
    : m_window(window)
{
    win::SystemAppTheme::applyToTitleBar(reinterpret_cast<HWND>(window->winId()));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DwmTitleBarTheme::~DwmTitleBarTheme()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DwmTitleBarTheme::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_window || eventType != "windows_generic_MSG")
        return false;
    const auto *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED && msg->hwnd == reinterpret_cast<HWND>(m_window->winId()))
        win::SystemAppTheme::applyToTitleBar(msg->hwnd);
    return false;  // the window goes on handling it
}

} // namespace host
