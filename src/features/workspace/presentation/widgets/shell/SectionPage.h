#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

// A workspace section's page: the light grey ground, the section's heading and the line under it at the top of
// a column within the section's margins. The section adds its content to the column below them.
namespace section_page {

/// Lays page out so; the column it answers belongs to page.
QVBoxLayout *build(QWidget *page, const QString &heading, const QString &line);

} // namespace section_page
