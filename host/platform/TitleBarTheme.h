#pragma once

#include <memory>

class QWidget;

namespace host {

// The main window's title bar in the system's light or dark app theme, where the system draws it for the app.
class TitleBarTheme
{
public:
    virtual ~TitleBarTheme() = default;
};

/// Applies the system's theme to `window`'s title bar now and whenever the system's colours change, for as long as
/// the returned object lives. Where the window manager themes title bars itself, it does nothing.
[[nodiscard]] std::unique_ptr<TitleBarTheme> followSystemTitleBarTheme(QWidget *window);

} // namespace host
