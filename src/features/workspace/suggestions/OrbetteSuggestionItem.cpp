/*
 * Maps one JSON object of differing kinds onto a single set of display fields, then joins some of
 * them into lines of text. Title and subtitle are picked from several possible keys, the first
 * non-blank one winning.
 */
#include "features/workspace/suggestions/OrbetteSuggestionItem.h"

#include "core/Utf8.h"

namespace {

QString trimmedAt(const json::Json &object, const char *key)
{
    return json::textAt(object, key).trimmed();
}

} // namespace

QString OrbetteSuggestionItem::https(const QString &text)
{
    const QLatin1String plain("http://");
    return text.startsWith(plain) ? QStringLiteral("https://") + text.mid(plain.size()) : text;
}

OrbetteSuggestionItem OrbetteSuggestionItem::fromJson(const json::Json &object)
{
    OrbetteSuggestionItem item;
    item.title = trimmedAt(object, "name");
    // A blank name counts as missing because the value is already trimmed.
    if (item.title.isEmpty())
        item.title = trimmedAt(object, "title");
    item.subtitle = trimmedAt(object, "category");
    // Category wins, then authors, author and contents. Authors "A" with publisher "B" give "A ·
    // B"; a publisher without authors is not used.
    if (item.subtitle.isEmpty()) {
        const QString authors = trimmedAt(object, "authors");
        const QString publisher = trimmedAt(object, "publisher");
        const QString author = trimmedAt(object, "author");
        if (!authors.isEmpty())
            item.subtitle = publisher.isEmpty() ? authors : authors + u(" · ") + publisher;
        else if (!author.isEmpty())
            item.subtitle = author;
        else
            item.subtitle = trimmedAt(object, "contents");
    }
    item.address = trimmedAt(object, "address");
    item.phone = trimmedAt(object, "phone");
    // Trimming comes first, since a leading space would keep the prefix from matching.
    item.url = https(trimmedAt(object, "url"));
    item.thumbnail = https(trimmedAt(object, "thumbnail"));
    item.source = trimmedAt(object, "source");
    item.year = trimmedAt(object, "year");
    item.openDate = trimmedAt(object, "open_date");
    item.genre = trimmedAt(object, "genre");
    item.runtime = trimmedAt(object, "runtime");
    item.nation = trimmedAt(object, "nation");
    item.grade = trimmedAt(object, "grade");
    item.actors = trimmedAt(object, "actors");
    return item;
}

QString OrbetteSuggestionItem::openLine() const
{
    return openDate.isEmpty() ? QString() : openDate + u(" 개봉");
}

QString OrbetteSuggestionItem::metaLine() const
{
    QStringList parts;
    // Filtering before the join avoids stray separators: year "2019" and runtime "132" alone give
    // "2019 · 132분". The unit is added only to a runtime that exists.
    for (const QString &part : {year, nation, genre, runtime.isEmpty() ? QString() : runtime + u("분"), grade})
        if (!part.isEmpty())
            parts << part;
    return parts.join(u(" · "));
}
