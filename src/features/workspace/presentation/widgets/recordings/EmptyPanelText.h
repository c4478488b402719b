#pragma once

#include "widgets/ThemedLabel.h"

// Grey text centred in a panel's free height: the loading and empty states.
class EmptyPanelText : public ThemedLabel
{
    Q_OBJECT
public:
    explicit EmptyPanelText(const QString &text = QString(), QWidget *parent = nullptr);
};
