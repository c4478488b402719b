/*
 * Groups a flat template list in one pass; keys and categories grow together, so an index found in
 * one fits the other.
 */
#include "features/workspace/regenerate/DesktopSummaryTemplateCategory.h"

#include <algorithm>

QList<DesktopSummaryTemplateCategory> DesktopSummaryTemplateCategory::group(const QList<DesktopSummaryTemplate> &templates)
{
    const QString other = QStringLiteral("기타");
    QStringList keys;
    QList<DesktopSummaryTemplateCategory> categories;
    for (const DesktopSummaryTemplate &t : templates) {
        // Templates without a category id share a group with any whose id is literally "기타".
        const QString key = t.categoryId.isEmpty() ? other : t.categoryId;
        qsizetype index = keys.indexOf(key);
        if (index < 0) {
            keys << key;
            categories.append(DesktopSummaryTemplateCategory());
            index = categories.size() - 1;
        }
        categories[index].label = t.categoryLabel.isEmpty() ? other : t.categoryLabel;
        categories[index].templates.append(t);
    }
    // Sizes 2, 5, 2 become 5, 2, 2; an unstable sort could swap the equal groups.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const auto &a, const auto &b) { return a.count() > b.count(); });
    return categories;
}
