/*
 * Builds a card with the title at the top and the close button at the bottom right. The card
 * doesn't close itself: the button is given the caller's action, which has to do the closing.
 */
#include "features/workspace/presentation/sections/DialogStandIn.h"

#include "features/workspace/presentation/WorkspaceTexts.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

DialogStandIn::DialogStandIn(const QString &title, std::function<void()> close, QWidget *parent)
    : Card(theme::style::DialogCard, parent)
{
    auto *column = new QVBoxLayout(this);
    const int pad = theme::workspace::SectionPadding;
    column->setContentsMargins(pad, pad, pad, pad);
    m_title = new ThemedLabel(title, theme::text::TitleMedium, this);
    column->addWidget(m_title);
    // Takes up the spare height, so the button stays at the bottom however tall the card is.
    column->addStretch(1);
    m_close = new DesktopOutlineButton(u(workspace_texts::kClose), std::move(close), nullptr, this);
    m_close->setToolTip(u(workspace_texts::kClose));
    column->addWidget(m_close, 0, Qt::AlignRight);
}
