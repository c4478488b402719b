/*
 * Holds a generated note as one Fields value that is filled first and then moved into the class.
 * The accessors only read it, and a different mind map is had by making a new note, so code
 * holding a note is not affected by such a change.
 */
#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopAiNoteAction.h"
#include "features/workspace/domain/DesktopAiNoteMindmap.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The content of an AI note written over several recordings.
class DesktopGeneratedAiNote
{
public:
    // Lets a caller name the parts it sets and leave the others at their defaults, in place of a
    // long argument list.
    struct Fields
    {
        // Unset when the JSON gives neither "id" nor "noteId".
        std::optional<QString> id;
        // fromJson repeats this text as its own fallback, so the two must change together.
        QString title = QStringLiteral("AI 노트");
        QString theme;
        QString summary;
        QStringList keyPoints;
        QStringList themes;
        QStringList decisions;
        QList<DesktopAiNoteAction> actionItems;
        QStringList risks;
        QStringList nextActions;
        QStringList keywords;
        std::optional<DesktopAiNoteMindmap> mindmap;
        std::optional<QString> mindmapImage;
    };

    // Stores the fields as given: the one-line title and the dropping of blank entries come from
    // fromJson, not from here.
    explicit DesktopGeneratedAiNote(Fields fields) : m_f(std::move(fields)) {}

    /// Never fails: missing keys and wrong types give the defaults (title "AI 노트", empty texts and lists).
    [[nodiscard]] static DesktopGeneratedAiNote fromJson(const json::Json &map);

    // This and the other reference accessors point into the note, so a caller that outlives it
    // must take a copy.
    [[nodiscard]] const std::optional<QString> &id() const { return m_f.id; }
    [[nodiscard]] const QString &title() const { return m_f.title; }
    [[nodiscard]] const QString &theme() const { return m_f.theme; }
    [[nodiscard]] const QString &summary() const { return m_f.summary; }
    [[nodiscard]] const QStringList &keyPoints() const { return m_f.keyPoints; }
    [[nodiscard]] const QStringList &themes() const { return m_f.themes; }
    [[nodiscard]] const QStringList &decisions() const { return m_f.decisions; }
    [[nodiscard]] const QList<DesktopAiNoteAction> &actionItems() const { return m_f.actionItems; }
    [[nodiscard]] const QStringList &risks() const { return m_f.risks; }
    [[nodiscard]] const QStringList &nextActions() const { return m_f.nextActions; }
    [[nodiscard]] const QStringList &keywords() const { return m_f.keywords; }
    [[nodiscard]] const std::optional<DesktopAiNoteMindmap> &mindmap() const { return m_f.mindmap; }
    [[nodiscard]] const std::optional<QString> &mindmapImage() const { return m_f.mindmapImage; }
    // Gives the whole set at once, to copy, alter and build another note from.
    [[nodiscard]] const Fields &fields() const { return m_f; }

    [[nodiscard]] DesktopGeneratedAiNote copyWithMindmap(std::optional<DesktopAiNoteMindmap> mindmap) const;

private:
    Fields m_f;
};
