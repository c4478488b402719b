/*
 * Finds a plain query in transcript lines: hits picks the lines and matches the stretches within
 * one text, both ignoring case.
 */
#include "features/workspace/domain/TranscriptSearch.h"

QList<int> TranscriptSearch::hits(const QList<DesktopAiTranscriptSegment> &lines, const QString &query)
{
    QList<int> found;
    if (query.isEmpty())
        return found;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].text().contains(query, Qt::CaseInsensitive))
            found.append(int(i));
    return found;
}

QList<TranscriptSearch::Match> TranscriptSearch::matches(const QString &text, const QString &query)
{
    QList<Match> found;
    // An empty query would match everywhere without moving from forward, and the loop below would
    // never end.
    if (query.isEmpty())
        return found;
    qsizetype from = 0;
    while (from <= text.size()) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append({at, query.size()});
        // Skips the whole match, so "aa" in "aaa" is found once, at 0.
        from = at + query.size();
    }
    return found;
}
