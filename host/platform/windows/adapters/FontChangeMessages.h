#pragma once

#include "platform/SystemFontChanges.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace host {

// WM_FONTCHANGE, which Windows sends every top-level window when a font is installed or removed: each one that
// reaches `window` calls `changed`; the window goes on handling it.
class FontChangeMessages : public SystemFontChanges, public QAbstractNativeEventFilter
{
public:
    FontChangeMessages(QWidget *window, std::function<void()> changed);
    ~FontChangeMessages() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_changed;
};

} // namespace host
