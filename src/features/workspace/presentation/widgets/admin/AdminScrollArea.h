#pragma once

#include "widgets/ContentScrollArea.h"

// The directory's scrolling areas (the list, the record): no frame, no sideways scrolling, the app's thin bar,
// and the card's own white showing through.
class AdminScrollArea : public ContentScrollArea
{
    Q_OBJECT
public:
    explicit AdminScrollArea(QWidget *parent = nullptr);

    /// Takes content and lets the card's fill show through it.
    void setContent(QWidget *content);
};
