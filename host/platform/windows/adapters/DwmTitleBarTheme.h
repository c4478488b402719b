#pragma once

#include "platform/TitleBarTheme.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace host {

// A top-level window's title bar dark or light as the system's app theme says: applied at once and again on every
// WM_DWMCOLORIZATIONCOLORCHANGED for that window, never on other messages.
class DwmTitleBarTheme : public TitleBarTheme, public QAbstractNativeEventFilter
{
public:
    explicit DwmTitleBarTheme(QWidget *window);
    ~DwmTitleBarTheme() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace host
