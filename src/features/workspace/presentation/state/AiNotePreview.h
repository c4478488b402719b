#pragma once

#include "features/workspace/domain/DesktopAiNoteMindmap.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopGeneratedAiNote.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/domain/DesktopStoredAiNote.h"
#include "features/workspace/presentation/state/NoteOptions.h"

#include <QList>
#include <QString>

#include <optional>

// One AI note as the notes section lists it and hands it to the document, the enlarged view, the PDF and the
// share request: the note's content (its lists shared with the note it came from, never changed), its sources
// as the workspace lists them, oldest recorded first, and how the list card words it.
class AiNotePreview
{
public:
    /// A note the backend just wrote over `sources` (oldest first): "녹음 N개 · <first-last day> · <mode>".
    [[nodiscard]] static AiNotePreview created(const DesktopGeneratedAiNote &note, QList<DesktopCloudRecording> sources,
                                               NoteMode mode);
    /// A stored note: its sources are those of `recordings` the note names (possibly none, the note keeping its own
    /// count); "녹음 N개 · <creation day> · <mode>", an unknown mode read as digest.
    [[nodiscard]] static AiNotePreview stored(const DesktopStoredAiNote &note, const QList<DesktopCloudRecording> &recordings);

    /// Absent or empty when the backend gave none.
    [[nodiscard]] const std::optional<QString> &id() const { return m_id; }
    [[nodiscard]] bool hasId() const { return m_id && !m_id->isEmpty(); }
    [[nodiscard]] const QString &title() const { return m_content.title(); }
    [[nodiscard]] const QString &subtitle() const { return m_subtitle; }
    /// May differ from the number of sources found.
    [[nodiscard]] qint64 sourceCount() const { return m_sourceCount; }
    [[nodiscard]] const QList<DesktopCloudRecording> &sources() const { return m_sources; }
    [[nodiscard]] NoteMode mode() const { return m_mode; }
    [[nodiscard]] const DesktopGeneratedAiNote &content() const { return m_content; }

    /// The note's own mind map when it has a branch; else one built from its title, its first 4 themes and
    /// decisions and its first 4 sources' titles, without the branches that would be empty.
    [[nodiscard]] DesktopAiNoteMindmap effectiveMindmap() const;
    /// What the related-information block reads: the summary and the key points, blank ones left out, one a line.
    [[nodiscard]] QString suggestionText() const;
    /// The share of this note; nothing for a note without an id (it cannot be shared until a reload gives one).
    [[nodiscard]] std::optional<DesktopShareRequest> shareRequest() const;

    /// "2025.03.02-2025.03.14" of the first and the last source, one day when both read the same.
    [[nodiscard]] static QString formatDateRange(const QList<DesktopCloudRecording> &sources);
    /// Oldest recorded first; equal times keep their order.
    static void sortOldestFirst(QList<DesktopCloudRecording> &recordings);

private:
    AiNotePreview(std::optional<QString> id, QString subtitle, qint64 sourceCount, QList<DesktopCloudRecording> sources,
                  NoteMode mode, DesktopGeneratedAiNote content);

    std::optional<QString> m_id;
    QString m_subtitle;
    qint64 m_sourceCount;
    QList<DesktopCloudRecording> m_sources;
    NoteMode m_mode;
    DesktopGeneratedAiNote m_content;
};
