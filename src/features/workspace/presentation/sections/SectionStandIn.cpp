/*
 * Lays out a padded column with the heading first; subclasses append their widgets to that column,
 * so they land below it.
 */
#include "features/workspace/presentation/sections/SectionStandIn.h"

#include "theme/WorkspaceStyle.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

SectionStandIn::SectionStandIn(const QString &heading, QWidget *parent) : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    const int pad = theme::workspace::SectionPadding;
    m_column->setContentsMargins(pad, pad, pad, pad);
    m_column->setSpacing(theme::space::M);
    m_heading = new ThemedLabel(heading, theme::text::TitleMedium, this);
    // Lets a long recording title run over several lines instead of forcing the panel wider.
    m_heading->setWordWrap(true);
    m_column->addWidget(m_heading);
}
