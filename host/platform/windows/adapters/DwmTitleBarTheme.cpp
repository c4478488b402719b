#include "DwmTitleBarTheme.h"

#include "platform/windows/SystemAppTheme.h"

#include <QCoreApplication>

namespace host {

DwmTitleBarTheme::DwmTitleBarTheme(QWidget *window)
    : m_window(window)
{
    // winId() makes the native window while it is still hidden, so the title bar is right from its first showing.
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

std::unique_ptr<TitleBarTheme> followSystemTitleBarTheme(QWidget *window)
{
    return std::make_unique<DwmTitleBarTheme>(window);
}

} // namespace host
