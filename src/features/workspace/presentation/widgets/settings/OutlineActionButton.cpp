/*
 * Fixes DesktopButton's style to the settings' outline look and adds no behaviour of its own.
 */
#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"

#include "theme/SettingsStyle.h"

OutlineActionButton::OutlineActionButton(const QString &label, Action action, QWidget *parent)
    : DesktopButton(theme::style::SettingsOutlineButton, label, std::move(action), parent)
{
}
