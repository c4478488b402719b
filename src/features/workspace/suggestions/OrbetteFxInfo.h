#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/suggestions/OrbetteFxItem.h"

#include <QList>
#include <QString>

// Today's exchange rates, or the last market day's when the market is closed (isStale).
struct OrbetteFxInfo
{
    QString baseDate;  // eight digits
    bool isStale = false;
    QList<OrbetteFxItem> items;
    QString source;  // "한국수출입은행" when the answer names none

    [[nodiscard]] static OrbetteFxInfo fromJson(const json::Json &object);
    /// "1월 5일" for 20240105 (digits only); any other text unchanged.
    [[nodiscard]] QString baseDateLabel() const;
};
