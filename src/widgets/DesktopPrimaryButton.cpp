/*
 * Fixes the primary style and gives the shared base no leading mark.
 */
#include "widgets/DesktopPrimaryButton.h"

#include "theme/WidgetStyle.h"

DesktopPrimaryButton::DesktopPrimaryButton(const QString &label, Action action, QWidget *parent)
    : DesktopButtonBase(theme::style::PrimaryButton, label, std::move(action), nullptr, parent)
{
}
