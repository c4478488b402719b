/*
 * Shows a wrapping body text, left-aligned and centred vertically when the panel is taller than
 * it.
 */
#include "features/workspace/presentation/widgets/settings/PlainInfoPanel.h"

#include "theme/SettingsStyle.h"

PlainInfoPanel::PlainInfoPanel(const QString &text, QWidget *parent) : ThemedLabel(text, theme::text::SettingsBody, parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
