/*
 * Sets a sentence beside a button and turns the button's action into legalBookChosen(), leaving it
 * to the listener to open the terms. The lambda may capture this because the button is a child of
 * the panel and is destroyed with it.
 */
#include "features/workspace/presentation/widgets/settings/SupportPanel.h"

#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "theme/SettingsStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>

SupportPanel::SupportPanel(QWidget *parent)
    : QWidget(parent),
      m_button(new OutlineActionButton(settings_texts::showTerms(), [this]() { emit legalBookChosen(); }, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(theme::settings::RowGap);
    auto *text = new ThemedLabel(settings_texts::supportText(), theme::text::SettingsBody, this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addWidget(m_button);
}
