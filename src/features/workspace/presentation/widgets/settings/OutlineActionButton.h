#pragma once

#include "widgets/DesktopButton.h"

// The settings' outlined action button; without an action it is disabled and does nothing.
class OutlineActionButton : public DesktopButton
{
    Q_OBJECT
public:
    OutlineActionButton(const QString &label, Action action, QWidget *parent = nullptr);
};
