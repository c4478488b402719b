#pragma once

#include "widgets/DesktopButtonBase.h"

// The filled near-black button of forms and panels. It takes the width its parent gives it.
class DesktopPrimaryButton : public DesktopButtonBase
{
    Q_OBJECT
public:
    explicit DesktopPrimaryButton(const QString &label, Action action = {}, QWidget *parent = nullptr);
};
