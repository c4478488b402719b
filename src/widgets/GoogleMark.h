#pragma once

#include "widgets/PaintedWidget.h"

// The Google "G" of the sign-in button, painted as four arcs and a bar. It scales with its size.
class GoogleMark : public PaintedWidget
{
public:
    explicit GoogleMark(QWidget *parent = nullptr);
};
