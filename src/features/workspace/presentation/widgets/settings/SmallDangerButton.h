#pragma once

#include "widgets/DesktopButton.h"

// A small outlined button with a red label: the account's "삭제 요청".
class SmallDangerButton : public DesktopButton
{
    Q_OBJECT
public:
    SmallDangerButton(const QString &label, Action action, QWidget *parent = nullptr);
};
