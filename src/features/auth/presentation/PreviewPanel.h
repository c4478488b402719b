#pragma once

#include "widgets/PaintedWidget.h"

// The decorative right half of the login card: a sketch of the workspace (recording list and AI note) above
// three feature tiles. Drawn from constants only; nothing in it reacts to input.
class PreviewPanel : public PaintedWidget
{
public:
    explicit PreviewPanel(QWidget *parent = nullptr);
};
