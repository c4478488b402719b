/*
 * Fixes DesktopButton's style to the small danger look, handing label and action straight on.
 */
#include "features/workspace/presentation/widgets/settings/SmallDangerButton.h"

#include "theme/SettingsStyle.h"

SmallDangerButton::SmallDangerButton(const QString &label, Action action, QWidget *parent)
    : DesktopButton(theme::style::SettingsSmallDangerButton, label, std::move(action), parent)
{
}
