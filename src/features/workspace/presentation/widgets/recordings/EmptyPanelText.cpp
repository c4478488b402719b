/*
 * Sets up a centred, wrapping label that expands both ways to fill the space its layout offers.
 */
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"

#include "theme/RecordingsStyle.h"

EmptyPanelText::EmptyPanelText(const QString &text, QWidget *parent) : ThemedLabel(text, theme::text::EmptyPanel, parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
