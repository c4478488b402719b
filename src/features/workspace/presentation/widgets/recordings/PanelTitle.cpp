/*
 * A ThemedLabel with its style fixed to PanelTitle.
 */
#include "features/workspace/presentation/widgets/recordings/PanelTitle.h"

#include "theme/RecordingsStyle.h"

PanelTitle::PanelTitle(const QString &text, QWidget *parent) : ThemedLabel(text, theme::text::PanelTitle, parent) {}
