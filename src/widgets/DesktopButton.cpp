/*
 * Passes any given style to the shared button base, with no mark.
 */
#include "widgets/DesktopButton.h"

#include "theme/WidgetStyle.h"

DesktopButton::DesktopButton(const theme::ButtonStyle &style, const QString &label, Action action, QWidget *parent)
    : DesktopButtonBase(style, label, std::move(action), nullptr, parent)
{
}
