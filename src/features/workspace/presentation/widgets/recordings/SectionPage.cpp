/*
 * Builds the common frame of a section page on a bare widget and returns the empty row for the
 * caller to fill with columns.
 */
#include "features/workspace/presentation/widgets/recordings/SectionPage.h"

#include "theme/RecordingsStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace rs = theme::recordings;

QHBoxLayout *SectionPage::lay(QWidget *page, const QString &heading, const QString &line)
{
    // A plain child widget does not fill its background by default; with this it uses the Window
    // colour set below.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, theme::color(theme::Color::WorkspaceBg));
    page->setPalette(palette);

    // A widget holds one layout, so page must arrive without any.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(rs::Margin, rs::Margin, rs::Margin, rs::Margin);
    column->setSpacing(0);
    column->addWidget(new ThemedLabel(heading, theme::text::SectionHeading, page));
    column->addSpacing(rs::HeadingGap);
    column->addWidget(new ThemedLabel(line, theme::text::SectionLine, page));
    column->addSpacing(rs::HeadingBottom);
    auto *row = new QHBoxLayout;
    row->setSpacing(rs::ColumnGap);
    column->addLayout(row, 1);
    return row;
}
