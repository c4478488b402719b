#pragma once

#include "core/JsonReaders.h"

#include <QString>

// One found place, book, film or page of a resolved suggestion. Links arrive as the server has them; an "http://"
// url or thumbnail is taken as https.
struct OrbetteSuggestionItem
{
    QString title, subtitle, address, phone, url, thumbnail, source, year, openDate, genre, runtime, nation, grade, actors;

    /// Never fails; every field trimmed.
    [[nodiscard]] static OrbetteSuggestionItem fromJson(const json::Json &object);
    /// "http://..." as "https://..." (the prefix compared with its letter case); anything else unchanged.
    [[nodiscard]] static QString https(const QString &text);

    /// openDate + " 개봉", or empty.
    [[nodiscard]] QString openLine() const;
    /// year · nation · genre · runtime분 · grade, the empty ones left out.
    [[nodiscard]] QString metaLine() const;
};
