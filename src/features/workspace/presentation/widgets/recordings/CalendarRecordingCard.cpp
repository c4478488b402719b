/*
 * Passes true to RecordingCard's constructor and adds nothing else.
 */
#include "features/workspace/presentation/widgets/recordings/CalendarRecordingCard.h"

CalendarRecordingCard::CalendarRecordingCard(QWidget *parent) : RecordingCard(true, parent) {}
