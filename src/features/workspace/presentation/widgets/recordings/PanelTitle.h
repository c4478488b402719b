#pragma once

#include "widgets/ThemedLabel.h"

// A panel's large bold title.
class PanelTitle : public ThemedLabel
{
    Q_OBJECT
public:
    explicit PanelTitle(const QString &text, QWidget *parent = nullptr);
};
