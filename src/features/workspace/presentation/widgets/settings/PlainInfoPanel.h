#pragma once

#include "widgets/ThemedLabel.h"

// A grey explanatory text, left-aligned: the security note.
class PlainInfoPanel : public ThemedLabel
{
    Q_OBJECT
public:
    explicit PlainInfoPanel(const QString &text, QWidget *parent = nullptr);
};
