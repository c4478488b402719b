#pragma once

#include "widgets/PaintedWidget.h"

// The Apple logo of the sign-in button: our own silhouette, a bitten apple with a leaf. It scales with its size.
class AppleMark : public PaintedWidget
{
public:
    explicit AppleMark(QWidget *parent = nullptr);
};
