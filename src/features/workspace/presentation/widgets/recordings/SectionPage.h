#pragma once

#include <QString>

class QHBoxLayout;
class QWidget;

// What the workspace's section pages share: the light grey ground, the section's margins, its heading and the
// line under it, and below them a row for the section's columns.
class SectionPage
{
public:
    SectionPage() = delete;

    /// Lays page out so; the row (its columns ColumnGap apart) takes the rest of the height.
    static QHBoxLayout *lay(QWidget *page, const QString &heading, const QString &line);
};
