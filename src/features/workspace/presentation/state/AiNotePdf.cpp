/*
 * Turns an AI note into the ordered titled text sections of a PDF. The sections method collects
 * them, using dashed for plain lists, actionLine for tasks and outline for the mind map; all
 * bodies are plain text with line breaks.
 */
#include "features/workspace/presentation/state/AiNotePdf.h"

#include "features/workspace/presentation/state/AiNotePreview.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"

namespace {

// An empty list gives an empty string, with no stray dash.
QString dashed(const QStringList &entries)
{
    QStringList lines;
    lines.reserve(entries.size());
    for (const QString &entry : entries)
        lines << QStringLiteral("- ") + entry;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Person and due date are each left out when empty: task "Send draft", who "lead", due "5/3" gives
// "- [ ] Send draft (@lead) · 5/3".
QString AiNotePdf::actionLine(const DesktopAiNoteAction &action)
{
    QString line = QStringLiteral("- [ ] ") + action.task();
    if (!action.who().isEmpty())
        line += QStringLiteral(" (@") + action.who() + QLatin1Char(')');
    if (!action.due().isEmpty())
        line += QStringLiteral(" · ") + action.due();
    return line;
}

QString AiNotePdf::outline(const DesktopAiNoteMindmap &mindmap)
{
    QStringList entries{mindmap.center()};
    // The leading line break adds to the one from the final join, leaving a blank line before each
    // branch: center "Plan" with branch "Cost" and item "a" reads "Plan", blank, "Cost", "- a".
    for (const DesktopAiNoteMindmapBranch &branch : mindmap.branches())
        entries << QLatin1Char('\n') + branch.title() + QLatin1Char('\n') + dashed(branch.items());
    return entries.join(QLatin1Char('\n'));
}

QString AiNotePdf::fileName(const AiNotePreview &note)
{
    return note.title() + QStringLiteral(".pdf");
}

QList<DesktopPdfSection> AiNotePdf::sections(const AiNotePreview &note)
{
    using namespace notes_texts;
    const DesktopGeneratedAiNote &content = note.content();
    QList<DesktopPdfSection> out;
    const auto add = [&out](const QString &title, const QString &body) { out.append({title, body, QString()}); };

    add(noteInfo(), QStringList{pdfTitleLine(note.title()), pdfRangeLine(note.subtitle()), pdfSourcesLine(note.sourceCount())}
                        .join(QLatin1Char('\n')));
    add(summary(), content.summary());
    // Key points, actions, risks and next steps are dropped with their heading when empty. The
    // other sections are added regardless, so their headings remain even over an empty body.
    if (!content.keyPoints().isEmpty())
        add(keyPoints(), dashed(content.keyPoints()));
    add(themes(), content.themes().join(QLatin1Char('\n')));
    add(decisions(), dashed(content.decisions()));
    if (!content.actionItems().isEmpty()) {
        QStringList lines;
        for (const DesktopAiNoteAction &action : content.actionItems())
            lines << actionLine(action);
        add(actions(), lines.join(QLatin1Char('\n')));
    }
    if (!content.risks().isEmpty())
        add(risks(), dashed(content.risks()));
    if (!content.nextActions().isEmpty())
        add(nextSteps(), dashed(content.nextActions()));
    add(mindmap(), outline(note.effectiveMindmap()));
    QStringList sourceLines;
    for (const DesktopCloudRecording &source : note.sources())
        sourceLines << source.displayTitle() + QStringLiteral(" · ") + shortDate(source.recordedAt()) + QStringLiteral(" · ")
                           + source.statusLabel();
    add(sources(), sourceLines.join(QLatin1Char('\n')));
    return out;
}
