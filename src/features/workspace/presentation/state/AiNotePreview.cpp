/*
 * Turns a freshly generated or a stored note into one immutable value for display, sharing and the
 * mind map. Both factories end in the private constructor, and the subtitle is worded once there,
 * so later getters only read it back. The sources are expected oldest first: stored() sorts them
 * itself, while created() relies on its caller, because the date range takes just the first and
 * last entry.
 */
#include "features/workspace/presentation/state/AiNotePreview.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"

#include <QSet>

#include <algorithm>

namespace {

// Caps each branch of a built mind map; a note's own mind map is returned uncut.
constexpr qsizetype kBuiltBranchItems = 4;

} // namespace

AiNotePreview::AiNotePreview(std::optional<QString> id, QString subtitle, qint64 sourceCount,
                             QList<DesktopCloudRecording> sources, NoteMode mode, DesktopGeneratedAiNote content)
    : m_id(std::move(id)), m_subtitle(std::move(subtitle)), m_sourceCount(sourceCount), m_sources(std::move(sources)),
      m_mode(mode), m_content(std::move(content))
{
}

AiNotePreview AiNotePreview::created(const DesktopGeneratedAiNote &note, QList<DesktopCloudRecording> sources, NoteMode mode)
{
    // The count and the subtitle are both read from the sources before the list is moved into the
    // note.
    const qint64 count = sources.size();
    QString subtitle = notes_texts::noteSubtitle(count, formatDateRange(sources), NoteOptions::label(mode));
    return AiNotePreview(note.id(), std::move(subtitle), count, std::move(sources), mode, note);
}

AiNotePreview AiNotePreview::stored(const DesktopStoredAiNote &note, const QList<DesktopCloudRecording> &recordings)
{
    const QStringList &ids = note.sourceRecordingIds();
    const QSet<QString> wanted(ids.begin(), ids.end());
    QList<DesktopCloudRecording> sources;
    // Walking the recordings rather than the ids means an id named twice adds its recording once,
    // and an id without a listed recording is skipped.
    for (const DesktopCloudRecording &recording : recordings)
        if (wanted.contains(recording.id()))
            sources.append(recording);
    sortOldestFirst(sources);
    const NoteMode mode = NoteOptions::modeNamed(note.mode());
    // The subtitle uses the note's own count, so it can say 5 while just 3 sources were found.
    QString subtitle = notes_texts::noteSubtitle(note.sourceCount(), notes_texts::fullDate(note.createdAt().toLocalTime().date()),
                                                 NoteOptions::label(mode));
    return AiNotePreview(note.id(), std::move(subtitle), note.sourceCount(), std::move(sources), mode, note.note());
}

DesktopAiNoteMindmap AiNotePreview::effectiveMindmap() const
{
    if (const auto &own = m_content.mindmap(); own && !own->branches().isEmpty())
        return *own;
    QList<DesktopAiNoteMindmapBranch> branches;
    branches.append({notes_texts::repeatedThemes(), m_content.themes().mid(0, kBuiltBranchItems)});
    branches.append({notes_texts::decisions(), m_content.decisions().mid(0, kBuiltBranchItems)});
    QStringList titles;
    for (const DesktopCloudRecording &source : m_sources.mid(0, kBuiltBranchItems))
        titles << source.displayTitle();
    branches.append({notes_texts::sources(), titles});
    // Six themes, no decisions and two sources give two branches, of 4 and 2 items.
    branches.removeIf([](const DesktopAiNoteMindmapBranch &branch) { return branch.items().isEmpty(); });
    return DesktopAiNoteMindmap(m_content.title(), branches);
}

QString AiNotePreview::suggestionText() const
{
    QStringList parts;
    // Trimming serves the blank test alone; the text is joined as it was written.
    if (!m_content.summary().trimmed().isEmpty())
        parts << m_content.summary();
    for (const QString &point : m_content.keyPoints())
        if (!point.trimmed().isEmpty())
            parts << point;
    return parts.join(QLatin1Char('\n'));
}

std::optional<DesktopShareRequest> AiNotePreview::shareRequest() const
{
    // The id is dereferenced below, so this check has to come first.
    if (!hasId())
        return std::nullopt;
    DesktopShareRequest::Fields fields;
    fields.sourceType = DesktopShareSourceType::aiNote;
    fields.sourceId = *m_id;
    fields.title = title();
    fields.subtitle = notes_texts::shareSubtitle(m_sourceCount, m_subtitle);
    fields.hasAiResult = true;
    return DesktopShareRequest(std::move(fields));
}

QString AiNotePreview::formatDateRange(const QList<DesktopCloudRecording> &sources)
{
    if (sources.isEmpty())
        return {};
    const QString first = notes_texts::fullDate(sources.constFirst().recordedAt().date());
    const QString last = notes_texts::fullDate(sources.constLast().recordedAt().date());
    // The worded days are compared, not the times, so two recordings at different hours of one day
    // give a single date.
    return first == last ? first : first + QLatin1Char('-') + last;
}

void AiNotePreview::sortOldestFirst(QList<DesktopCloudRecording> &recordings)
{
    // A stable sort keeps recordings with equal times in their incoming order, so the ids and
    // dates derived from them do not vary between runs.
    std::stable_sort(recordings.begin(), recordings.end(), [](const DesktopCloudRecording &a, const DesktopCloudRecording &b) {
        return a.recordedAt() < b.recordedAt();
    });
}
