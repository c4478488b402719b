/*
 * Listens to the application's native messages from construction to destruction and calls back on
 * a font change addressed to one window.
 */
#include "FontChangeMessages.h"

#include <QCoreApplication>

#include <windows.h>

namespace host {

FontChangeMessages::FontChangeMessages(QWidget *window, std::function<void()> changed)
    : m_window(window), m_changed(std::move(changed))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FontChangeMessages::~FontChangeMessages()
{
    // The application object may already be gone when this is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FontChangeMessages::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_window || !m_changed || eventType != "windows_generic_MSG")
        return false;
    const auto *msg = static_cast<const MSG *>(message);
    // internalWinId() is 0 while the widget has no native window, and asking doesn't create one as
    // winId() would.
    if (msg->message == WM_FONTCHANGE && m_window->internalWinId() &&
        msg->hwnd == reinterpret_cast<HWND>(m_window->internalWinId()))
        m_changed();
    return false;
}

std::unique_ptr<SystemFontChanges> watchSystemFontChanges(QWidget *window, std::function<void()> changed)
{
    return std::make_unique<FontChangeMessages>(window, std::move(changed));
}

} // namespace host
