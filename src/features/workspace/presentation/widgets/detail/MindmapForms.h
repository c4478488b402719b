#pragma once

#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/domain/MindmapForm.h"
#include "features/workspace/domain/MindmapStructure.h"

#include <QWidget>

#include <optional>

class Card;
class DesktopMindmapView;
class EmptyAiResult;
class MindmapImageView;
class MindmapModeToggle;
class QVBoxLayout;

// The mind map of an AI result in whichever of its forms is chosen (MindmapForm), with the toggle above it when
// there are both; what the mind-map tab and the expanded book's block share. The mode is this view's own: the
// picture first, kept across new results. The structure view is made afresh each time the structure is chosen,
// so its open branches start again from the first; the picture view stays, so its picture is decoded only when
// its text changes.
//
// Filling, it gives the chosen view all its height (the tab); boxed, it puts the view in a bordered box of the
// form's own height (the expanded book: the structure 460, the picture 420, an empty or failed card 260).
//
// A picture the result held but that was left out for its size counts as a picture that does not decode: the
// failure card, never the empty one.
class MindmapForms : public QWidget
{
    Q_OBJECT
public:
    enum class Placement { Filling, Boxed };
    using Mode = MindmapForm::Mode;

    MindmapForms(Placement placement, std::optional<DesktopCloudAiResult> result, QWidget *parent = nullptr);

    /// Another result (a refresh, a regenerated picture); the mode stays.
    void setResult(std::optional<DesktopCloudAiResult> result);
    /// As new forms start, for the result handed next: the picture first, the structure with its first branch
    /// alone open, the picture fitted.
    void startAfresh();
    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] MindmapForm form() const;

    /// The parts on screen now (null when not shown).
    [[nodiscard]] MindmapModeToggle *toggle() const;
    [[nodiscard]] DesktopMindmapView *structureView() const;
    [[nodiscard]] MindmapImageView *imageView() const;
    [[nodiscard]] EmptyAiResult *emptyCard() const;

private:
    void choose(Mode mode);
    void dropStructureView();
    void render();
    void place(QWidget *shown, int boxHeight);
    [[nodiscard]] std::optional<QString> picture() const;

    Placement m_placement;
    std::optional<DesktopCloudAiResult> m_result;
    std::optional<MindmapStructure> m_structureRead;  // read once per result
    Mode m_mode = Mode::Picture;
    MindmapModeToggle *m_toggle = nullptr;
    DesktopMindmapView *m_structure = nullptr;
    MindmapImageView *m_image = nullptr;
    EmptyAiResult *m_empty = nullptr;
    Card *m_box = nullptr;
    QVBoxLayout *m_boxColumn = nullptr;
    QVBoxLayout *m_column = nullptr;
};
