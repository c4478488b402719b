#pragma once

#include "core/JsonReaders.h"

#include <QString>

// One of the server's named ways of structuring a regenerated summary. The basic template (empty id) stands for
// none: the server then chooses the structure itself.
class DesktopSummaryTemplate
{
public:
    QString id;
    QString label;
    QString description;
    QString categoryId;
    QString categoryLabel;

    /// Never fails: a missing or null member is empty, any other value its text form.
    [[nodiscard]] static DesktopSummaryTemplate fromJson(const json::Json &object);
    /// "기본": no template.
    [[nodiscard]] static DesktopSummaryTemplate basic();

    [[nodiscard]] bool isBasic() const { return id.isEmpty(); }

    friend bool operator==(const DesktopSummaryTemplate &, const DesktopSummaryTemplate &) = default;
};
