/*
 * Fixes the outline style and hands an optional mark on to the base.
 */
#include "widgets/DesktopOutlineButton.h"

#include "theme/WidgetStyle.h"

DesktopOutlineButton::DesktopOutlineButton(const QString &label, Action action, QWidget *mark, QWidget *parent)
    : DesktopButtonBase(theme::style::OutlineButton, label, std::move(action), mark, parent)
{
}
