#pragma once

#include "widgets/DesktopButtonBase.h"

// A button in any of the kit's styles (theme/WidgetStyle.h): the dialogs' filled, danger and text buttons, a form
// dialog's footer buttons. The style is held by reference: pass one of the theme's constants.
class DesktopButton : public DesktopButtonBase
{
    Q_OBJECT
public:
    DesktopButton(const theme::ButtonStyle &style, const QString &label, Action action, QWidget *parent = nullptr);
};
