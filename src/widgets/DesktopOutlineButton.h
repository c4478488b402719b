#pragma once

#include "widgets/DesktopButtonBase.h"

// The outlined button; a leading mark (a provider logo), when given, stands before the label, the two centred.
class DesktopOutlineButton : public DesktopButtonBase
{
    Q_OBJECT
public:
    /// Takes ownership of mark.
    explicit DesktopOutlineButton(const QString &label, Action action = {}, QWidget *mark = nullptr,
                                  QWidget *parent = nullptr);
};
