#pragma once

#include "features/workspace/regenerate/DesktopSummaryTemplate.h"

#include <QList>
#include <QString>

// One group of the template picker: the templates of one category id, in the server's order.
class DesktopSummaryTemplateCategory
{
public:
    QString label;
    QList<DesktopSummaryTemplate> templates;

    [[nodiscard]] int count() const { return int(templates.size()); }

    /// Groups by category id ("기타" for none), labelled by the last template of each; the largest groups first,
    /// equal ones in the order they first appear.
    [[nodiscard]] static QList<DesktopSummaryTemplateCategory> group(const QList<DesktopSummaryTemplate> &templates);
};
