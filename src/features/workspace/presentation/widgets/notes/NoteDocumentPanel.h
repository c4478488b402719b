#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/state/DesktopAiNotesWorkspacePanelState.h"
#include "features/workspace/presentation/widgets/recordings/Panel.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"

#include <QCoroTask>
#include <QImage>

#include <functional>
#include <optional>

class DesktopButton;
class EmptyPanelText;
class ContentScrollArea;
class QVBoxLayout;
class ParagraphText;
class ThemedLabel;

// The middle column of the AI-notes section: the shown note as a document of titled blocks under its title, the
// enlarge button that opens the two-page note, and "PDF 저장", "공유" and "다시 생성" under the blocks, which stay
// in place while the blocks scroll. Without a note, one line asks for a first one.
//
// Saving writes the note's sections to a new PDF file on the Desktop and shows its path (each press a new file;
// nothing waits for an earlier save). Sharing hands the note to the workspace's share section; a note without an
// id says it must be loaded again. "다시 생성" hands the note back to the section, which fills the new-note panel
// with its choices. After every wait the document goes on only while it is on screen (not deleted or retired).
class NoteDocumentPanel : public Panel
{
    Q_OBJECT
public:
    using Preview = DesktopAiNotesWorkspacePanelState::Preview;

    explicit NoteDocumentPanel(DesktopSuggestionSection::Services suggestions, QWidget *parent = nullptr);
    ~NoteDocumentPanel() override;

    /// The same note again changes nothing (its ticks and scroll position stay); another one is laid out afresh.
    void setNote(Preview note);
    void setOnShare(std::function<void(DesktopShareRequest)> onShare) { m_onShare = std::move(onShare); }

    [[nodiscard]] const Preview &note() const { return m_note; }
    /// The blocks in their order (their titles are their accessible names).
    [[nodiscard]] QList<QWidget *> blocks() const;
    [[nodiscard]] QWidget *expandButton() const { return m_expand; }
    [[nodiscard]] DesktopButton *pdfButton() const { return m_pdf; }
    [[nodiscard]] DesktopButton *shareButton() const { return m_share; }
    [[nodiscard]] DesktopButton *regenerateButton() const { return m_regenerate; }
    [[nodiscard]] DesktopSuggestionSection *suggestions() const { return m_suggestions; }
    /// The shown note's whole title; its header shows two lines of it at most.
    [[nodiscard]] QString titleText() const;
    [[nodiscard]] ParagraphText *titleView() const { return m_title; }
    [[nodiscard]] QString lineText() const;

    /// The mind-map picture of a note's text, decoded (nothing for no text, bad base64 or bytes that are no image).
    [[nodiscard]] static std::optional<QImage> picture(const AiNotePreview &note);

signals:
    void regenerateChosen(const AiNotePreview &note);

private:
    void rebuild();
    QCoro::Task<> savePdf(Preview note);
    QCoro::Task<> share(Preview note);
    QCoro::Task<> expand(Preview note);

    DesktopSuggestionSection::Services m_suggestionServices;
    Preview m_note;
    std::optional<QImage> m_picture;
    std::function<void(DesktopShareRequest)> m_onShare;
    EmptyPanelText *m_empty;
    QWidget *m_document;
    ParagraphText *m_title;
    ThemedLabel *m_line;
    QWidget *m_expand;
    ContentScrollArea *m_scroll;
    QVBoxLayout *m_blocks = nullptr;
    DesktopSuggestionSection *m_suggestions;
    DesktopButton *m_pdf;
    DesktopButton *m_share;
    DesktopButton *m_regenerate;
    async::TaskSet m_tasks;
};
