#pragma once

#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"

// A recording of the chosen day under the calendar: the recent list's card, smaller, its title on one line.
class CalendarRecordingCard : public RecordingCard
{
    Q_OBJECT
public:
    explicit CalendarRecordingCard(QWidget *parent = nullptr);
};
