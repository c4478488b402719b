#pragma once

#include "widgets/ThemedLabel.h"

// A column caption of the directory's list, in small grey bold letters.
class ColHead : public ThemedLabel
{
    Q_OBJECT
public:
    explicit ColHead(const QString &caption, QWidget *parent = nullptr);
};
